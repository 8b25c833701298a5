#pragma once
// What other folders use of the calendar windows: the perpetual calendar as
// the main window opens and closes it, and the three modal date pickers with
// their hand-overs. NullCalendarWindows stands in until the calendar windows
// are installed: the calendar is not available and the pickers leave every
// hand-over unchanged (the month-day picker reports no choice).
#include "core/seam.h"

#include <QString>

class QWidget;

class CalendarWindows {
public:
    virtual ~CalendarWindows() = default;
    virtual bool available() const = 0;
    // Shows frmWNL in the mode of g().gWnlMode.
    virtual void showWnl() = 0;
    virtual void unloadWnl() = 0;
    // Redraws the calendar's month (its year list's click), which rebuilds
    // gWnlDay and gWnlList; the day list calls it after an edit.
    virtual void cboYear_Click() = 0;

    // The pickers, modal over `owner` with their top-left corner at (left, top)
    // in twips; gModal is 2 while one is up over a modal dialog.
    // frmInDate (solar) and frmInDate1 (lunar): a picked day sets both texts.
    virtual void showInDate(QWidget* owner, int left, int top, QString& gDateGl, QString& gDateNl) = 0;
    virtual void showInDate1(QWidget* owner, int left, int top, QString& gDateGl, QString& gDateNl) = 0;
    // frmMonthDay: a solar (gMonthDayGl) or lunar month and day; OK sets both
    // texts and gMonthDayOK true, 取消(&E) sets gMonthDayOK false.
    virtual void showMonthDay(QWidget* owner, int left, int top, bool gMonthDayGl, QString& gDateGl,
                              QString& gDateNl, bool& gMonthDayOK) = 0;
};

class NullCalendarWindows : public CalendarWindows {
public:
    bool available() const override { return false; }
    void showWnl() override {}
    void unloadWnl() override {}
    void cboYear_Click() override {}
    void showInDate(QWidget*, int, int, QString&, QString&) override {}
    void showInDate1(QWidget*, int, int, QString&, QString&) override {}
    void showMonthDay(QWidget*, int, int, bool, QString&, QString&, bool& gMonthDayOK) override
    {
        gMonthDayOK = false;
    }
};

inline CalendarWindows& calendarWindows() { return Seam<CalendarWindows, NullCalendarWindows>::get(); }
inline void SetCalendarWindows(CalendarWindows* impl) { Seam<CalendarWindows, NullCalendarWindows>::set(impl); }
