#pragma once
// Where a caller meets a subsystem built in another folder: the implementation
// the program installed, or the contract's Null stand-in when none is set.
template <class Interface, class StandIn>
class Seam {
public:
    static Interface& get() { return *current(); }
    // nullptr puts the stand-in back.
    static void set(Interface* impl) { current() = impl ? impl : &standIn(); }

private:
    static Interface& standIn()
    {
        static StandIn s;
        return s;
    }
    static Interface*& current()
    {
        static Interface* c = &standIn();
        return c;
    }
};
