// A power cut at seeded moments while a modem sends three two-part
// greetings, one of its PDUs refused once: what was not synced is lost, and
// the next start finishes the queue. No part reaches the modem twice; a
// greeting is booked as sent, with its flag set, only when both its parts
// went out, else it is of unknown outcome with its flag unset, and that is at
// most the one whose PDU was in flight. The composer's next run queues none
// of them again, whatever its text.
#include "modem_rig.h"

#include "core/contact_cache.h"
#include "core/date_text.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "platform/power_cut.h"
#include "sms/greetings.h"
#include "support/power_cut_run.h"
#include "sms/pdu.h"
#include "support/test_contacts.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Reply = SimModem::Reply;

constexpr int kGreetings = 3;
constexpr int kCuts = 10;

QString Tel(int i) { return QStringLiteral("1391234567%1").arg(i); }
const QString kFirst = QString(70, QLatin1Char('a'));
const QString kSecond = QStringLiteral("b");

QString TelPdu(const QString& tel, const QString& part)
{
    SubmitPdu p;
    BuildSubmitPdu(tel, part, QStringLiteral("0"), p);
    return p.pdu;
}

int Count(const QString& path, const QString& sql, const QVariantList& params = {})
{
    return ValueOn(path, sql, params).toInt();
}

struct Rig {
    ModemRig rig{1, QStringLiteral("1")};
    QString log = rig.folder.path(QStringLiteral("sent.log"));
    Rig()
    {
        for (int i = 0; i < kGreetings; ++i) {
            AddContact(g().gCnLocal, TestContact()
                                         .set(QStringLiteral("ID"), 7 + i)
                                         .set(QStringLiteral("Tel"), Tel(i))
                                         .set(QStringLiteral("strSr"), GlDateText(QDate(1980, 6, 19))));
            rig.queue(Tel(i), kFirst + kSecond, QStringLiteral("生日短信"), 7 + i);
        }
        rig.sim(0).sentLogPath = log;
        rig.sim(0).script(QStringLiteral("PDU"), {});
        rig.sim(0).script(QStringLiteral("PDU"), {});
        rig.sim(0).script(QStringLiteral("PDU"), {Reply::CmsError});  // tried again
    }
    bool sendAll() { return rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle(); }, 60000); }
};

// Sends the queue in a child under the cut at change `cutAt` (0: the power
// goes once the queue is done). Returns the changes the send made when uncut.
int CutSend(Rig& r, int cutAt)
{
    return CutRun(r.rig.folder.root(), cutAt, [&r] {
        g().gCnLocal.close();  // opened again through the cut's file layer
        if (!g().gCnLocal.open(r.rig.dbPath, g().dbKey))
            _exit(2);
        r.sendAll();
    });
}

TEST(ModemSendAcrossAPowerCut, NoPartTwiceAndNoSuccessUnlessEveryPartWent)
{
    int total = 0;
    {
        Rig r;
        total = CutSend(r, 0);
    }
    ASSERT_GT(total, 20);
    fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
    std::mt19937 random(3101u);
    std::uniform_int_distribution<int> moment(1, total);
    int sent = 0;
    for (int cut = 0; cut < kCuts; ++cut) {
        const int at = moment(random);
        SCOPED_TRACE(QStringLiteral("cut at change %1 of %2").arg(at).arg(total).toStdString());
        Rig r;
        CutSend(r, at);

        // The next start of the modem master.
        const QString path = r.rig.dbPath;
        ASSERT_EQ(ValueOn(path, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        g().gCnLocal.close();
        ASSERT_TRUE(g().gCnLocal.open(path, g().dbKey));
        ExecOn(path, QStringLiteral("UPDATE SjDxStack SET intSendFlag = 0"));
        r.rig.sim(0).drain();
        r.rig.sim(0).unscript(QStringLiteral("PDU"));
        r.rig.driver = std::make_unique<modem::ModemDriver>();
        r.rig.driver->OpenSjCards();
        r.rig.driver->dispatcherOn = true;
        ASSERT_TRUE(r.sendAll());

        QFile f(r.log);
        QStringList pdus;
        if (f.open(QIODevice::ReadOnly))
            pdus = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Not even the PDU in flight: its mark was on the disk before it left.
        EXPECT_EQ(pdus.size() - QSet<QString>(pdus.begin(), pdus.end()).size(), 0);
        int unknown = 0;
        for (int i = 0; i < kGreetings; ++i) {
            const QString tel = Tel(i);
            SCOPED_TRACE(tel.toStdString());
            const bool both = pdus.contains(TelPdu(tel, kFirst)) && pdus.contains(TelPdu(tel, kSecond));
            const QString flag = ValueOn(path, QStringLiteral("SELECT DxSend FROM birthday WHERE ID = ?"), {7 + i}).toString();
            EXPECT_EQ(Count(path, QStringLiteral("SELECT count(*) FROM dxhistory WHERE strTel = ?"), {tel}), 1);
            if (Count(path, QStringLiteral("SELECT count(*) FROM dxhistory WHERE strTel = ? AND strStatus = '发送成功'"),
                      {tel}) == 1) {
                EXPECT_TRUE(both);
                EXPECT_EQ(flag, QStringLiteral("1"));
                ++sent;
            } else {
                EXPECT_EQ(Count(path,
                                QStringLiteral("SELECT count(*) FROM dxhistory WHERE strTel = ? "
                                               "AND strStatus = '发送结果未知'"),
                                {tel}),
                          1);
                EXPECT_EQ(flag, QStringLiteral("0"));
                ++unknown;
            }
        }
        EXPECT_LE(unknown, 1);
        EXPECT_EQ(Count(path, QStringLiteral("SELECT count(*) FROM SjDxStack")), 0);

        // The composer's next run, its template edited meanwhile.
        GetTabTypeFromMdb();
        GetBirthFromMdb();
        DxSetupRec& d = g().gDxSetup;
        d.DxUserFlag = "1";
        d.DxSendTime = "00:00";
        d.DxTxFlags[0] = "1";
        d.DxTxContent[0] = QStringLiteral("{姓名}生日快乐");
        ProcSrDx();
        EXPECT_EQ(Count(path, QStringLiteral("SELECT count(*) FROM SjDxStack")), 0);
    }
    EXPECT_GT(sent, kCuts);  // most greetings went out whole
}

}  // namespace
