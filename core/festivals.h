#pragma once
// Solar terms, festivals and the zodiac of a day, as GlToNl reports them.
#include "lunar.h"

#include <QDate>
#include <QString>

// The name of solar term k, 0 (小寒) .. 23 (冬至); "" outside.
QString GetJqName(int k);
// The day of solar term k in a solar year 1901..2100; null outside. Term k
// always lies in month k / 2 + 1.
QDate GetJqDate(int solarYear, int k);
// The solar term that falls on a day, 0..23, or -1 (also outside 1901..2100).
int GetJqIndex(const QDate& date);
// A solar year's terms as one text, 24 entries of MMDD and the name in term
// order ("0106小寒0121大寒..."); "" outside 1901..2100.
QString GetJqText(int solarYear);

// The zodiac animal of a lunar year (鼠 for 1900, 牛 for 1901, 龙 for 2024).
QString GetSxName(int lunarYear);
// The lunar day name 初一..三十 of day 1..30; "" outside.
QString GetNlDayName(int day);

// The four outputs of GlToNl besides the date text, for a solar day and its
// lunar date (see GlToNl for what each holds).
void FillNlDayTexts(const QDate& date, const NlDate& nl, QString& sx, QString& dayName, QString& term,
                    QString& monthSize, QString& festivals);

// Builds the solar-term table; InitNlInfo calls it.
void InitJqTable();
