#pragma once
// The three date pickers as other folders open them (the picker half of the
// calendar's contract).
#include "calendar_windows.h"

class PickerCalendarWindows : public NullCalendarWindows {
public:
    void showInDate(QWidget* owner, int left, int top, QString& gDateGl, QString& gDateNl) override;
    void showInDate1(QWidget* owner, int left, int top, QString& gDateGl, QString& gDateNl) override;
    void showMonthDay(QWidget* owner, int left, int top, bool gMonthDayGl, QString& gDateGl, QString& gDateNl,
                      bool& gMonthDayOK) override;
};
