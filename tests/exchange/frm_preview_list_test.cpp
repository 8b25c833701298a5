#include "exchange/frm_preview_list.h"

#include "fakes/fake_services.h"

#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

class CountingLabel : public QLabel {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        ++paints;
        QLabel::paintEvent(e);
    }
};

}  // namespace

// An import runs without yielding: its progress must be painted as it goes,
// yet not on every row.
TEST(SetPanelNow, PaintsAtOnceAtMostEveryTenthOfASecond)
{
    CountingLabel panel;
    panel.resize(200, 20);
    panel.show();
    // The window is exposed once its events have run.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    panel.paints = 0;
    fakes().clock.advance(1000);
    SetPanelNow(&panel, QStringLiteral("进行中1"));
    const int first = panel.paints;
    EXPECT_GE(first, 1);
    EXPECT_EQ(panel.text(), QStringLiteral("进行中1"));
    fakes().clock.advance(50);
    SetPanelNow(&panel, QStringLiteral("进行中2"));
    EXPECT_EQ(panel.paints, first);
    EXPECT_EQ(panel.text(), QStringLiteral("进行中2"));
    // Another panel keeps its own pace.
    CountingLabel other;
    other.resize(200, 20);
    other.show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    other.paints = 0;
    SetPanelNow(&other, QStringLiteral("进行中2"));
    EXPECT_GE(other.paints, 1);
    fakes().clock.advance(50);
    SetPanelNow(&panel, QStringLiteral("进行中3"));
    EXPECT_GT(panel.paints, first);
}
