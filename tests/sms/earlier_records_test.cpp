// What an earlier version kept of the SMS it sent: journals by the identity
// of a text and the marks of a run that never landed (rows per intent, a log
// beside them). The start reads them into the outcome of each recipient (the
// journals in the schema's step, before any station reads them; the marks at
// the master's first run): an unknown greeting stays unsent whatever its text
// now, a partly sent one goes on with its own text, and the earlier marks go.
#include "greeting_fixture.h"

#include "core/schema_upgrade.h"
#include "sms/greetings.h"
#include "sms/modem_store.h"
#include "sms/note_sms.h"
#include "sms/queue.h"
#include "sms/relay.h"
#include "sms/routes.h"
#include "sms/schema_wait.h"
#include "sms/send_marks.h"
#include "support/note_occurrence.h"

#include <QFile>
#include <QFileInfo>
#include <functional>

namespace {

const QString kSep(QChar(0x1f));

class EarlierRecordsTest : public GreetingFixture {
protected:
    void SetUp() override
    {
        GreetingFixture::SetUp();
        for (int i = 0; i < 5; ++i)
            ids << add(QStringLiteral("客%1").arg(i), tel(i), gl(1980, 6, 19));
        load();
        slot(0, QStringLiteral("{姓名}今天的祝福"));
    }
    static QString tel(int i) { return QStringLiteral("1390000000%1").arg(i); }
    // An earlier version's key of a gateway greeting: its fields and its text.
    QString oldKey(int32_t srId, const QString& titles, const QString& tels, int count, const QString& text) const
    {
        return QStringList{QStringLiteral("MASTER"), QStringLiteral("生日短信"), QString::number(srId),
                           QStringLiteral("-1"), QStringLiteral("2012-01-01"), QString(), QStringLiteral("客户"),
                           titles, tels, QString::number(count), text, QStringLiteral("【】")}
            .join(kSep);
    }
    // The master's file as that version left it: its journals without the
    // parts' texts, at version 4.
    void earlierVersion()
    {
        Db& db = pair.master.gCnLocal;
        ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE DxSendJournal")));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE DxSendJournal (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                           "strKey TEXT NOT NULL, datFirst TEXT, strParts TEXT)")));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE INDEX DxSendJournalKey ON DxSendJournal (strKey)")));
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE schema_version SET version = 4")));
    }
    // The master's start of this version.
    void upgrade()
    {
        StationScope scope(pair.master);
        SetSmsJournalUpgrade(&DxJournalUpgrade);
        EXPECT_TRUE(UpgradeSchema(pair.master.gCnLocal));
        SetSmsJournalUpgrade(nullptr);
    }
    // That version's marks of a run that died: one per SMS by its key, with
    // its history row as a JSON array.
    void oldMarks(const QString& key, const QString& hist)
    {
        {
            Db old;
            ASSERT_TRUE(old.open(DxMarksPath(pair.masterPath), pair.master.dbKey, true, kDxMarksPageSize));
            ASSERT_TRUE(old.exec(QStringLiteral("CREATE TABLE DxMark (Id INTEGER PRIMARY KEY, lngRun INTEGER NOT NULL, "
                                                "strKey TEXT NOT NULL, datFirst TEXT, strParts TEXT, strHist TEXT, "
                                                "intIntent INTEGER, strBoot TEXT)")));
            ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO DxMark (lngRun, strKey, datFirst, strParts, strHist, "
                                                "intIntent, strBoot) VALUES (1, ?, '2015-06-19 09:00:00', 'i', ?, 1, "
                                                "'boot')"),
                                 {key, hist}));
        }
        QFile log(DxMarksLogPath(pair.masterPath));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write(QByteArray(24, '\0'));
        log.close();
    }
    void oldJournal(const QString& key, const QString& states)
    {
        ExecOn(pair.masterPath,
               QStringLiteral("INSERT INTO DxSendJournal (strKey, datFirst, strParts) VALUES (?, '2015-06-18 10:00:00', ?)"),
               {key, states});
    }
    QList<qint64> ids;
};

}  // namespace

TEST_F(EarlierRecordsTest, JournalsOfATextBecomeTheirRecipients)
{
    earlierVersion();
    const QString partly = QString(68, QLatin1Char('a')) + QStringLiteral("b");
    oldJournal(oldKey(int32_t(ids[0]), QStringLiteral("客0"), tel(0), 1, QStringLiteral("客0昨天的祝福")),
               QStringLiteral("u"));
    oldJournal(oldKey(-1, QStringLiteral("客1,客2"), tel(1) + QLatin1Char(',') + tel(2), 2, QStringLiteral("祝福")),
               QStringLiteral("?"));
    oldJournal(oldKey(int32_t(ids[3]), QStringLiteral("客3"), tel(3), 1, partly), QStringLiteral("10"));
    upgrade();
    run(ProcSrDx);
    EXPECT_EQ(gw.sends(), (QStringList{QStringLiteral("SendSMS acct|") + tel(3) + QStringLiteral("|【】b"),
                                       QStringLiteral("SendSMS acct|") + tel(4) + QStringLiteral("|客4今天的祝福")}));
    // Kept per recipient now: the unknown greeting of 客0 and those of the
    // batch, and the greetings of 客3 and 客4, booked whole.
    EXPECT_EQ(ValueOn(pair.masterPath, QStringLiteral("SELECT count(*) FROM DxSendJournal WHERE strSegs IS NULL")).toInt(), 0);
    EXPECT_EQ(ValueOn(pair.masterPath, QStringLiteral("SELECT count(*) FROM DxSendJournal WHERE strParts = 'u'")).toInt(), 1);
    EXPECT_EQ(ValueOn(pair.masterPath, QStringLiteral("SELECT count(*) FROM DxSendJournal WHERE strParts = '?'")).toInt(), 2);
    EXPECT_EQ(ValueOn(pair.masterPath, QStringLiteral("SELECT count(*) FROM DxSendJournal WHERE strParts = '1'")).toInt(), 2);

    gw.reset();
    run(ProcSrDx);
    EXPECT_TRUE(gw.sends().isEmpty());
}

TEST_F(EarlierRecordsTest, AnEarlierRunsMarksAreOfUnknownOutcomeOnce)
{
    const QString key = oldKey(int32_t(ids[0]), QStringLiteral("客0"), tel(0), 1, QStringLiteral("客0昨天的祝福"));
    const QString hist = QStringLiteral("[\"MASTER\",\"生日短信\",%1,-1,\"2012-01-01\",\"\",\"客户\",\"客0\",\"%2\",1,"
                                        "\"【】客0昨天的祝福\",\"acct\",\"\",false]")
                             .arg(ids[0])
                             .arg(tel(0));
    oldMarks(key, hist);

    run(ProcSrDx);
    EXPECT_EQ(gw.sends().size(), 4);
    EXPECT_TRUE(gw.sends().filter(tel(0)).isEmpty());
    EXPECT_EQ(history(QStringLiteral("strTel, strStatus, strFor, strContent")).filter(tel(0)),
              QStringList{tel(0) + QStringLiteral("|发送结果未知|发送中断|【】客0昨天的祝福")});
    EXPECT_FALSE(QFileInfo::exists(DxMarksLogPath(pair.masterPath)));

    gw.reset();
    run(ProcSrDx);
    EXPECT_TRUE(gw.sends().isEmpty());
    EXPECT_EQ(history().size(), 5);
    pair.master.gCnDxMarks.close();  // the file is the program's alone while open
    Db marks;
    ASSERT_TRUE(marks.open(DxMarksPath(pair.masterPath), pair.master.dbKey, false, kDxMarksPageSize));
    Query q(marks, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'DxMark'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 0);
}

// That version's composer queued a greeting again whose outcome its journal
// said was unknown, and left the row to its dispatcher. Read into the
// recipient's outcome, the journal drops that row, whatever its text; a row
// queued by hand, which named no contact in that version, still goes.
TEST_F(EarlierRecordsTest, ARowTheComposerQueuedForAnUnknownGreetingIsDropped)
{
    earlierVersion();
    modem();
    const QString queueKey = QStringList{QStringLiteral("SjDxStack"), QString::number(ids[0]), QStringLiteral("-1"),
                                         QStringLiteral("MASTER"), QStringLiteral("生日短信"),
                                         QStringLiteral("2012-01-01"), QString(), QStringLiteral("客户"),
                                         QStringLiteral("客0"), tel(0), QStringLiteral("客0昨天的祝福"), QString()}
                                 .join(kSep);
    oldJournal(queueKey, QStringLiteral("u"));
    auto queued = [&](int32_t birthId, const QString& text) {
        ExecOn(pair.masterPath,
               QStringLiteral("INSERT INTO SjDxStack (BirthId, CzDxId, strComputer, datSendTime, strType, StartDate, "
                              "Time, strBirthType, strTitle, strTel, strContent, CsId, intSendFlag) VALUES (?, -1, "
                              "'MASTER', '2015-06-19 09:00:00', '生日短信', '2012-01-01', '', '客户', '客0', ?, ?, -1, 0)"),
               {birthId, tel(0), text});
    };
    queued(int32_t(ids[0]), QStringLiteral("客0今天的祝福"));
    queued(-1, QStringLiteral("客0昨天的祝福"));
    upgrade();
    StationScope scope(pair.master);
    modem::ModemStore store;
    modem::SjDxStackRow row;
    ASSERT_TRUE(store.GetSjDxStackFromMdb(row));
    EXPECT_EQ(row.BirthId, -1);
    EXPECT_EQ(queue(QStringLiteral("BirthId")), QStringList{QStringLiteral("-1")});
}

// That version's slave handed a note over, and the master died relaying it:
// the journal and the marks say it was in flight. The slave of this version
// reads its outcome before the master's first pass, and one of that version
// writes it again with the text edited meanwhile: neither sends it, nor does
// the master's first pass, which records it as of unknown outcome.
TEST_F(EarlierRecordsTest, ANoteRelayedWhenThatVersionDiedIsNotSentAgain)
{
    earlierVersion();
    const QString tel = QStringLiteral("13900000007");
    auto request = [&](const QString& text) {
        ExecOn(pair.masterPath,
               QStringLiteral("INSERT INTO CS_jsdx (strComputer, datSendTime, strType, strBirthType, strTitle, strTel, "
                              "intTelNum, strContent, strYyDate, JsId, SrId, StartDate, Time, Flag) VALUES ('SLAVE', "
                              "'2015-06-19 09:00:00', '记事短信', '客户', '张三', ?, 1, ?, '', 5, 7, '2015-06-19', "
                              "'08:10', '0')"),
               {tel, text});
    };
    request(QStringLiteral("开会"));
    const QString key = QStringList{QStringLiteral("SLAVE"), QStringLiteral("记事短信"), QStringLiteral("7"),
                                    QStringLiteral("5"), QStringLiteral("2015-06-19"), QStringLiteral("08:10"),
                                    QStringLiteral("客户"), QStringLiteral("张三"), tel, QStringLiteral("1"),
                                    QStringLiteral("开会"), QStringLiteral("【】")}
                            .join(kSep);
    oldJournal(key, QStringLiteral("?"));
    oldMarks(key, QStringLiteral("[\"SLAVE\",\"记事短信\",7,5,\"2015-06-19\",\"08:10\",\"客户\",\"张三\",\"%1\",1,"
                                 "\"【】开会\",\"acct\",\"\",false]")
                      .arg(tel));
    upgrade();

    notes.lists[&pair.slave] = {NoteOccurrence(5, QDate(2015, 6, 19), QStringLiteral("08:10"), QStringLiteral("张三"),
                                               QStringLiteral("7"), tel, QStringLiteral("会议改到九点"))};
    {
        StationScope scope(pair.slave);
        SendJsDx(false);
    }
    EXPECT_EQ(rows(QStringLiteral("CS_jsdx"), QStringLiteral("strContent")), QStringList{QStringLiteral("开会")});
    request(QStringLiteral("会议改到九点"));  // by a slave of that version
    for (int pass = 0; pass < 2; ++pass) {
        StationScope scope(pair.master);
        ProcCsJsdx();
    }
    EXPECT_TRUE(gw.sends().isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("CS_jsdx"), QStringLiteral("Id")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("JsTxFlag"), QStringLiteral("SrId")).isEmpty());
    EXPECT_EQ(history(QStringLiteral("strTel, strStatus, strContent")),
              QStringList{tel + QStringLiteral("|发送结果未知|【】开会")});
}

// The step did not land at the start (here: journals it cannot read yet).
// SMS wait, the history and panel 3 say why, once per wait; a slave, whose
// master's file is of the earlier version, says so on its own panel 3 only:
// its notice is no SMS of the shared history, nor does it name a file of
// another machine. At a later try the step lands and the greetings go, the
// unknown one of that version's journal not.
TEST_F(EarlierRecordsTest, SmsWaitForAnUpgradeThatDidNotLandAndSaySo)
{
    earlierVersion();
    oldJournal(oldKey(int32_t(ids[0]), QStringLiteral("客0"), tel(0), 1, QStringLiteral("客0昨天的祝福")),
               QStringLiteral("u"));
    {
        StationScope scope(pair.master);
        QString cause;
        pair.master.gSchemaWait = UpgradeSchema(pair.master.gCnLocal, &cause) ? QString() : cause;
    }
    ASSERT_FALSE(pair.master.gSchemaWait.isEmpty());
    for (Station* s : {&pair.master, &pair.slave})
        for (int minute = 0; minute < 2; ++minute) {
            StationScope scope(*s);
            EXPECT_FALSE(DxSchemaReady());
        }
    EXPECT_EQ(history(QStringLiteral("strComputer, strType, strContent, intDxNum, strStatus, strFor")),
              (QStringList{QStringLiteral("MASTER||短信等待生日数据库升级后发送(") + pair.masterPath +
                           QStringLiteral(")|0|发送失败|升级未完成:早期版本的数据未能转换")}));
    EXPECT_EQ(panel3.last(), QStringLiteral("短信等待数据库升级:早期版本的数据未能转换,每分钟自动重试升级"));
    EXPECT_EQ(slavePanel3.last(),
              QStringLiteral("短信等待数据库升级:主站数据库尚未升级,主站运行本版本程序完成升级后自动恢复"));
    run(ProcSrDx);
    EXPECT_TRUE(gw.sends().isEmpty());

    SetSmsJournalUpgrade(&DxJournalUpgrade);
    for (Station* s : {&pair.master, &pair.slave}) {
        StationScope scope(*s);
        EXPECT_TRUE(DxSchemaReady());
    }
    SetSmsJournalUpgrade(nullptr);
    EXPECT_EQ(SchemaVersion(pair.master.gCnLocal), LatestSchemaVersion());
    EXPECT_EQ(panel3.last(), QStringLiteral("生日数据库升级完成,短信恢复发送"));
    run(ProcSrDx);
    EXPECT_EQ(gw.sends().size(), 4);
    EXPECT_TRUE(gw.sends().filter(tel(0)).isEmpty());
}

// The file held by another station, a write failing or the disk full, at the
// start and at each later try: panel 3 says why in words and nothing goes.
// The history's row of the wait goes into that same file: it is kept until
// it can be written, then written once, when the wait has ended if need be.
TEST_F(EarlierRecordsTest, SmsWaitWhileTheFileIsHeldOrCannotBeWritten)
{
    earlierVersion();
    Db other;
    ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
    struct Case {
        const char* name;
        std::function<void()> hold, release;
        QString cause;
    } const cases[] = {
        {"held", [&] { ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE"))); }, [&] { other.rollback(); },
         QStringLiteral("数据库文件正被其他站点占用")},
        {"write failing", [&] { DbFault::arm(pair.masterPath, false); }, [] { DbFault::disarm(); },
         QStringLiteral("数据库文件读写出错")},
        {"disk full", [&] { DbFault::armFull(pair.masterPath); }, [] { DbFault::disarm(); },
         QStringLiteral("磁盘已满,数据库文件无法写入")},
    };
    SetSmsJournalUpgrade(&DxJournalUpgrade);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM dxhistory"));
        ASSERT_TRUE(pair.master.gCnLocal.exec(QStringLiteral("ALTER TABLE DxSendJournal RENAME TO j5")));
        ASSERT_TRUE(pair.master.gCnLocal.exec(QStringLiteral("CREATE TABLE DxSendJournal (Id INTEGER PRIMARY KEY "
                                                             "AUTOINCREMENT, strKey TEXT NOT NULL, datFirst TEXT, "
                                                             "strParts TEXT)")));
        ASSERT_TRUE(pair.master.gCnLocal.exec(QStringLiteral("DROP TABLE j5")));
        ASSERT_TRUE(pair.master.gCnLocal.exec(QStringLiteral("UPDATE schema_version SET version = 4")));
        ASSERT_NO_FATAL_FAILURE(c.hold());
        StationScope scope(pair.master);
        pair.master.gCnLocal.setBusyTimeout(50);  // the start's own try
        QString cause;
        pair.master.gSchemaWait = UpgradeSchema(pair.master.gCnLocal, &cause) ? QString() : cause;
        for (int minute = 0; minute < 2; ++minute) {
            EXPECT_FALSE(DxSchemaReady());
            EXPECT_EQ(panel3.last(), QStringLiteral("短信等待数据库升级:") + c.cause + QStringLiteral(",每分钟自动重试升级"));
        }
        pair.master.gCnLocal.setBusyTimeout(50);
        ProcSrDx();
        EXPECT_TRUE(gw.sends().isEmpty());
        c.release();
        EXPECT_TRUE(history().isEmpty());

        // A greetings' wait for a held file told before is over too: the
        // upgrade's text shows as it is.
        {
            ComposersRun run;
            TellGreetingWait(QStringLiteral("[生日短信]暂未发送:数据库被其他站点占用"));
        }
        EXPECT_TRUE(DxSchemaReady());
        EXPECT_EQ(SchemaVersion(pair.master.gCnLocal), LatestSchemaVersion());
        EXPECT_EQ(panel3.last(), QStringLiteral("生日数据库升级完成,短信恢复发送"));
        EXPECT_TRUE(DxSchemaReady());
        EXPECT_EQ(history(QStringLiteral("strContent, intDxNum, strStatus, strFor")),
                  QStringList{QStringLiteral("短信等待生日数据库升级后发送(") + pair.master.gDbPath +
                              QStringLiteral(")|0|发送失败|升级未完成:") + c.cause});
    }
    SetSmsJournalUpgrade(nullptr);
}

// Slaves' requests of every kind wait with the master's file: the start's
// try of the step finds the file held by another station, the minute's try
// too; the station lets it go between two minutes, and more requests come
// meanwhile. No relay pass takes any until the next minute's try lands the
// step; then each goes once, with one balance query, and is booked, the
// greeting of unknown outcome that version left among them.
TEST_F(EarlierRecordsTest, RequestsThatCameDuringTheWaitGoOnceItEnds)
{
    earlierVersion();
    oldJournal(oldKey(int32_t(ids[0]), QStringLiteral("客0"), tel(0), 1, QStringLiteral("客0昨天的祝福")),
               QStringLiteral("u"));
    auto request = [&](const QString& kind, int32_t srId, const QString& flag) {
        StationScope scope(pair.slave);
        ASSERT_EQ(AddCsJsdxToMdb(pair.slave.gComputer, kind, QStringLiteral("客户"), QStringLiteral("客0"), tel(0), 1,
                                 kind + QStringLiteral("内容"), QString(), kind == QStringLiteral("记事短信") ? 5 : -1,
                                 srId, kind == QStringLiteral("记事短信") ? QDate(2015, 6, 19) : NoneDate(),
                                 kind == QStringLiteral("记事短信") ? QStringLiteral("08:10") : QString(), flag),
                  1);
    };
    for (const char* kind : {"群发短信", "积分短信", "储值短信"})
        request(QString::fromUtf8(kind), -1, QStringLiteral("0"));
    request(QStringLiteral("生日短信"), int32_t(ids[0]), DxByHandFlag());
    request(QStringLiteral("记事短信"), int32_t(ids[1]), QStringLiteral("0"));

    Db other;
    ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    SetSmsJournalUpgrade(&DxJournalUpgrade);
    StationScope scope(pair.master);
    auto passes = [] {
        for (int tick = 0; tick < 2; ++tick)
            ProcCsJsdx();
    };
    pair.master.gCnLocal.setBusyTimeout(50);  // the start's own try
    QString cause;
    pair.master.gSchemaWait = UpgradeSchema(pair.master.gCnLocal, &cause) ? QString() : cause;
    pair.master.gCnLocal.setBusyTimeout(kDbBusyTimeoutMs);
    ASSERT_EQ(pair.master.gSchemaWait, QStringLiteral("数据库文件正被其他站点占用"));
    passes();
    EXPECT_FALSE(DxSchemaReady());
    passes();
    other.rollback();
    request(QStringLiteral("群发短信"), -1, QStringLiteral("0"));
    passes();
    EXPECT_TRUE(gw.calls.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("CS_jsdx"), QStringLiteral("Id")).size(), 6);

    EXPECT_TRUE(DxSchemaReady());
    passes();
    SetSmsJournalUpgrade(nullptr);
    EXPECT_EQ(gw.sends().size(), 6);
    EXPECT_EQ(gw.calls.size(), 12);
    EXPECT_TRUE(rows(QStringLiteral("CS_jsdx"), QStringLiteral("Id")).isEmpty());
    EXPECT_EQ(history(QStringLiteral("strType, strStatus")),
              (QStringList{QStringLiteral("|发送失败"), QStringLiteral("群发短信|发送成功"),
                           QStringLiteral("积分短信|发送成功"), QStringLiteral("储值短信|发送成功"),
                           QStringLiteral("生日短信|发送成功"), QStringLiteral("记事短信|发送成功"),
                           QStringLiteral("群发短信|发送成功")}));
    EXPECT_EQ(flagOf(ids[0], QStringLiteral("DxSend")), QStringLiteral("1"));
    EXPECT_EQ(rows(QStringLiteral("JsTxFlag"), QStringLiteral("SrId")), QStringList{QString::number(ids[1])});
}

// That version's cards kept a note's sent mark and another's unknown outcome
// under the station's name cut to 20 characters, spelt as the station spells
// itself (a Linux host name in lower case), while the station table keeps
// names in capitals. The step reads both as the station's: on the upgrade day
// neither note goes again through the modems, the master's nor a slave's.
TEST_F(EarlierRecordsTest, NotesUnderAStationNameCutTo20GoNoMoreOnTheUpgradeDay)
{
    struct Case {
        const char* station;
        bool slave;
    } const cases[] = {
        {"FRONT-DESK-OF-THE-SHOP-NO-1", false},
        {"zhang-thinkpad-t480s-shop", false},
        {"li-desktop-front-room-2", true},
        {"Zhang-ThinkPad-T480s-Shop", false},
        {"Zhang-ThinkPad-T480s-Shop", true},
        {"zhang-thinkpad-t480s-Shop", true},
    };
    const QString tel = QStringLiteral("13900000007");
    const QDate day(2015, 6, 19);
    modem();
    pair.slave.gDxSetup.DxUserCom = pair.master.gDxSetup.DxUserCom;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        const QString station = QString::fromUtf8(c.station);
        const QString cut = station.left(20);
        Station& owner = c.slave ? pair.slave : pair.master;
        for (const char* table : {"JsTxFlag", "SjDxStack", "computers"})
            ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        earlierVersion();
        pair.master.gComputer = QStringLiteral("MASTER");
        pair.slave.gComputer = QStringLiteral("SLAVE");
        owner.gComputer = station;
        ExecOn(pair.masterPath, QStringLiteral("INSERT INTO computers (name) VALUES (?)"), {station.toUpper()});
        ExecOn(pair.masterPath,
               QStringLiteral("INSERT INTO JsTxFlag (strComputer, JsId, StartDate, Time, SrId) "
                              "VALUES (?, 5, '2015-06-19', '08:10', 7)"),
               {cut});
        oldJournal(QStringList{QStringLiteral("SjDxStack"), QStringLiteral("7"), QStringLiteral("6"), cut,
                               QStringLiteral("记事短信"), QStringLiteral("2015-06-19"), QStringLiteral("08:10"),
                               QStringLiteral("客户"), QStringLiteral("张三"), tel, QStringLiteral("开会"), QString()}
                       .join(kSep),
                   QStringLiteral("u"));
        upgrade();
        notes.lists.clear();
        notes.lists[&owner] = {
            NoteOccurrence(5, day, QStringLiteral("08:10"), QStringLiteral("张三"), QStringLiteral("7"), tel,
                           QStringLiteral("开会")),
            NoteOccurrence(6, day, QStringLiteral("08:10"), QStringLiteral("张三"), QStringLiteral("7"), tel,
                           QStringLiteral("开会")),
            NoteOccurrence(8, day, QStringLiteral("08:10"), QStringLiteral("张三"), QStringLiteral("7"), tel,
                           QStringLiteral("新的记事"))};
        {
            StationScope scope(owner);
            SendJsDx(!c.slave);
        }
        EXPECT_EQ(queue(QStringLiteral("CzDxId, strComputer")), QStringList{QStringLiteral("8|") + station});
    }
}
