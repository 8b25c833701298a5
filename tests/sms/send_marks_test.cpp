// The marks file as the runs leave it: the marks of the runs whose
// bookkeeping landed go, those of a later run stay, those moved to a later
// run are read again; an earlier version's marks are read once, then dropped
// with the log beside them.
#include "sms_fixture.h"

#include "sms/send_journal.h"
#include "sms/send_marks.h"

#include <QFile>
#include <QFileInfo>
#include <tuple>

namespace {

class SendMarksTest : public SmsFixture {
protected:
    QString mainPath() const { return pair.master.gCnLocal.path(); }
    Db& marks() { return pair.master.gCnDxMarks; }
    qint64 put(qint64 run, const QString& parts)
    {
        DxSmsMark m{0, run, now(), parts, QStringLiteral("{}"), QString()};
        EXPECT_TRUE(DxMarkPut(marks(), mainPath(), m));
        return m.id;
    }
    // The runs and states of the marks after run `after`, as a later start reads them.
    QStringList load(qint64 after, QList<DxOldMark>* old = nullptr)
    {
        QList<DxSmsMark> rows;
        QList<DxOldMark> earlier;
        qint64 last = 0;
        EXPECT_TRUE(DxMarksLoad(marks(), mainPath(), after, rows, earlier, last));
        if (old)
            *old = earlier;
        QStringList out;
        for (const DxSmsMark& m : rows)
            out << QStringLiteral("%1:%2").arg(m.run).arg(m.parts);
        return out;
    }
};

}  // namespace

TEST_F(SendMarksTest, DroppingARunKeepsTheMarksOfALaterOne)
{
    StationScope scope(pair.master);
    const qint64 a = put(1, QStringLiteral("?0"));
    put(1, QStringLiteral("1?"));
    put(2, QStringLiteral("?"));
    ASSERT_TRUE(DxMarkParts(marks(), a, QStringLiteral("10")));
    EXPECT_EQ(load(0), (QStringList{"1:10", "1:1?", "2:?"}));
    EXPECT_EQ(load(1), QStringList{"2:?"});

    // A mark whose unit failed moves to a later run: dropped no more with its own.
    ASSERT_TRUE(DxMarksMove(marks(), {a}, 3));
    DxMarksDrop(marks(), mainPath(), 2);
    EXPECT_EQ(load(2), QStringList{"3:10"});
    DxMarksDrop(marks(), mainPath(), 3);
    EXPECT_TRUE(load(0).isEmpty());

    // The emptied file takes the next run's marks.
    put(4, QStringLiteral("?"));
    EXPECT_EQ(load(3), QStringList{"4:?"});
}

// The marks of an earlier version: rows per SMS and per intent, the log of
// its parts beside the file. Those of runs after the last booked one are read
// once, one per SMS with its last states and history note; then they go, and
// the log with them.
TEST_F(SendMarksTest, AnEarlierVersionsMarksAreReadOnceThenDropped)
{
    StationScope scope(pair.master);
    {
        Db old;
        ASSERT_TRUE(old.open(DxMarksPath(mainPath()), g().dbKey, true, kDxMarksPageSize));
        ASSERT_TRUE(old.exec(QStringLiteral("CREATE TABLE DxMark (Id INTEGER PRIMARY KEY, lngRun INTEGER NOT NULL, "
                                            "strKey TEXT NOT NULL, datFirst TEXT, strParts TEXT, strHist TEXT, "
                                            "intIntent INTEGER, strBoot TEXT)")));
        for (const auto& [run, key, parts, hist] :
             {std::tuple{1, "a", "ii", "[\"a\"]"}, std::tuple{2, "b", "ii", "[\"b\"]"}, std::tuple{2, "b", "1i", ""},
              std::tuple{3, "c", "i", "[\"c\"]"}})
            ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO DxMark (lngRun, strKey, datFirst, strParts, strHist, "
                                                "intIntent, strBoot) VALUES (?, ?, '2015-06-19 10:00:00', ?, ?, 1, "
                                                "'boot')"),
                                 {run, QString::fromUtf8(key), QString::fromUtf8(parts), QString::fromUtf8(hist)}));
    }
    QFile log(DxMarksLogPath(mainPath()));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(QByteArray(48, 'x'));
    log.close();

    QList<DxOldMark> old;
    EXPECT_TRUE(load(1, &old).isEmpty());
    QStringList seen;
    for (const DxOldMark& m : old)
        seen << QStringLiteral("%1:%2:%3:%4").arg(m.run).arg(m.key, m.parts, m.hist);
    EXPECT_EQ(seen, (QStringList{"2:b:1i:[\"b\"]", "3:c:i:[\"c\"]"}));

    DxMarksDrop(marks(), mainPath(), 3);
    EXPECT_FALSE(QFileInfo::exists(DxMarksLogPath(mainPath())));
    load(0, &old);
    EXPECT_TRUE(old.isEmpty());
}
