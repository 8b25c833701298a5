// The check boxes of the contact lists while the group-send panel is open,
// and the order of many rows.
#include "core/contact_list.h"

#include <gtest/gtest.h>

namespace {

ContactListModel::Row row(int32_t id, const char* name, const char* points)
{
    ContactListModel::Row r;
    r.id = id;
    r.cells[0] = QString::fromUtf8(name);
    r.cells[10] = QString::fromLatin1(points);
    return r;
}

// Rows are put in order in place: many rows over several cycles of the
// order, ties kept in the order given, each row whole with its key.
TEST(ContactListOrder, ManyRowsEndSortedStablyAndWholeWithTheirKeys)
{
    ContactListModel m;
    std::vector<ContactListModel::Row> rows;
    const int n = 500;
    for (int i = 0; i < n; ++i) {
        ContactListModel::Row r;
        r.id = i + 1;
        r.cells[0] = QString::number((i * 7919) % 97);  // ties of the sort text
        r.cells[1] = QStringLiteral("r%1").arg(i + 1);   // the row's own text
        rows.push_back(std::move(r));
    }
    m.setRows(std::move(rows));
    ASSERT_EQ(m.count(), n);
    for (int row = 0; row < n; ++row) {
        const int32_t id = m.id(row);
        EXPECT_EQ(m.text(row, 1), QStringLiteral("r%1").arg(id)) << row;
        EXPECT_EQ(m.rowOfId(id), row);
        EXPECT_EQ(m.text(row, 0), QString::number(((id - 1) * 7919) % 97));
        if (row > 0) {
            EXPECT_LE(m.text(row - 1, 0).toLatin1(), m.text(row, 0).toLatin1()) << row;
            if (m.text(row - 1, 0) == m.text(row, 0)) {
                EXPECT_LT(m.id(row - 1), id) << row;
            }
        }
    }
    m.sortBy(1);
    EXPECT_EQ(m.text(0, 1), QStringLiteral("r1"));
    EXPECT_EQ(m.text(1, 1), QStringLiteral("r10"));
    EXPECT_EQ(m.rowOfId(10), 1);
}

TEST(ContactListTicks, TicksFollowTheirRowsAndOnlyTheUsersAreReported)
{
    ContactListModel m;
    std::vector<ContactListModel::Row> rows;
    rows.push_back(row(1, "乙", "1"));
    rows.push_back(row(2, "甲", "3"));
    rows.push_back(row(3, "丙", "2"));
    m.setRows(std::move(rows));
    EXPECT_FALSE(m.flags(m.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(m.data(m.index(0, 0), Qt::CheckStateRole).isValid());

    m.setCheckable(true);
    EXPECT_TRUE(m.flags(m.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(m.flags(m.index(0, 1)).testFlag(Qt::ItemIsUserCheckable));
    QList<int> user;
    QObject::connect(&m, &ContactListModel::userTicked, [&user](int r) { user << r; });
    m.setTicked(m.rowOfId(2), true);
    EXPECT_TRUE(user.isEmpty());
    const int r3 = m.rowOfId(3);
    EXPECT_TRUE(m.setData(m.index(r3, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(user, QList<int>{r3});

    m.sortBy(10);
    EXPECT_EQ(m.text(0, 0), QStringLiteral("乙"));
    EXPECT_FALSE(m.ticked(m.rowOfId(1)));
    EXPECT_TRUE(m.ticked(m.rowOfId(2)));
    EXPECT_TRUE(m.ticked(m.rowOfId(3)));
    EXPECT_EQ(m.data(m.index(m.rowOfId(2), 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // Switching the boxes off (or on again) unticks every row.
    m.setCheckable(false);
    m.setCheckable(true);
    for (int r = 0; r < m.count(); ++r)
        EXPECT_FALSE(m.ticked(r));
}

}  // namespace
