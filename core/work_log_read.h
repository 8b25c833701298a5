#pragma once
#include <QString>
#include <cstdint>

// The text of one work-log entry (through the local connection); "" when no
// entry has that Id. A database error shows its box and gives "".
QString GetRzContentFromMdb(int32_t id);
