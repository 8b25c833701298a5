#pragma once
// What the tests of a killed program and of a power cut share: a master's
// file with greetings due, one composer run or relay pass on it as after a
// start, and the log of what the gateway accepted.
#include "sms/greetings.h"
#include "sms/relay.h"
#include "sms/send_marks.h"

#include "core/contact_cache.h"
#include "core/date_text.h"
#include "core/tab_type.h"
#include "fakes/fake_gateway.h"
#include "fakes/fake_services.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace killed {

// The mobile of greeting i.
inline QString Tel(int i) { return QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')); }

// `count` contacts whose birthday greeting is due.
inline void prepare(const QString& path, int count)
{
    Db db;
    ASSERT_TRUE(db.open(path, QStringLiteral("913748")));
    for (int i = 0; i < count; ++i)
        AddContact(db, TestContact(QStringLiteral("客%1").arg(i))
                           .set(QStringLiteral("Tel"), Tel(i))
                           .set(QStringLiteral("strSr"), GlDateText(QDate(1980, 6, 19))));
}

// `work` on a freshly opened master, as after a start (its categories and
// contacts loaded, a gateway account, the send time 09:00), through `gw`.
inline void onMaster(const QString& path, ScriptedGateway& gw, const std::function<void(Station&)>& work)
{
    Station s;
    OpenStation(s, path, QStringLiteral("MASTER-PC"));
    StationScope scope(s);
    GetTabTypeFromMdb();
    GetBirthFromMdb();
    s.gDxSetup.DxUserFlag = "1";
    s.gDxSetup.DxUser = "acct";
    s.gDxSetup.DxSendTime = "09:00";
    SetGateway(&gw);
    work(s);
    SetGateway(nullptr);
}

// One composer run on a freshly opened master, as after a start: greetings
// of two parts each.
inline void composerRun(const QString& path, ScriptedGateway& gw)
{
    onMaster(path, gw, [](Station& s) {
        s.gDxSetup.DxTxFlags[0] = "1";
        s.gDxSetup.DxTxContent[0] = QStringLiteral("{姓名}") + QString(70, QChar(0x798f));
        ProcSrDx();
    });
}

// A gateway that takes its `n`-th part (into the accepted log) and dies
// before it answers: the program is killed inside the call.
class DyingGateway : public ScriptedGateway {
public:
    explicit DyingGateway(int n) : left_(n) {}
    int SendSMS(const QString& account, const QString& numbers, const QString& text) override
    {
        return die(ScriptedGateway::SendSMS(account, numbers, text));
    }
    int SendScheSMS(const QString& account, const QString& numbers, const QString& text,
                    const QString& sendTime) override
    {
        return die(ScriptedGateway::SendScheSMS(account, numbers, text, sendTime));
    }

private:
    int die(int code)
    {
        if (--left_ == 0)
            _exit(9);
        return code;
    }
    int left_;
};

// Runs `child` in a child process: true when it ran to its end, else it
// died with `killedCode`, by the kill the test arranged.
inline bool RunsToItsEnd(const std::function<void()>& child, int killedCode)
{
    const pid_t pid = fork();
    EXPECT_GE(pid, 0);
    if (pid == 0) {
        child();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    const bool finished = WEXITSTATUS(status) == 0;
    if (!finished) {
        EXPECT_EQ(WEXITSTATUS(status), killedCode);
    }
    return finished;
}

// Runs `work` in a child whose gateway dies in its `n`-th part's call; true
// when the work ran to its end before.
inline bool DiesInCall(const QString& log, int n, const std::function<void(ScriptedGateway&)>& work)
{
    return RunsToItsEnd(
        [&] {
            DyingGateway gw(n);
            gw.acceptedLog = log;
            work(gw);
        },
        9);
}

// Runs `work` in a child whose gateway dies in its `n`-th part's call.
inline void killedInCall(const QString& log, int n, const std::function<void(ScriptedGateway&)>& work)
{
    ASSERT_FALSE(DiesInCall(log, n, work));
}

// Runs `work` in a child that dies at its `n`-th write to the files of
// `folder`; true when it ran to its end before.
inline bool DiesAtWrite(const QString& folder, int n, const std::function<void()>& work)
{
    return RunsToItsEnd(
        [&] {
            DbFault::armCrash(folder, n);
            work();
        },
        99);
}

inline QStringList lines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// One relay pass of the master over the file, the gateway logging what it accepts.
inline void relayPass(const QString& path, const QString& log, ScriptedGateway& gw)
{
    Station s;
    OpenStation(s, path, QStringLiteral("MASTER"));
    StationScope scope(s);
    s.gDxSetup.DxUser = "acct";
    gw.acceptedLog = log;
    SetGateway(&gw);
    ProcCsJsdx();
    SetGateway(nullptr);
}

// The outcomes of the SMS to `tel` that say sent or unknown.
inline QString Status(const QString& path, const QString& tel)
{
    return ValueOn(path, QStringLiteral("SELECT group_concat(strStatus) FROM dxhistory WHERE strTel = ? "
                                        "AND strStatus IN ('发送成功', '发送结果未知')"),
                   {tel})
        .toString();
}

// A value read from the marks file of the master's file at `path`.
inline QVariant MarksValue(const QString& path, const QString& sql)
{
    Db db;
    if (!db.open(DxMarksPath(path), QStringLiteral("913748"), false, kDxMarksPageSize)) {
        ADD_FAILURE() << "the marks file cannot be opened";
        return {};
    }
    Query q(db, sql);
    return q.next() ? q.value(0) : QVariant();
}

}  // namespace killed
