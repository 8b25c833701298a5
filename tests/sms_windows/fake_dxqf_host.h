/*
 * Stands in for the main window by keeping its lists as plain rows in memory. A test fills lists
 * and the fields for the shown list and the highlighted rows; the code under test reads them
 * through the DxqfHost calls and changes the ticks in place. Commands and sorts are noted in order
 * in calls and sorts, while focus, caption and panel state keep just the last value.
 */
#pragma once
// The main window's lists as the group-send panel sees them, without a window.
#include "sms_windows/dxqf_host.h"

#include <QStringList>
#include <array>
#include <vector>

// The constructor requires the first four texts; the rest default to empty, so a short row needs
// no more than name, category, cls and tel.
struct FakeDxqfRow {
    FakeDxqfRow(QString name, QString category, QString cls, QString tel, QString birth = {}, QString no = {},
                QString noType = {}, QString jifen = {}, QString nick = {}, QString chenhu = {})
        : name(name), category(category), cls(cls), tel(tel), birth(birth), no(no), noType(noType), jifen(jifen),
          nick(nick), chenhu(chenhu)
    {
    }
    QString name, category, cls, tel, birth, no, noType, jifen, nick, chenhu;
    bool ticked = false;
};

class FakeDxqfHost : public DxqfHost {
public:
    QWidget* hostWindow() override { return nullptr; }
    int rowCount(int list) const override { return int(lists[size_t(list)].size()); }
    QString cell(int list, int row, int col) const override
    {
        const FakeDxqfRow& r = lists[size_t(list)][size_t(row)];
        // The column numbers have gaps: jifen is column 10, while column 4 gives an empty text, as
        // does any other number not listed here.
        switch (col) {
        case 0: return r.name;
        case 1: return r.category;
        case 2: return r.cls;
        case 3: return r.tel;
        case 5: return r.birth;
        case 8: return r.no;
        case 9: return r.noType;
        case 10: return r.jifen;
        case 15: return r.nick;
        case 16: return r.chenhu;
        default: return QString();
        }
    }
    bool ticked(int list, int row) const override { return lists[size_t(list)][size_t(row)].ticked; }
    void setTicked(int list, int row, bool on) override { lists[size_t(list)][size_t(row)].ticked = on; }
    void setCheckBoxes(bool on) override
    {
        boxes = on;
        // The ticks are cleared whether the boxes go on or off, so a test that needs ticks sets
        // them after this call.
        for (auto& l : lists)
            for (FakeDxqfRow& r : l)
                r.ticked = false;
    }
    // Rows are reported for the shown list only; asking about another gives an empty list.
    QList<int> highlightedRows(int list) const override { return list == shown ? highlighted : QList<int>(); }
    int shownList() const override { return shown; }
    void sortListBy(int list, int col) override { sorts << QStringLiteral("%1:%2").arg(list).arg(col); }
    void focusList(int list) override { focused = list; }
    QString dxUserCaption() const override { return dxUser; }
    void showPanelArea(bool on) override { area = on; }
    void setDuanxinCaption(const QString& c) override { duanxin = c; }
    void ProcCmd() override { calls << QStringLiteral("ProcCmd"); }
    void ProcOffLine() override { calls << QStringLiteral("ProcOffLine"); }
    void unloadOtherForms() override { calls << QStringLiteral("unloadOtherForms"); }
    void showMain() override { calls << QStringLiteral("showMain"); }

    // Ticked names of a list, in row order.
    QStringList tickedNames(int list) const
    {
        QStringList n;
        for (const FakeDxqfRow& r : lists[size_t(list)])
            if (r.ticked)
                n << r.name;
        return n;
    }

    std::array<std::vector<FakeDxqfRow>, 8> lists;
    int shown = 0;
    QList<int> highlighted;
    QStringList sorts, calls;
    int focused = -1;
    QString dxUser, duanxin;
    bool boxes = false, area = false;
};
