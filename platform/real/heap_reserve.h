#pragma once
// The program's heap made ready for work that fills much of it at once: the
// start reading many contacts, a workbook read for import.
#include <cstddef>

// Grows the heap by `bytes` at once and asks the kernel to back that stretch
// with large pages where it offers them on request. A start with 10,000
// contacts touches some 60 MB of new heap, a workbook of 65,535 contacts and
// its preview some 300 MB; taken a small page at a time that is one page
// fault per 4 KB, each costly on a virtual machine (a third of the time of
// such an import). Memory is only given on first touch, as before. Until
// ReleaseHeap the heap is never given back by itself. Returns false where
// this cannot be done (then nothing has changed).
bool ReserveHeap(std::size_t bytes);
// The allocator's own thresholds again, no more large pages asked for (the
// kernel would otherwise fill a stretch given back into a large page again),
// and every page of the heap that holds nothing given back. The allocator
// gives back on its own only the free end of the heap, and what a passing
// peak (an import preview, a workbook export) leaves free lies between
// blocks still in use: without this it stays resident all day.
void ReleaseHeap();
