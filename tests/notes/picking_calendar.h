#pragma once
// A date picker that picks the day it is told to, and notes gModal while open.
#include "calendar/calendar_windows.h"
#include "core/date_text.h"
#include "core/lunar.h"
#include "core/station.h"

#include <QDate>

class PickingCalendar : public NullCalendarWindows {
public:
    void showInDate(QWidget*, int, int, QString& gl, QString& nl) override
    {
        modal = g().gModal;
        if (!next.isValid())
            return;
        gl = GlDateText(next);
        nl = GlToNl(next);
    }
    QDate next;
    int modal = -1;
};
