#pragma once
// The master's purges at start: old SMS history and old note-SMS marks.
#include <QDate>

// The day whose midnight ends the kept SMS history, by DxTxRetryNums:
// 1 a year, 2 six months, 3 three months, 4 one month before `today`
// (calendar arithmetic: a month before 31 March is the last day of February).
// Null for 0 (keep everything) and for any other value.
QDate DxHistCutOff(int retryNums, const QDate& today);

// Deletes the dxhistory and DxRcvHist rows at or before the cut-off through
// gCnLocal, by today, or by the day of the newest history row (the last
// written) where today lies more than DxClockAheadDays beyond it. False when the setting keeps everything, on a slave, or when a
// statement failed (a failure of the first skips the second).
bool DelOldDxHist();
// Days a day written as a station's today, or as the day of an occasion it
// greeted, may lie ahead of the today of a station that reads it (a clerk
// looking at next month's reminders). More comes only from a clock gone wrong
// for a start (a year typed wrong): what it sent at once went on a day of the
// reader's year, so the day stands for the same day of the year in the year
// nearest the reader's today (DxDayOfNearYear).
constexpr int DxClockAheadDays = 183;
// `day` back by whole years until it lies at most DxClockAheadDays ahead of
// `today`; as it is otherwise (also when either is null).
QDate DxDayOfNearYear(const QDate& day, const QDate& today);
// Days after its occurrence's day that a note's sent mark is kept at least.
constexpr int DxNoteMarkDays = 366;
// Deletes through gCnLocal the JsTxFlag rows of occurrences more than
// DxNoteMarkDays before today whose note has since been marked sent to the
// same contact DxNoteMarkDays times more. False on a slave or on failure.
bool DelOldJsTxFlag();
