#include "exchange/frm_preview_list.h"

#include "fakes/fake_services.h"

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTreeWidget>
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

// Counts the paintings of a widget it filters.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

}  // namespace

// 全部选择 and 全部不选 leave every row so, marked or not, sorted or not,
// without a signal per row (the window recounts once after); the list is
// drawn anew, and a row ticked afterwards is announced again.
TEST(TickAll, SetsEveryRowAtOnceAndTheListIsDrawnAnew)
{
    struct Case {
        const char* what;
        bool on;
        bool sorted;
    };
    const Case cases[] = {
        {"全部选择", true, false},
        {"全部不选", false, false},
        {"全部选择 after a sort", true, true},
        {"全部不选 after a sort", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTreeWidget list;
        list.setColumnCount(2);
        list.setRootIsDecorated(false);
        constexpr int kRows = 7;
        for (int i = 0; i < kRows; ++i) {
            auto* item = new QTreeWidgetItem(&list, {QStringLiteral("行%1").arg(kRows - i), QString::number(i)});
            item->setCheckState(0, i % 3 ? Qt::Checked : Qt::Unchecked);
            if (i % 3 == 0)
                item->setForeground(0, QColor(255, 0, 0));  // a marked row starts unticked
        }
        if (c.sorted)
            SortByColumn(&list, 0);
        list.resize(300, 300);
        list.show();
        settle();
        PaintCounter painted;
        list.viewport()->installEventFilter(&painted);
        int changed = 0;
        QObject::connect(&list, &QTreeWidget::itemChanged, [&changed] { ++changed; });

        TickAll(&list, c.on);
        EXPECT_EQ(changed, 0);
        const Qt::CheckState want = c.on ? Qt::Checked : Qt::Unchecked;
        for (int i = 0; i < kRows; ++i) {
            EXPECT_EQ(list.topLevelItem(i)->checkState(0), want) << i;
            EXPECT_EQ(list.model()->index(i, 0).data(Qt::CheckStateRole).toInt(), int(want)) << i;
        }
        QLabel all, ticked;
        EXPECT_EQ(ShowTickCounts(&list, &all, &ticked), c.on ? kRows : 0);
        EXPECT_EQ(all.text(), QString::number(kRows));
        EXPECT_EQ(ticked.text(), c.on ? QString::number(kRows) : QStringLiteral("0"));
        settle();
        EXPECT_GE(painted.paints, 1);

        list.topLevelItem(2)->setCheckState(0, c.on ? Qt::Unchecked : Qt::Checked);
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(ShowTickCounts(&list, &all, &ticked), c.on ? kRows - 1 : 1);
    }
}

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
