#include "main_window/frmGet.h"
#include "main_window/frmGet_start.h"

#include "core/lunar.h"
#include "core/startup.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "fakes/recording_neighbours.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "ui/forms.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes over the middle of the first page of `table`, which then fails its
// authentication code.
void damageRootPage(const QString& db, const QString& table)
{
    const int page = ValueOn(db, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {table}).toInt();
    const int pageSize = ValueOn(db, QStringLiteral("PRAGMA page_size")).toInt();
    ASSERT_GT(page, 1);
    QFile f(db);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize + pageSize / 4));
    ASSERT_EQ(f.write(QByteArray(pageSize / 2, 'x')), pageSize / 2);
}

class StartTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        InitNlInfo();
        fakes().system.dir = folder.root();
        fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, 30)));
    }
    void TearDown() override
    {
        main.reset();
        for (const QString& name : forms().loadedNames())
            forms().unload(name);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FrmGet& start()
    {
        main = StartToMainWindow(QString(), 0);
        EXPECT_TRUE(main);
        return *static_cast<FrmGet*>(main.get());
    }

    TestFolder folder;
    RecordingNeighbours n;
    std::unique_ptr<QWidget> main;
};

// The forms of address are read only by the windows that offer them, never
// by the start. A damaged page there leaves the start as it is, but the
// backup of the last sound start must stay, and the user learns why it no
// longer follows the database.
TEST_P(StartTest, ADamagedPageKeepsTheBackupAndIsToldOnPanelOne)
{
    const bool damaged = GetParam();
    const QString db = folder.path(QStringLiteral("natus5.db"));
    const QString bak = folder.path(QStringLiteral("natus5_bak.db"));
    MakeTestDb(db);
    AddContactOn(db, TestContact(QStringLiteral("甲")));
    g().gDbPath = db;
    ASSERT_TRUE(CompactBkupMdb());
    const QByteArray before = fileBytes(bak);
    AddContactOn(db, TestContact(QStringLiteral("乙")));
    if (damaged)
        damageRootPage(db, QStringLiteral("Chenhu"));

    FrmGet& f = start();
    ASSERT_TRUE(main);
    EXPECT_EQ(g().gBirth.size(), 2u);
    const QString warning = QStringLiteral(
        "严重警告:生日数据库文件natus5.db校验出错(可能已损坏)，备份文件natus5_bak.db未更新，保留了上次的备份!");
    EXPECT_EQ(f.panelText(1), damaged ? warning : QString());
    // The start's contact backup, written after the window, leaves it there.
    f.TimerStartBkup_Timer();
    EXPECT_EQ(f.panelText(1), damaged ? warning : QStringLiteral("生日自动备份完毕!"));

    EXPECT_EQ(fileBytes(bak) == before, damaged);
    EXPECT_EQ(ValueOn(bak, QStringLiteral("SELECT count(*) FROM birthday")).toInt(), damaged ? 1 : 2);
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("natus5_tmp.db"))));
}

INSTANTIATE_TEST_SUITE_P(File, StartTest, testing::Bool(), [](const testing::TestParamInfo<bool>& i) {
    return std::string(i.param ? "Damaged" : "Sound");
});

}  // namespace
