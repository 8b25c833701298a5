#pragma once
// The note SMS recipient picker without widgets: its rows, its find columns,
// the rules of a tick and the recipient list text it hands back.
#include "core/records.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

constexpr int kPickColumns = 31;
constexpr int kPickMax = 5;

struct PickRow {
    int32_t Id = 0;
    int tab = 8;  // 1..8
    std::array<QString, kPickColumns> col;
};

QString PickHeader(int column);
// The tooltip part of a column after a column click ("[姓名]查询"), "" when the
// column offers none; `afterTabSwitch` asks the tab switch's table instead.
QString PickTipPart(int column, bool afterTabSwitch);
// The find field's tooltip for a sort column.
QString PickFindTip(int column, bool afterTabSwitch);
// The find label of a column ("姓名"), "" when it cannot be searched.
QString PickFindLabel(int column);

// The row of a cached contact.
PickRow PickRowOf(const BirthRec& b);

// May a row be ticked? "" when yes, else the message (the tick is taken back).
QString PickTickRefusal(int tickedBefore, const QString& mobile);

// The recipient list item of a ticked row: name[ Id category nickname address mobile].
QString PickItem(const PickRow& row);
