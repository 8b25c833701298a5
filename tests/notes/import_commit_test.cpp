// The commit both file imports share: one transaction around the row writer.
#include "notes_db.h"

#include "core/station.h"
#include "notes/import_commit.h"

#include <vector>

namespace {

// Supplies a row writer and a place to record progress. ImportCommit answers with the number of
// rows, -1 when a row fails, or -2 when the transaction cannot begin or commit.
class ImportCommitTest : public NotesDb {
protected:
    void TearDown() override { DbFault::disarm(); }
    bool store(int i)
    {
        // Recorded before the insert, so the list shows which rows were attempted, not which were
        // kept.
        stored.push_back(i);
        return g().gCnLocal.exec(QStringLiteral("INSERT INTO Gzrz (Start, Content) VALUES (?, ?)"),
                                 {D("2024-05-01").addDays(i), QStringLiteral("e%1").arg(i)});
    }
    int rows() { return value(QStringLiteral("SELECT count(*) FROM Gzrz")).toInt(); }
    std::vector<int> stored, progress;
};

TEST_F(ImportCommitTest, EveryRowInOrderWithItsProgress)
{
    // Rows are numbered from 0, but progress reports how many are done, so it runs from 1 to 3.
    EXPECT_EQ(ImportCommit(3, [&](int i) { return store(i); }, [&](int n) { progress.push_back(n); }), 3);
    EXPECT_EQ(stored, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(ImportCommit(0, [&](int i) { return store(i); }, {}), 0);
}

TEST_F(ImportCommitTest, ARowThatFailsUndoesTheRowsBefore)
{
    // Row 2 fails without touching the database. Rows 0 and 1 were inserted and reported, and must
    // still be gone afterwards.
    EXPECT_EQ(ImportCommit(3, [&](int i) { return i < 2 && store(i); }, [&](int n) { progress.push_back(n); }), -1);
    EXPECT_EQ(progress, (std::vector<int>{1, 2}));
    EXPECT_EQ(rows(), 0);
}

TEST_F(ImportCommitTest, NoTransactionOrAFailedCommitStoresNothing)
{
    {
        Transaction outer(g().gCnLocal);  // a second one cannot begin
        ASSERT_TRUE(outer.ok());
        EXPECT_EQ(ImportCommit(1, [&](int i) { return store(i); }, {}), -2);
        EXPECT_TRUE(stored.empty());
    }
    // The outer transaction has ended with its block, so this -2 comes from the armed fault.
    DbFault::arm(path, false);
    EXPECT_EQ(ImportCommit(2, [&](int i) { return store(i); }, {}), -2);
    DbFault::disarm();
    EXPECT_EQ(rows(), 0);
}

}  // namespace
