#include "exchange/frm_preview_list.h"

#include "fakes/fake_services.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeView>
#include <gtest/gtest.h>

#include <memory>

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

// 全部选择 and 全部不选 leave every row so, marked or not, sorted or not, told
// as one change of them all (the window recounts once after); the list is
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
        constexpr int kRows = 7;
        std::vector<PreviewRow> rows(kRows);
        for (int i = 0; i < kRows; ++i) {
            rows[size_t(i)].key = QStringLiteral("R%1").arg(i);
            rows[size_t(i)].columns = QStringList{QStringLiteral("行%1").arg(kRows - i), QString::number(i)};
            rows[size_t(i)].ticked = i % 3 != 0;
            rows[size_t(i)].mark = i % 3 ? kDupNone : kDupName;  // a marked row starts unticked
        }
        PreviewListModel model(rows);
        std::unique_ptr<QTreeView> list(MakeRecordList(nullptr, &model, {}, {}));
        if (c.sorted)
            SortByColumn(list.get(), 0);
        list->resize(300, 300);
        list->show();
        settle();
        PaintCounter painted;
        list->viewport()->installEventFilter(&painted);
        int changed = 0;
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [&changed] { ++changed; });

        model.tickAll(c.on);
        EXPECT_EQ(changed, 1);
        const Qt::CheckState want = c.on ? Qt::Checked : Qt::Unchecked;
        for (int i = 0; i < kRows; ++i)
            EXPECT_EQ(model.index(i, 0).data(Qt::CheckStateRole).toInt(), int(want)) << i;
        QLabel all, ticked;
        EXPECT_EQ(ShowTickCounts(model.list(), &all, &ticked), c.on ? kRows : 0);
        EXPECT_EQ(all.text(), QString::number(kRows));
        EXPECT_EQ(ticked.text(), c.on ? QString::number(kRows) : QStringLiteral("0"));
        settle();
        EXPECT_GE(painted.paints, 1);

        EXPECT_TRUE(model.setData(model.index(2, 0), c.on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole));
        EXPECT_EQ(changed, 2);
        EXPECT_EQ(ShowTickCounts(model.list(), &all, &ticked), c.on ? kRows - 1 : 1);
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

// The list shows each row's 50 columns under the preview's titles, a tick box
// in the name column only, and the name in the colour of its mark (the list's
// own colour when it has none); nothing in it can be edited.
TEST(PreviewListModel, ShowsTheRowsTheirTicksAndTheColoursOfTheirMarks)
{
    struct Case {
        int mark;
        QColor colour;  // invalid: the list's own
    };
    const Case cases[] = {
        {kDupNone, QColor()},
        {kDupName, QColor(255, 0, 0)},
        {kDupMobile, QColor(0, 255, 0)},
        {kDupCard, QColor(0, 0, 255)},
        {kDupName | kDupMobile, QColor(255, 155, 0)},
        {kDupName | kDupCard, QColor(255, 0, 255)},
        {kDupMobile | kDupCard, QColor(0, 255, 255)},
        {kDupName | kDupMobile | kDupCard, QColor(185, 185, 185)},
    };
    std::vector<PreviewRow> rows;
    for (const Case& c : cases) {
        PreviewRow r;
        QStringList columns;
        for (int i = 0; i < 50; ++i)
            columns << QStringLiteral("%1-%2").arg(rows.size()).arg(i);
        r.columns = columns;
        r.mark = c.mark;
        r.ticked = c.mark == kDupNone;
        rows.push_back(r);
    }
    PreviewListModel model(rows);
    ASSERT_EQ(model.columnCount(), 50);
    const QStringList titles = PreviewTitles();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(model.headerData(i, Qt::Horizontal).toString(), titles[i]) << i;
    ASSERT_EQ(model.rowCount(), int(std::size(cases)));
    for (int r = 0; r < model.rowCount(); ++r) {
        SCOPED_TRACE(r);
        const QVariant foreground = model.index(r, 0).data(Qt::ForegroundRole);
        if (cases[r].colour.isValid())
            EXPECT_EQ(foreground.value<QBrush>().color(), cases[r].colour);
        else
            EXPECT_FALSE(foreground.isValid());
        EXPECT_EQ(model.index(r, 0).data(Qt::CheckStateRole).toInt(), r == 0 ? Qt::Checked : Qt::Unchecked);
        for (int c = 0; c < 50; ++c) {
            const QModelIndex i = model.index(r, c);
            EXPECT_EQ(i.data().toString(), QStringLiteral("%1-%2").arg(r).arg(c));
            EXPECT_EQ(i.data(Qt::CheckStateRole).isValid(), c == 0) << c;
            EXPECT_EQ(bool(i.flags() & Qt::ItemIsUserCheckable), c == 0) << c;
            EXPECT_FALSE(i.flags() & Qt::ItemIsEditable) << c;
            if (c > 0) {
                EXPECT_FALSE(i.data(Qt::ForegroundRole).isValid()) << c;
            }
        }
    }
    EXPECT_FALSE(model.setData(model.index(0, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("改"), Qt::EditRole));
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("0-0"));
    for (int c = 0; c < 50; ++c)
        EXPECT_FALSE(model.index(0, c).data(Qt::ToolTipRole).isValid()) << c;

    // Where the pointer rests on a row its loader listed unticked, or
    // ticked holding nothing of what most of the list's people hold, the
    // list tells why, over each of its columns.
    rows[0].why = RowWhy::PageHeading;
    rows[0].ticked = false;
    rows[1].thin = true;
    rows[1].ticked = true;
    model.setRows(rows);
    for (const int c : {0, 7, 49}) {
        EXPECT_EQ(model.index(0, c).data(Qt::ToolTipRole).toString(),
                  QStringLiteral("未选中:在重复的栏目标题行上方,是该页的表头"));
        EXPECT_EQ(model.index(1, c).data(Qt::ToolTipRole).toString(),
                  QStringLiteral("没有电话、日期或卡号(本表多数记录都有),请核对是否是生日记录"));
    }
}

// The space bar ticks the current row as a click on its box does, and the
// window recounts; a title click sorts ascending, shows its mark on that
// title, and the current row stays the one the user was on.
TEST(PreviewListModel, TheUserTicksARowAndSortsWithoutLosingIt)
{
    std::vector<PreviewRow> rows;
    for (const char* name : {"丙", "甲", "乙"}) {
        PreviewRow r;
        r.columns = QStringList{QString::fromUtf8(name), QString()};
        r.ticked = false;
        rows.push_back(r);
    }
    PreviewListModel model(rows);
    int recounts = 0;
    QTreeView* sorted = nullptr;
    std::unique_ptr<QTreeView> view(
        MakeRecordList(nullptr, &model, [&recounts] { ++recounts; }, [&sorted](int c) { SortByColumn(sorted, c); }));
    sorted = view.get();
    EXPECT_EQ(view->objectName(), QStringLiteral("ListView2"));
    EXPECT_EQ(view->toolTip(), QStringLiteral("点击标题栏按相应标题排序"));
    view->resize(300, 200);
    view->show();
    settle();
    int changed = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&changed] { ++changed; });

    view->setFocus();
    view->setCurrentIndex(model.index(1, 0));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(view.get(), &space);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(recounts, 1);
    EXPECT_EQ(model.index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.list().tickedCount(), 1);

    EXPECT_FALSE(view->header()->isSortIndicatorShown());
    for (int click = 0; click < 2; ++click) {
        Q_EMIT view->header()->sectionClicked(0);
        EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("丙"));
        EXPECT_EQ(model.index(2, 0).data().toString(), QStringLiteral("甲"));
        EXPECT_TRUE(view->header()->isSortIndicatorShown());
        EXPECT_EQ(view->header()->sortIndicatorSection(), 0);
        EXPECT_EQ(view->header()->sortIndicatorOrder(), Qt::AscendingOrder);
        EXPECT_EQ(view->currentIndex().data().toString(), QStringLiteral("甲"));
        EXPECT_EQ(view->currentIndex().data(Qt::CheckStateRole).toInt(), Qt::Checked);
    }
    model.tickAll(true);
    EXPECT_EQ(recounts, 2);
}
