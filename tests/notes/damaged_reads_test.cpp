// Reads of the notes, their categories and the work log that fail on a
// damaged page of the database say so; another failure keeps its own text.
#include "notes_db.h"

#include "core/lunar.h"
#include "fakes/fake_services.h"
#include "notes/frmTxLeiBie.h"
#include "notes/js_file_io.h"
#include "notes/rz_file_io.h"
#include "notes/rz_store.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace {

class DamagedNotesReads : public NotesDb {
protected:
    void SetUp() override
    {
        InitNlInfo();
        fakes().clock.set(QDateTime(D("2024-05-03"), QTime(10, 0)));
    }
    // A new file with a category, a note and a work log, with `table`
    // damaged or dropped (a failure of another kind).
    void spoil(const char* table, bool damage)
    {
        g().gCnLocal.close();
        g().gStandingWarning.clear();
        path = folder.newDb(QString::number(++files_));
        OpenStation(g(), path);
        AddJsLeiBieToMdb(QStringLiteral("工作"));
        addNote(QStringLiteral("例会"), "单次", "2024-05-03", "2024-05-03", 0, 0);
        ASSERT_GT(AddRzToMdb(D("2024-05-03"), QStringLiteral("拜访")), 0);
        g().gCnLocal.close();
        if (damage)
            DamageRootPage(path, QString::fromLatin1(table));
        else
            ExecOn(path, QStringLiteral("DROP TABLE ") + QLatin1String(table));
        OpenStation(g(), path);
    }

private:
    int files_ = 0;
};

// The last text `run` tells.
QString lastSaid(const std::function<void(const TextSink&)>& run)
{
    QStringList said;
    run([&said](const QString& t) { said << t; });
    return said.value(said.size() - 1);
}

struct ReadCase {
    const char* what;
    const char* table;
    const char* failed;     // what the warning names
    const char* otherwise;  // the text of a failure of another kind
    std::function<QString(const QString& out)> run;
};

TEST_F(DamagedNotesReads, DamageIsToldAndOtherFailuresKeepTheirText)
{
    const ReadCase cases[] = {
        {"note categories", "JsTxLeiBie", "记事类别读取失败", "提取记事类别出错!",
         [](const QString&) {
             QStringList l;
             EXPECT_FALSE(ReadJsLeiBie(l));
             return JsLeiBieReadFailure();
         }},
        {"note export", "JsTx", "记事提醒读取失败", "共享冲突,记事提醒导出到%1失败!",
         [](const QString& out) {
             return lastSaid([&](const TextSink& s) { EXPECT_FALSE(OutJsToTxt(false, 0, s, out)); });
         }},
        {"note backup", "JsTx", "记事提醒读取失败", "共享冲突,记事提醒自动备份到%1失败!",
         [](const QString& out) {
             return lastSaid([&](const TextSink& s) { EXPECT_FALSE(OutJsToTxt(true, 0, s, out)); });
         }},
        {"work-log export", "Gzrz", "工作日志读取失败", "共享冲突,工作日志导出到%1失败!",
         [](const QString& out) {
             return lastSaid(
                 [&](const TextSink& s) { EXPECT_FALSE(OutRzToTxt(false, false, false, false, {}, {}, s, out)); });
         }},
    };
    for (const bool damage : {true, false}) {
        for (const ReadCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (damage ? ", damaged" : ", dropped"));
            ASSERT_NO_FATAL_FAILURE(spoil(c.table, damage));
            const QString out = folder.path(QStringLiteral("out.txt"));
            const QString told = c.run(out);
            if (damage) {
                EXPECT_EQ(told, QStringLiteral("严重警告:数据库已损坏,") + QString::fromUtf8(c.failed) + QLatin1Char('!'));
                EXPECT_EQ(g().gStandingWarning, told);
            } else {
                EXPECT_EQ(told, QString::fromUtf8(c.otherwise).arg(out));
                EXPECT_TRUE(g().gStandingWarning.isEmpty());
            }
        }
    }
}

// The category window opened over a damaged category table says so on its
// status bar, and so does a category it fails to add.
TEST_F(DamagedNotesReads, TheCategoryWindowSaysTheDatabaseIsDamaged)
{
    ASSERT_NO_FATAL_FAILURE(spoil("JsTxLeiBie", true));
    FrmTxLeiBie w;
    EXPECT_EQ(w.status(), QStringLiteral("严重警告:数据库已损坏,记事类别读取失败!"));
    w.findChild<QLineEdit*>(QStringLiteral("txtLeiBie"))->setText(QStringLiteral("家庭"));
    w.findChild<QPushButton*>(QStringLiteral("cmdLeiBieAdd"))->click();
    EXPECT_EQ(w.status(), QStringLiteral("严重警告:数据库已损坏,记事类别添加失败!"));
}

// The narrow category window shows the warning whole, in the program's font,
// the backup's name included.
TEST_F(DamagedNotesReads, TheCategoryWindowShowsTheWarningWhole)
{
    ASSERT_NO_FATAL_FAILURE(spoil("JsTxLeiBie", true));
    MakeTestDb(QFileInfo(path).absolutePath() + QStringLiteral("/natus5_bak.db"));
    const QFont before = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    {
        FrmTxLeiBie w;
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.status(), QStringLiteral("严重警告:数据库已损坏,记事类别读取失败!完好的备份在natus5_bak.db"));
        const auto* panel = w.findChild<QLabel*>(QStringLiteral("Panel1"));
        ASSERT_NE(panel, nullptr);
        const QRect room = panel->contentsRect();
        const QRect needed = panel->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap,
                                                               panel->text());
        EXPECT_LE(needed.width(), room.width());
        EXPECT_LE(needed.height(), room.height());
    }
    QApplication::setFont(before);
}

}  // namespace
