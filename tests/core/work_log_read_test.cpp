/*
 * Reads the text of a work log entry by its ID through the current station, with a missing entry
 * giving empty text in silence and a database error giving empty text and one message.
 */
#include "core/work_log_read.h"
#include "fakes/fake_services.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkLogRead, ReadsTheEntryOrNothing)
{
    TestFolder folder;
    const QString path = folder.newDb();
    ExecOn(path, QStringLiteral("INSERT INTO Gzrz (ID, Start, Content) VALUES (7, '2024-05-03', ?)"),
           {QStringLiteral("拜访客户>>签合同")});
    OpenStation(g(), path);
    EXPECT_EQ(GetRzContentFromMdb(7), QStringLiteral("拜访客户>>签合同"));
    EXPECT_EQ(GetRzContentFromMdb(8), QString());
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
}

TEST(WorkLogRead, ADatabaseErrorIsShown)
{
    TestFolder folder;
    const QString path = folder.newDb();
    OpenStation(g(), path);
    g().gCnLocal.exec(QStringLiteral("DROP TABLE Gzrz"));
    // The result equals that of a missing entry; only the message tells them apart.
    EXPECT_EQ(GetRzContentFromMdb(1), QString());
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_TRUE(fakes().prompter.calls[0].text.startsWith(QStringLiteral("读取工作日志内容失败 SQLite reported ")));
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("云雀生日提醒v5.2"));
}

}  // namespace
