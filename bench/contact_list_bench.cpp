// The contact lists over 10,000 contacts in one tab: the rebuild with the tab
// filled and shown, a re-sort by another column and a list find; the note SMS
// recipient picker, the window of this year's dates by month and the card
// statistics opened over 10,000 contacts in every tab; and the drawing of one
// month grid.
#include "calendar/month_grid.h"
#include "core/contact_cache.h"
#include "core/database.h"
#include "core/lunar.h"
#include "core/settings.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "fakes/fake_services.h"
#include "core/contact_list.h"
#include "contacts/frmJfQuery.h"
#include "exchange/frmQuery.h"
#include "main_window/contact_find.h"
#include "notes/frmCodeSelect.h"
#include "platform/ansi_codec.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "support/test_env.h"
#include "ui/contact_views.h"
#include "ui/controls.h"

#include <QEvent>
#include <QTreeView>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include "window_shown.h"

#include <cstdlib>

namespace {

constexpr int kListContacts = 10000;

// 10,000 contacts, all in the first tab or, as generated, in every tab.
struct Contacts {
    explicit Contacts(bool oneTab)
    {
        LowerKeyDerivation();
        setenv("TZ", "Asia/Shanghai", 1);
        InstallFakes();
        InitNlInfo();
        path = folder.newDb(QStringLiteral("lists"));
        {
            Db db;
            ok = db.open(path, QStringLiteral("913748")) && AddGeneratedContacts(db, kListContacts) &&
                 (!oneTab || db.exec(QStringLiteral("UPDATE birthday SET Type = '客户'")));
        }
        StationScope scope(station);
        station.gDbPath = path;
        ok = ok && OpenLocalMdb(path) && GetSetupFromMdb();
        station.gCnWork = &station.gCnLocal;
        ok = ok && GetTabTypeFromMdb() == 1 && GetBirthFromMdb() == 1;
    }
    TestFolder folder;
    QString path;
    Station station;
    bool ok = false;
};

Contacts& tab()
{
    static Contacts t(true);
    return t;
}

Contacts& allTabs()
{
    static Contacts t(false);
    return t;
}

// Counts the paintings of a list's rows.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The main window's list view over the first tab's list, at its size.
void setUpView(QTreeView& view, ContactListModel& model)
{
    SetUpContactView(&view, &model);
    view.resize(tw(13515), tw(5535));
}

// Shows a window and draws its list `view` at once, as a window opening over
// it does; true when the list's rows were drawn.
bool showAndDraw(QWidget& w, QAbstractItemView* view)
{
    PaintCounter counter;
    view->viewport()->installEventFilter(&counter);
    w.show();
    WaitExposed(w);
    view->viewport()->repaint();
    view->viewport()->removeEventFilter(&counter);
    return counter.paints > 0;
}

// Ascending by the sort column's text in the code page's byte order, letters
// without regard to case.
bool inSortOrder(const ContactListModel& m)
{
    QByteArray prev;
    for (int row = 0; row < m.count(); ++row) {
        QByteArray key = ToAnsi(m.text(row, m.sortColumn()));
        for (char& c : key)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        if (key < prev)
            return false;
        prev = std::move(key);
    }
    return true;
}

// What the user waits for after the contacts are reloaded: the lists rebuilt,
// the shown tab's 10,000 rows filled and sorted, and the tab drawn.
void BM_FillOneTab(benchmark::State& state)
{
    if (!tab().ok) {
        state.SkipWithError("no database");
        return;
    }
    StationScope scope(tab().station);
    ContactLists lists;
    QTreeView view;
    setUpView(view, lists.list(0));
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);
    view.show();
    WaitExposed(view);
    view.viewport()->repaint();
    counter.paints = 0;
    for (auto _ : state) {
        lists.MyDisplayBirth();
        lists.list(0);  // the shown tab, as the window asks for it
        view.viewport()->repaint();  // laid out and drawn at once
    }
    const ContactListModel& shown = lists.list(0);
    if (shown.count() != kListContacts || !inSortOrder(shown) || counter.paints < int(state.iterations())) {
        state.SkipWithError("the tab was not filled, sorted and drawn");
        return;
    }
    state.counters["rows"] = shown.count();
}
BENCHMARK(BM_FillOneTab)->Unit(benchmark::kMillisecond);

void BM_ResortOneTab(benchmark::State& state)
{
    if (!tab().ok) {
        state.SkipWithError("no database");
        return;
    }
    StationScope scope(tab().station);
    ContactLists lists;
    lists.MyDisplayBirth();
    int col = 0;
    for (auto _ : state) {
        col = col == 5 ? 0 : 5;  // name, then birth date
        lists.list(0).sortBy(col);
    }
}
BENCHMARK(BM_ResortOneTab)->Unit(benchmark::kMillisecond);

void BM_ListFind(benchmark::State& state)
{
    if (!tab().ok) {
        state.SkipWithError("no database");
        return;
    }
    StationScope scope(tab().station);
    ContactLists lists;
    lists.MyDisplayBirth();
    size_t hits = 0;
    for (auto _ : state)
        hits = FindInList(lists.list(0), 0, QStringLiteral("3?")).rows.size();
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_ListFind)->Unit(benchmark::kMillisecond);

// From the note editor's "重新选择(&S)" to the picker on the screen with its
// first tab's rows drawn.
void BM_OpenCodeSelect(benchmark::State& state)
{
    if (!allTabs().ok) {
        state.SkipWithError("no database");
        return;
    }
    StationScope scope(allTabs().station);
    int rows = 0, all = 0, drawn = 0;
    for (auto _ : state) {
        FrmCodeSelect w;
        drawn += showAndDraw(w, w.list(0));
        rows = w.rows(0).count();
        all = w.MyAllNumsJs();
    }
    if (all != kListContacts || rows == 0 || drawn < int(state.iterations())) {
        state.SkipWithError("the picker was not filled and drawn");
        return;
    }
    state.counters["first_tab_rows"] = rows;
}
BENCHMARK(BM_OpenCodeSelect)->Unit(benchmark::kMillisecond);

// From 应用 → 今年要提醒的生日按月显示输出 to the window on the screen with its
// first list's rows drawn; the child occasions listed too.
void BM_OpenYearQuery(benchmark::State& state)
{
    if (!allTabs().ok) {
        state.SkipWithError("no database");
        return;
    }
    StationScope scope(allTabs().station);
    allTabs().station.gSetup.intManyue = 1;
    int rows = 0, drawn = 0;
    for (auto _ : state) {
        FrmQuery w;
        drawn += showAndDraw(w, w.list(0));
        rows = w.list(0)->model()->rowCount();
    }
    // Every contact has a birthday: each is listed once or, a lunar one, twice.
    if (rows < kListContacts || drawn < int(state.iterations())) {
        state.SkipWithError("the window was not filled and drawn");
        return;
    }
    state.counters["first_tab_rows"] = rows;
}
BENCHMARK(BM_OpenYearQuery)->Unit(benchmark::kMillisecond);

// From 会员卡 → 会员卡统计查询 to the window on the screen with its card list
// and introducer tree drawn; every fifth contact holds a points card.
void BM_OpenCardStats(benchmark::State& state)
{
    if (!allTabs().ok) {
        state.SkipWithError("no database");
        return;
    }
    StationScope scope(allTabs().station);
    int cards = 0, drawn = 0;
    for (auto _ : state) {
        FrmJfQuery w;
        auto* list = w.findChild<QTreeWidget*>(QStringLiteral("ListView3"));
        auto* tree = w.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
        drawn += showAndDraw(w, list);
        tree->viewport()->repaint();
        cards = list->topLevelItemCount();
    }
    if (cards != kListContacts / 5 || drawn < int(state.iterations())) {
        state.SkipWithError("the window was not filled and drawn");
        return;
    }
    state.counters["cards"] = cards;
}
BENCHMARK(BM_OpenCardStats)->Unit(benchmark::kMillisecond);

void BM_SolarMonthGrid(benchmark::State& state)
{
    InitNlInfo();
    int month = 0;
    for (auto _ : state) {
        month = month % 12 + 1;
        benchmark::DoNotOptimize(MyDisplayGlMonth(2024, month, QDate(2024, 5, 3)));
    }
}
BENCHMARK(BM_SolarMonthGrid)->Unit(benchmark::kMicrosecond);

void BM_LunarMonthGrid(benchmark::State& state)
{
    InitNlInfo();
    int pos = 0;
    for (auto _ : state) {
        pos = (pos + 1) % 13;
        benchmark::DoNotOptimize(MyDisplayNlMonth(2023, pos, QDate(2024, 5, 3)));
    }
}
BENCHMARK(BM_LunarMonthGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
