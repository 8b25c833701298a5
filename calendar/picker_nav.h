#pragma once
// Moving between months in the date pickers, within March 1901 .. December
// 2100 (lunar: month 2 of 1901 .. month 11 of 2100).
#include <QDate>
#include <QString>

constexpr int kPickerFirstYear = 1901;
constexpr int kPickerLastYear = 2100;

// The solar picker: a year and a month 1..12.
struct GlPickerPos {
    int year = 0;
    int month = 0;
    bool operator==(const GlPickerPos&) const = default;
};
// The start month of the picker: the date of a solar text ("公历" and what
// follows), else today's month; years outside the range are brought into it,
// January and February 1901 become March 1901.
GlPickerPos GlPickerStart(const QString& gDateGl, const QDate& today);
// A year or month chosen from the lists: January and February 1901 become March.
GlPickerPos GlPickerSelect(int year, int month);
GlPickerPos GlPickerPrevYear(GlPickerPos p);
GlPickerPos GlPickerNextYear(GlPickerPos p);
GlPickerPos GlPickerPrevMonth(GlPickerPos p);
GlPickerPos GlPickerNextMonth(GlPickerPos p);

// The lunar picker: a lunar year and a month position (list index, -1 none).
struct NlPickerPos {
    int year = 0;
    int index = -1;
    bool operator==(const NlPickerPos&) const = default;
};
// A new year chosen with the month index that was selected before it.
NlPickerPos NlPickerYear(int year, int rememberedIndex);
// A month index chosen in a year (1901: never index 0; 2100: never above 10).
NlPickerPos NlPickerMonth(int year, int index);
// The start: the lunar text of gDateNl, else of today; its year, then the
// month item equal to characters 8 to 10.
NlPickerPos NlPickerStart(const QString& gDateNl, const QDate& today);
NlPickerPos NlPickerPrevYear(NlPickerPos p);
NlPickerPos NlPickerNextYear(NlPickerPos p);
NlPickerPos NlPickerPrevMonth(NlPickerPos p);
NlPickerPos NlPickerNextMonth(NlPickerPos p);
