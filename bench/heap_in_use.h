#pragma once
// The heap the process holds: what it has in use and what it mapped whole;
// and the most memory it held while a piece of work ran.
#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

inline size_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when unknown.
inline size_t ProcStatusBytes(const char* field)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    size_t kb = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            std::sscanf(line + n + 1, "%zu", &kb);
            break;
        }
    std::fclose(f);
    return kb * 1024;
}

// The process's resident memory now, and from now on the most of it: the
// kernel sets its high-water mark back to the present size.
class PeakMemory {
public:
    PeakMemory()
    {
        malloc_trim(0);
        if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
        before_ = ProcStatusBytes("VmRSS");
    }
    // What the process held at most beyond what it held when this began.
    size_t grown() const
    {
        const size_t peak = ProcStatusBytes("VmHWM");
        return peak > before_ ? peak - before_ : 0;
    }

private:
    size_t before_ = 0;
};
