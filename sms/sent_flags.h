#pragma once
// The sent flag of each greeting kind per contact (birthday columns, mirrored
// in gBirth) and the yearly reset. Written through gCnLocal, on the master.
#include <QString>
#include <cstdint>

class Db;
#include <vector>

// The kinds' setters as the greetings and the card driver call them: the
// list setters and SetDxSendFj swallow a database error (always true);
// SetDxSendCz reports it.
bool SetDxSend(const std::vector<int32_t>& ids);
bool SetDxSendHr(const std::vector<int32_t>& ids);
bool SetDxSendMy(const std::vector<int32_t>& ids);
bool SetDxSend100(const std::vector<int32_t>& ids);
bool SetDxSendBs(const std::vector<int32_t>& ids);
bool SetDxSendFj(int32_t id, int n);
bool SetDxSendCz(int32_t id, int day);

// One update setting a text flag column to "1" for every Id; the real result.
bool WriteDxSendFlag(const QString& column, const std::vector<int32_t>& ids);

// A greeting of kind `strType` went out whole: the cached contact BirthId
// (when cached) and its row take the kind's sent flag ("1", or the growth day
// CzDxId unless a later one is booked; an extra date's flag is that of number
// CzDxId). The write's real result; true for a kind without a flag.
bool BookDxSend(const QString& strType, int32_t BirthId, int32_t CzDxId);

// The flag BookDxSend set for a greeting of kind `strType` spoke for another
// year's occasion (one the gateway was given for a day years ahead): back to
// "0" in the cached contact and its row, so that this year's is greeted. The
// write's real result; true for a kind without a text flag.
bool UnbookDxSend(const QString& strType, int32_t BirthId, int32_t CzDxId);

// Whether a greeting of kind `strType` for contact BirthId (of growth day or
// extra date CzDxId) is booked as sent on `db`, as BookDxSend books it: 1
// booked, 0 not (also for a kind without a flag), -1 unreadable.
int DxSendBooked(Db& db, const QString& strType, int32_t BirthId, int32_t CzDxId);

// Yearly flags (birthday, wedding day, extra dates) back to "0" once both
// anniversaries lie outside the sending window. First the journals a clock
// gone ahead left are dated by this one (DxRedateAhead).
void ResetDxSendFlags();
