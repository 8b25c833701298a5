#pragma once
// The note SMS recipient picker without widgets: its find columns, the rules
// of a tick and the recipient list text it hands back. Its rows are the
// contact lists' (core/contact_list.h).
#include "core/contact_list.h"

#include <QString>
#include <array>
#include <cstdint>

constexpr int kPickMax = 5;

// The tooltip part of a column after a column click ("[姓名]查询"), "" when the
// column offers none; `afterTabSwitch` asks the tab switch's table instead.
QString PickTipPart(int column, bool afterTabSwitch);
// The find field's tooltip for a sort column.
QString PickFindTip(int column, bool afterTabSwitch);
// The find label of a column ("姓名"), "" when it cannot be searched.
QString PickFindLabel(int column);

// May a row be ticked? "" when yes, else the message (the tick is taken back).
QString PickTickRefusal(int tickedBefore, const QString& mobile);

// The recipient list item of a ticked row: name[ Id category nickname address mobile].
QString PickItem(int32_t id, const std::array<QString, kListColumns>& cells);
