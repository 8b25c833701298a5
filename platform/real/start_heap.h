#pragma once
// The program's heap made ready for a start that reads many contacts.
#include <cstddef>

// Grows the heap by `bytes` at once and asks the kernel to back that stretch
// with large pages where it offers them on request. A start with 10,000
// contacts touches some 60 MB of new heap; taken a small page at a time that
// is some 15,000 page faults, each costly on a virtual machine. Memory is only
// given on first touch, as before. Until ReleaseStartHeap the heap is never
// given back. Returns false where this cannot be done (then nothing has
// changed).
bool ReserveStartHeap(std::size_t bytes);
// Once the start's work is done: the allocator's own thresholds again, and
// what the start left free is given back.
void ReleaseStartHeap();
// Gives back to the system every page of the heap that holds nothing. The
// allocator gives back on its own only the free end of the heap, and what a
// passing peak (an import preview, a workbook export) leaves free lies
// between blocks still in use: without this it stays resident all day.
void GiveBackFreeHeap();
