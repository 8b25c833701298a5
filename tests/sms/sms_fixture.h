#pragma once
// A master and an online slave on real files, the scripted gateway, the clock
// fake and the status panels of both stations recorded.
#include "core/station.h"
#include "platform/db.h"
#include "sms/relay_waiting.h"
#include "fakes/fake_gateway.h"
#include "fakes/fake_services.h"
#include "notes/notes_services.h"
#include "support/station_pair.h"

#include <QStringList>
#include <map>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

// A slave's pass over its kept requests, in a process of its own, killed as
// it removes its copy of a request it handed over (the process ends there
// with 99).
inline void RelayPassKilledAtRemoval(Station& slave, const QString& waitingFile)
{
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        StationScope scope(slave);
        slave.gCnRelayWaiting.close();
        DbFault::armCrash(waitingFile, 1);
        DxRelayWaiting();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 99);
}

// Each station's note-SMS list as the notes would have built it, from today
// up to `ahead` days on, and its occurrences of any days.
class NoteLists : public NullNotesServices {
public:
    bool GetJsTxDx(std::vector<JsTxOccRec>& out) override
    {
        const QDate today = svc().clock->now().date();
        out.clear();
        for (const JsTxOccRec& o : lists[&g()])
            if (o.OccDate >= today && o.OccDate <= today.addDays(ahead))
                out.push_back(o);
        return !out.empty();
    }
    int GetJsTxDue(const QDate& from, const QDate& to, std::vector<JsTxOccRec>& out) override
    {
        out.clear();
        for (const JsTxOccRec& o : lists[&g()])
            if (o.OccDate >= from && o.OccDate <= to)
                out.push_back(o);
        return out.empty() ? 0 : -1;
    }
    std::map<const Station*, std::vector<JsTxOccRec>> lists;
    int ahead = 36500;
};

class SmsFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(pair.open());
        SetGateway(&gw);
        SetNotesServices(&notes);
        setNow(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
        for (Station* s : {&pair.master, &pair.slave}) {
            s->gDxSetup.DxUserFlag = "1";
            s->gDxSetup.DxUser = "acct";
            s->gDxSetup.DxSendTime = "09:00";
            s->ui.setPanel = [this, s](int p, const QString& t) {
                if (p == 3)
                    (s == &pair.master ? panel3 : slavePanel3) << t;
            };
        }
    }
    void TearDown() override
    {
        SetGateway(&fakes().gateway);
        SetNotesServices(nullptr);
    }
    void setNow(const QDateTime& t) { fakes().clock.set(t); }
    QDateTime now() const { return fakes().clock.now(); }

    // Rows of a table on the master's file, the named columns joined by "|".
    QStringList rows(const QString& table, const QString& columns, const QString& order = QStringLiteral("1"))
    {
        QStringList r;
        Query q(pair.master.gCnLocal,
                QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table + QStringLiteral(" ORDER BY ") + order);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i)
                cells << q.value(i).toString();
            r << cells.join(QLatin1Char('|'));
        }
        return r;
    }
    QStringList history(const QString& columns = QStringLiteral("strType, strTitle, strTel, strContent, intDxNum, "
                                                                "strYyDate, strStatus, strFor"))
    {
        return rows(QStringLiteral("dxhistory"), columns, QStringLiteral("ID"));
    }

    StationPair pair;
    ScriptedGateway gw;
    NoteLists notes;
    QStringList panel3, slavePanel3;
};
