#pragma once
// Where the main window meets a subsystem that is built elsewhere: the
// implementation in use, or the interface's own stand-in when none is set.
template <class Interface>
class Seam {
public:
    static Interface& get() { return *current(); }
    // nullptr puts the stand-in back.
    static void set(Interface* impl) { current() = impl ? impl : &standIn(); }

private:
    static Interface& standIn()
    {
        static Interface s;
        return s;
    }
    static Interface*& current()
    {
        static Interface* c = &standIn();
        return c;
    }
};
