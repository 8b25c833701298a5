// The marks file and its log as the runs leave them: the marks of the runs
// whose bookkeeping landed go, those of a later run stay with their records.
#include "sms_fixture.h"

#include "sms/send_journal.h"
#include "sms/send_marks.h"

namespace {

class SendMarksTest : public SmsFixture {
protected:
    QString mainPath() const { return pair.master.gCnLocal.path(); }
    Db& marks() { return pair.master.gCnDxMarks; }
    DxMark intent(qint64 run, const QString& key) const
    {
        DxMark m;
        m.run = run;
        m.key = key;
        m.first = now();
        m.parts = QString(2, QChar(DxPart::Intended));
        m.hist = QStringLiteral("[]");
        m.intent = true;
        m.boot = QStringLiteral("boot");
        return m;
    }
    // The keys of the rows and the runs of the log's records, as a later start reads them.
    void load(QStringList& keys, QList<qint64>& logRuns)
    {
        QList<DxMark> rows;
        QList<qint64> ids;
        QList<DxPartMark> log;
        qint64 last = 0;
        DxMarksLoad(marks(), mainPath(), rows, ids, log, last);
        keys.clear();
        for (const DxMark& m : rows)
            keys << m.key;
        logRuns.clear();
        for (const DxPartMark& r : log)
            logRuns << r.run;
    }
};

}  // namespace

TEST_F(SendMarksTest, DroppingARunKeepsTheMarksOfALaterOne)
{
    StationScope scope(pair.master);
    QList<qint64> ids;
    ASSERT_TRUE(DxMarksPut(marks(), mainPath(), {intent(1, "a"), intent(1, "b"), intent(2, "c")}, true, &ids));
    ASSERT_EQ(ids.size(), 3);
    ASSERT_TRUE(DxPartMarkPut(mainPath(), {1, ids.at(0), 0, DxPart::InFlight}));
    ASSERT_TRUE(DxPartMarkPut(mainPath(), {2, ids.at(2), 1, DxPart::Accepted}));

    QStringList keys;
    QList<qint64> logRuns;
    DxMarksDrop(marks(), mainPath(), 1);
    load(keys, logRuns);
    EXPECT_EQ(keys, QStringList{"c"});
    EXPECT_EQ(logRuns, (QList<qint64>{1, 2}));  // records are read by their run

    DxMarksDrop(marks(), mainPath(), 2);
    load(keys, logRuns);
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_TRUE(logRuns.isEmpty());

    // The emptied file takes the next run's marks.
    ASSERT_TRUE(DxMarksPut(marks(), mainPath(), {intent(3, "d")}, true, &ids));
    ASSERT_TRUE(DxPartMarkPut(mainPath(), {3, ids.at(0), 0, DxPart::InFlight}));
    load(keys, logRuns);
    EXPECT_EQ(keys, QStringList{"d"});
    EXPECT_EQ(logRuns, QList<qint64>{3});
}
