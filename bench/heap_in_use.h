#pragma once
// The heap the process holds: what it has in use and what it mapped whole.
#include <malloc.h>

#include <cstddef>

inline size_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}
