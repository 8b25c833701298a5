/*
 * Checks how the editor's new salutations and departments reach the database. ListProbes answers
 * the lookups with fixed negatives and leaves AddChenhuToMdb and AddClassToMdb as inherited, so
 * the real writing code runs and the lists are read back afterwards.
 */
#include "contacts/editor_probes.h"

#include "core/class_lists.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

// The editor's own additions to the lists, without any probe of the lists.
struct ListProbes : EditorProbes {
    int MyTelHave(const QString&) override { return -1; }
    bool MyAboutHave(const QString&, const QString&, const QString&) override { return false; }
    void MyAboutHaveItems(const QString&, const QStringList&, const QStringList&, const QStringList&) override {}
    bool MyAboutHaveItems1(const QList<int>&, QList<bool>&, const QStringList&, const QStringList&,
                           const QStringList&) override
    {
        return false;
    }
};

class EditorTablesTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path));
    }
    TestFolder folder;
    QString path;
    ListProbes probes;
};

TEST_F(EditorTablesTest, SalutationsAndDepartmentsAreAddedOnceAndIgnoreErrors)
{
    // Stored without the blanks around it.
    probes.AddChenhuToMdb(QStringLiteral(" 小姐 "));
    probes.AddChenhuToMdb(QStringLiteral("先生"));            // listed already
    probes.AddChenhuToMdb(QStringLiteral("尊敬的老朋友们"));  // too long for the column
    QStringList names;
    ASSERT_TRUE(ReadChenhuList(names));
    EXPECT_EQ(names, (QStringList{QStringLiteral("先生"), QStringLiteral("女士"), QStringLiteral("小姐")}));

    // The type names must be loaded first, because AddClassToMdb finds the list by them: the
    // second type is list 2.
    ASSERT_EQ(GetTabTypeFromMdb(), 1);
    probes.AddClassToMdb(QStringLiteral("同事"), QStringLiteral(" 销售部 "));
    probes.AddClassToMdb(QStringLiteral("同事"), QStringLiteral("销售部"));
    // An unknown type falls back to the last tab, which is read back as list 8.
    probes.AddClassToMdb(QStringLiteral("无此类别"), QStringLiteral("杂项"));  // the last tab
    QStringList classes;
    ASSERT_TRUE(ReadClassList(2, classes));
    EXPECT_EQ(classes, QStringList{QStringLiteral("销售部")});
    ASSERT_TRUE(ReadClassList(8, classes));
    EXPECT_EQ(classes, QStringList{QStringLiteral("杂项")});
}

TEST_F(EditorTablesTest, OnlyTheFixedClassTablesAreWritten)
{
    // Chenhu is a real table, so a check for existence alone would let the write through. The
    // count must stay at the two salutations a new database has.
    ExecOn(path, QStringLiteral("UPDATE TabType SET Name = 'Chenhu' WHERE ID = 2"));
    ASSERT_EQ(GetTabTypeFromMdb(), 1);
    probes.AddClassToMdb(QStringLiteral("同事"), QStringLiteral("x"));
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM Chenhu")).toInt(), 2);
    QStringList classes;
    EXPECT_FALSE(ReadClassList(2, classes));
}

}  // namespace
