#include "contacts/editor_tables.h"

#include "core/station.h"
#include "core/tab_type.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

class EditorTablesTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path));
    }
    TestFolder folder;
    QString path;
};

TEST_F(EditorTablesTest, SalutationsAndDepartmentsAreListedAndAddedOnce)
{
    AddChenhuRow(QStringLiteral(" 小姐 "));
    AddChenhuRow(QStringLiteral("先生"));  // listed already: ignored
    AddChenhuRow(QStringLiteral("尊敬的老朋友们"));  // too long for the column: ignored
    QStringList names;
    ASSERT_TRUE(ReadChenhuList(names));
    EXPECT_EQ(names, (QStringList{QStringLiteral("先生"), QStringLiteral("女士"), QStringLiteral("小姐")}));

    ASSERT_EQ(GetTabTypeFromMdb(), 1);
    AddClassRow(QStringLiteral("同事"), QStringLiteral("销售部"));
    AddClassRow(QStringLiteral("同事"), QStringLiteral("销售部"));
    AddClassRow(QStringLiteral("无此类别"), QStringLiteral("杂项"));  // tab 8
    QStringList classes;
    ASSERT_TRUE(ReadClassList(QStringLiteral("同事"), classes));
    EXPECT_EQ(classes, QStringList{QStringLiteral("销售部")});
    classes.clear();
    ASSERT_TRUE(ReadClassList(QStringLiteral("其他"), classes));
    EXPECT_EQ(classes, QStringList{QStringLiteral("杂项")});
}

TEST_F(EditorTablesTest, OnlyTheFixedClassTablesAreRead)
{
    ExecOn(path, QStringLiteral("UPDATE TabType SET Name = 'Chenhu' WHERE ID = 2"));
    ASSERT_EQ(GetTabTypeFromMdb(), 1);
    QStringList classes;
    EXPECT_FALSE(ReadClassList(QStringLiteral("同事"), classes));
    EXPECT_TRUE(classes.isEmpty());
    AddClassRow(QStringLiteral("同事"), QStringLiteral("x"));
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM Chenhu")).toInt(), 2);
}

}  // namespace
