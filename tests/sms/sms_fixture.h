#pragma once
// A master and an online slave on real files, the scripted gateway, the clock
// fake and the status panels of both stations recorded.
#include "core/station.h"
#include "fakes/fake_gateway.h"
#include "fakes/fake_services.h"
#include "notes/notes_services.h"
#include "support/station_pair.h"

#include <QStringList>
#include <map>
#include <gtest/gtest.h>

// Each station's note-SMS list as the notes would have built it.
class NoteLists : public NullNotesServices {
public:
    bool GetJsTxDx(std::vector<JsTxOccRec>& out) override
    {
        out = lists[&g()];
        return !out.empty();
    }
    std::map<const Station*, std::vector<JsTxOccRec>> lists;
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
