#pragma once
// An SMS window offscreen on the master of a station pair, with a calendar
// whose date picker picks the day the test gives it.
#include "calendar/calendar_windows.h"
#include "fakes/fake_services.h"
#include "support/station_pair.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

class PickingCalendar : public NullCalendarWindows {
public:
    void showInDate(QWidget*, int, int, QString& gl, QString&) override
    {
        ++shown;
        if (!pick.isEmpty())
            gl = pick;
    }
    QString pick;
    int shown = 0;
};

template <typename Window>
class SmsWindowTest : public StationPairTest {
protected:
    void SetUp() override
    {
        StationPairTest::SetUp();
        fakes().prompter.reset();
        fakes().dialogs.reset();
        on_.emplace(master);
        SetCalendarWindows(&calendar);
    }
    void TearDown() override
    {
        w.reset();
        SetCalendarWindows(nullptr);
        on_.reset();
        StationPairTest::TearDown();
    }
    template <typename T>
    T* child(const QString& name)
    {
        T* c = w->template findChild<T*>(name);
        EXPECT_NE(c, nullptr) << qPrintable(name);
        return c;
    }

    std::optional<StationScope> on_;
    PickingCalendar calendar;
    std::unique_ptr<Window> w;
};
