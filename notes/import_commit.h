#pragma once
// The commit of a file import, shared by the note and the work-log files.
#include <functional>

// Stores `count` rows with `store` (row index; false when that row could not
// be stored) in one transaction on the local connection; `progress` gets the
// count after each row. The number stored, -1 when a row could not be stored,
// -2 on another error. Nothing is stored unless all are.
int ImportCommit(int count, const std::function<bool(int)>& store, const std::function<void(int)>& progress);
