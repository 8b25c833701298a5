// Kill points of the modem route. A two-part birthday greeting goes from the
// queue: a row its composer queued, or a row queued by hand from the history
// for a greeting of unknown outcome. The program dies at each database write
// of the send in turn, or the power goes at each change of its files (what
// was not synced is lost); the next start finishes the queue, then the composer
// runs that day and the next. A row queued by hand may also be queued from the
// history window clicked twice, every row of the greeting selected, before
// two cards: it is queued once. No part reaches a modem twice; the greeting
// is booked as sent (flag "1") only when both parts went, else it is of
// unknown outcome and the composer queues it no more that year, so no row is
// left that would never go. A year later it is queued again.
#include "modem_rig.h"

#include "core/contact_cache.h"
#include "core/date_text.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "sms/greetings.h"
#include "sms/history.h"
#include "sms/modem_driver.h"
#include "sms/queue.h"
#include "sms/sent_flags.h"

#include "fakes/fake_dx_hist_port.h"
#include "support/power_cut_run.h"
#include "support/test_contacts.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace modemkillpoints {

const QString kText = QString(70, QLatin1Char('a')) + QStringLiteral("b");
const QDateTime kToday(QDate(2015, 6, 19), QTime(10, 0));

enum class Row { Composer, ByHand, ClickedTwice };

int Cards(Row row) { return row == Row::ClickedTwice ? 2 : 1; }
QString Types(Row row) { return row == Row::ClickedTwice ? QStringLiteral("1 1") : QStringLiteral("1"); }
enum class Kill { AtWrite, PowerCut };

int Count(const QString& path, const QString& sql) { return ValueOn(path, sql).toInt(); }

// The composer of birthday greetings in modem mode, the send time past.
void compose()
{
    GetTabTypeFromMdb();
    GetBirthFromMdb();
    DxSetupRec& d = g().gDxSetup;
    d.DxUserFlag = "1";
    d.DxSendTime = "00:00";
    d.intSjHourLim = 3;
    d.DxTxFlags[0] = "1";
    d.DxTxContent[0] = QStringLiteral("{姓名}生日快乐");
    ProcSrDx();
}

void arrange(ModemRig& rig, Row row)
{
    AddContact(g().gCnLocal, TestContact()
                                 .set(QStringLiteral("ID"), 7)
                                 .set(QStringLiteral("Tel"), kTel)
                                 .set(QStringLiteral("strSr"), GlDateText(QDate(1980, 6, 19))));
    if (row != Row::Composer) {
        // The composer's greeting went out with no answer: of unknown
        // outcome, in the history and under its occasion.
        const QStringList parts = modem::SplitSms(kText, QString());
        SendJournal j({DxRecipient::greeting(QStringLiteral("生日短信"), 7, -1, kTel).key()}, parts);
        ASSERT_TRUE(j.continueFrom(QStringLiteral("uu"), parts, fakes().clock.now()));
        ASSERT_TRUE(j.keep(g().gCnLocal));
        ASSERT_TRUE(SaveDxHist(QStringLiteral("STATION-A"), QStringLiteral("生日短信"), 7, -1, QDate(2012, 1, 1),
                               QString(), QStringLiteral("客户"), QStringLiteral("张三"), kTel, 1, kText, 0,
                               QStringLiteral("M1"), QString(), DxStatusUnknown(), DxReasonNoAnswer()));
    }
    if (row != Row::ClickedTwice) {
        rig.queue(kTel, kText, QStringLiteral("生日短信"), 7, -1, row == Row::ByHand ? DxQueuedByHand : -1);
        return;
    }
    // A resend of it through a batch of its number, of unknown outcome too.
    ASSERT_TRUE(SaveDxHist(QStringLiteral("STATION-A"), QStringLiteral("生日短信"), -1, -1, QDate(2012, 1, 1),
                           QString(), QStringLiteral("客户"), QStringLiteral("张三"), kTel, 1, kText, 0,
                           QStringLiteral("M2"), QString(), DxStatusUnknown(), DxReasonNoAnswer()));
    g().gDxSetup.DxUserFlag = "1";
    // Clicked twice, every row of the greeting selected.
    for (int click = 0; click < 2; ++click)
        ResendFromHistory([](const DxListRow&) { return true; });
    ASSERT_EQ(rig.queued(), 1);
}

bool sendAll(ModemRig& rig) { return rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle(); }, 60000); }

// The send under the power cut at change `cutAt` (0: the power goes once it
// is done); the changes it made.
int cutSend(ModemRig& rig, int cutAt)
{
    return CutRun(rig.folder.root(), cutAt, [&rig] {
        g().gCnLocal.close();  // opened again through the cut's file layer
        if (!g().gCnLocal.open(rig.dbPath, g().dbKey))
            _exit(2);
        sendAll(rig);
    });
}

class ModemKillPoints : public testing::TestWithParam<std::tuple<Row, Kill>> {};

TEST_P(ModemKillPoints, EachGreetingOnceOrOfUnknownOutcome)
{
    const auto [row, kill] = GetParam();
    int changes = 0;
    if (kill == Kill::PowerCut) {
        fakes().clock.set(kToday);
        ModemRig rig(Cards(row), Types(row));
        ASSERT_NO_FATAL_FAILURE(arrange(rig, row));
        changes = cutSend(rig, 0);
        ASSERT_GT(changes, 10);
    }
    int kills = 0, unknown = 0;
    for (int n = 1; n < 400; ++n) {
        SCOPED_TRACE(n);
        fakes().clock.set(kToday);
        ModemRig rig(Cards(row), Types(row));
        ASSERT_NO_FATAL_FAILURE(arrange(rig, row));
        const QString path = rig.dbPath;
        const QString log = rig.folder.path(QStringLiteral("sent.log"));
        for (int i = 0; i < Cards(row); ++i)
            rig.sim(i).sentLogPath = log;
        const int before = Count(path, QStringLiteral("SELECT count(*) FROM dxhistory"));

        int code = 0;  // 0: the send ran to its end
        if (kill == Kill::PowerCut) {
            cutSend(rig, n);
            code = n < changes ? 99 : 0;
        } else {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                DbFault::armCrash(rig.folder.root(), n);
                _exit(sendAll(rig) ? 0 : 1);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            code = WEXITSTATUS(status);
            ASSERT_TRUE(code == 0 || code == 99) << code;
        }

        // The next start of the modem master, and the composer that day and the next.
        g().gCnLocal.close();
        ASSERT_TRUE(g().gCnLocal.open(path, g().dbKey));
        ExecOn(path, QStringLiteral("UPDATE SjDxStack SET intSendFlag = 0"));
        for (int i = 0; i < Cards(row); ++i)
            rig.sim(i).drain();
        rig.driver = std::make_unique<modem::ModemDriver>();
        rig.driver->OpenSjCards();
        rig.driver->dispatcherOn = true;
        ASSERT_TRUE(sendAll(rig));
        compose();
        fakes().clock.set(kToday.addDays(1));
        compose();
        EXPECT_EQ(rig.queued(), 0);

        QFile f(log);
        QStringList sent;
        if (f.open(QIODevice::ReadOnly))
            sent = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(sent.removeDuplicates(), 0);
        EXPECT_EQ(Count(path, QStringLiteral("SELECT count(*) FROM dxhistory WHERE strContent <> '") + kText +
                                  QLatin1Char('\'')),
                  0);
        const QString flag = ValueOn(path, QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString();
        const int ok = Count(path, QStringLiteral("SELECT count(*) FROM dxhistory WHERE strStatus = '发送成功'"));
        if (flag == QStringLiteral("1")) {
            EXPECT_EQ(ok, 1);
            EXPECT_EQ(sent.size(), 2);
        } else {
            EXPECT_EQ(flag, QStringLiteral("0"));
            EXPECT_EQ(ok, 0);
            EXPECT_GE(Count(path, QStringLiteral("SELECT count(*) FROM dxhistory WHERE strStatus = '发送结果未知'")), 1);
            EXPECT_LE(Count(path, QStringLiteral("SELECT count(*) FROM dxhistory")) - before, 1);
            ++unknown;
        }

        // The flags put back once the window has passed; a year later.
        fakes().clock.set(kToday.addDays(30));
        ResetDxSendFlags();
        fakes().clock.set(kToday.addYears(1));
        compose();
        EXPECT_EQ(rig.queued(), 1);
        if (code == 0)
            break;  // the send ran to its end before the n-th write or change
        ++kills;
    }
    EXPECT_GE(kills, 10);
    EXPECT_GT(unknown, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ModemKillPoints,
                         testing::Combine(testing::Values(Row::Composer, Row::ByHand, Row::ClickedTwice),
                                          testing::Values(Kill::AtWrite, Kill::PowerCut)),
                         [](const testing::TestParamInfo<std::tuple<Row, Kill>>& info) {
                             const Row row = std::get<0>(info.param);
                             return std::string(row == Row::Composer ? "QueuedByItsComposer"
                                                : row == Row::ByHand ? "QueuedByHand"
                                                                     : "ResentTwiceFromTheHistoryBeforeTwoCards") +
                                    (std::get<1>(info.param) == Kill::AtWrite ? "AtEachWrite" : "AtEachChangeCut");
                         });

}  // namespace modemkillpoints
