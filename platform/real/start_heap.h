#pragma once
// The program's heap made ready for a start that reads many contacts.
#include <cstddef>

// Grows the heap by `bytes` at once and asks the kernel to back that stretch
// with large pages where it offers them on request. A start with 10,000
// contacts touches some 60 MB of new heap; taken a small page at a time that
// is some 15,000 page faults, each costly on a virtual machine. Memory is only
// given on first touch, as before. Returns false where this cannot be done
// (then nothing has changed).
bool ReserveStartHeap(std::size_t bytes);
