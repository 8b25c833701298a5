#include "modem_rig.h"

#include "core/station.h"
#include "support/test_contacts.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

int Count(const QString& sql) { return ValueOn(g().gDbPath, sql).toInt(); }

// The program dies at each database write of a two-part greeting's send in
// turn; the next start (flags reset, a fresh driver) finishes the job. No part
// reaches the modem twice. The greeting is recorded once: as sent, with its
// flag set, when both parts reached the modem; else as of unknown outcome
// (a part was handed over and its answer lost with the program), flag unset.
TEST(CrashDuringSend, NoPartTwiceAndNoSuccessUnlessEveryPartWent)
{
    int crashes = 0, unknown = 0;
    // Every transaction makes at least two journal writes: a step of two stops
    // the program inside each of them.
    for (int n = 1; n < 400; n += 2) {
        SCOPED_TRACE(n);
        ModemRig rig(1, QStringLiteral("1"));
        AddContact(g().gCnLocal, TestContact().set(QStringLiteral("ID"), 7).set(QStringLiteral("Tel"), kTel));
        rig.queue(kTel, QString(70, QLatin1Char('a')) + QStringLiteral("b"), QStringLiteral("生日短信"), 7);
        const QString log = rig.folder.path(QStringLiteral("sent.log"));
        rig.sim(0).sentLogPath = log;

        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            DbFault::armCrash(rig.folder.root(), n);
            const bool done = rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle(); }, 60000);
            _exit(done ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        ASSERT_TRUE(code == 0 || code == 99) << code;

        // The next start of the modem master.
        g().gCnLocal.close();
        ASSERT_TRUE(g().gCnLocal.open(rig.dbPath, g().dbKey));
        ExecOn(rig.dbPath, QStringLiteral("UPDATE SjDxStack SET intSendFlag = 0"));
        rig.sim(0).drain();
        rig.driver = std::make_unique<modem::ModemDriver>();
        rig.driver->OpenSjCards();
        rig.driver->dispatcherOn = true;
        ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle(); }, 60000));

        QFile f(log);
        QStringList sent;
        if (f.open(QIODevice::ReadOnly))
            sent = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(sent.removeDuplicates(), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dxhistory")), 1);
        const QString flag = ValueOn(rig.dbPath, QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString();
        if (Count(QStringLiteral("SELECT COUNT(*) FROM dxhistory WHERE strStatus = '发送成功'")) == 1) {
            EXPECT_EQ(sent.size(), 2);
            EXPECT_EQ(flag, QStringLiteral("1"));
        } else {
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dxhistory WHERE strStatus = '发送结果未知'")), 1);
            EXPECT_EQ(flag, QStringLiteral("0"));
            ++unknown;
        }
        if (code == 0)
            break;  // the send ran to its end before the n-th write
        ++crashes;
    }
    EXPECT_GE(crashes, 10);
    // Only a death between a part's mark and its answer's leaves it unknown.
    EXPECT_GT(unknown, 0);
    EXPECT_LT(unknown, crashes / 2);
}

}  // namespace
