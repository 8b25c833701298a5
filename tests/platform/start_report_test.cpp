// The boxes of a start as the terminal and the screen get them, before and
// after the start is done, on a screen someone watches and on one nobody does.
#include "platform/real/start_report.h"

#include "fakes/fake_services.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

class StartReportTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        terminal = std::tmpfile();
        ASSERT_NE(terminal, nullptr);
    }
    void TearDown() override { std::fclose(terminal); }
    StartReport make(bool unwatched)
    {
        return StartReport(fakes().prompter, unwatched, mark(), terminal, [this] { ++ended; });
    }
    QString mark() const { return dir.filePath(QStringLiteral("started")); }
    QString written() const
    {
        std::fflush(terminal);
        std::rewind(terminal);
        QByteArray all;
        char buf[256];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, terminal)) > 0)
            all.append(buf, qsizetype(n));
        return QString::fromUtf8(all);
    }

    QTemporaryDir dir;
    std::FILE* terminal = nullptr;
    int ended = 0;
};

const QString kText = QStringLiteral("    本地生日数据库文件:/d/natus5.db不存在!\r\n    请检查启动命令行中的数据库文件路径是否正确。");
const QString kWritten = QStringLiteral("natus5: 本地生日数据库文件:/d/natus5.db不存在!\n"
                                        "natus5: 请检查启动命令行中的数据库文件路径是否正确。\n");

TEST_F(StartReportTest, OnAWatchedScreenABoxIsShownAndWrittenWhole)
{
    StartReport r = make(false);
    fakes().prompter.answers = {MsgNo};
    EXPECT_EQ(r.msgBox(kText, QStringLiteral("云雀生日提醒v5.2"), MsgIcon::Critical, MsgButtons::YesNo, MsgYes), MsgNo);
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, kText);
    EXPECT_EQ(written(), kWritten);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(QFileInfo::exists(mark()));
}

TEST_F(StartReportTest, OnAnUnwatchedScreenABoxThatTellsIsOnlyWritten)
{
    StartReport r = make(true);
    EXPECT_EQ(r.msgBox(kText, QStringLiteral("云雀生日提醒v5.2"), MsgIcon::Critical, MsgButtons::Ok, MsgOk), MsgOk);
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    EXPECT_EQ(written(), kWritten);
    EXPECT_EQ(ended, 0);
}

TEST_F(StartReportTest, OnAnUnwatchedScreenABoxThatAsksEndsTheProgram)
{
    StartReport r = make(true);
    r.msgBox(QStringLiteral("确认吗?"), QStringLiteral("云雀生日提醒v5.2"), MsgIcon::Question, MsgButtons::YesNo, MsgNo);
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(written(), QStringLiteral("natus5: 确认吗?\nnatus5: nobody can answer this box on the screen natus5 runs "
                                        "on, so natus5 ends\n"));
}

// Once the start is done its mark is there, and boxes are only shown, also
// on a screen nobody watches (a box after the start waits for its user).
TEST_F(StartReportTest, AfterTheStartBoxesAreOnlyShown)
{
    for (const bool unwatched : {false, true}) {
        SCOPED_TRACE(unwatched);
        fakes().prompter.reset();
        QFile::remove(mark());
        StartReport r = make(unwatched);
        r.started();
        EXPECT_TRUE(QFileInfo::exists(mark()));
        r.msgBox(kText, QStringLiteral("云雀生日提醒v5.2"), MsgIcon::Critical, MsgButtons::Ok, MsgOk);
        EXPECT_EQ(fakes().prompter.calls.size(), 1);
    }
    EXPECT_EQ(written(), QString());
    EXPECT_EQ(ended, 0);
}

// A start that waits for a file another station holds says so on the
// terminal; once the start is done the program's panels tell it.
TEST_F(StartReportTest, AWaitForAHeldFileIsToldUntilTheStartIsDone)
{
    StartReport r = make(false);
    r.noteWait(QStringLiteral("/d/natus5.db"));
    r.started();
    r.noteWait(QStringLiteral("/d/natus5.db"));
    EXPECT_EQ(written(), QStringLiteral("natus5: 数据库文件/d/natus5.db正被其他站点占用,正在等待它完成这项操作...\n"));
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
}

}  // namespace
