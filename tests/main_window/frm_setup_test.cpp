/*
 * Runs the settings dialog against a real temporary database and fake services, checking both what
 * the controls show and what reaches the tables. A test prepares the database, g().gSetup or the
 * fakes first, then calls open(), drives widgets by object name and reads results through
 * stored(), the status text or the recorded prompts. Most settings wait for OK, while the
 * department and salutation lists, autostart and the shortcut act on the click and survive Cancel.
 * A test that opens the dialog twice deletes the first one itself.
 */
#include "main_window/frmSetup.h"

#include "main_window/main_logic.h"
#include "ui/controls.h"

#include "core/lunar.h"
#include "core/settings.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "fakes/fake_main_port.h"
#include "fakes/fake_services.h"
#include "fakes/recording_neighbours.h"
#include "support/station_pair.h"
#include "support/test_db.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// Owns one station named SHOP-1 on a new database and at most one dialog at a time. The dialog
// pointer w stays null until open() is called, so a test may change stored or in-memory settings
// before the dialog loads them.
class FrmSetupTest : public testing::Test {
protected:
    void SetUp() override
    {
        InitNlInfo();
        path = folder.newDb();
        OpenStation(g(), path, QStringLiteral("SHOP-1"));
        // A fatal failure here keeps the test body from running, since the dialogs need the tab
        // types loaded.
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the dialog goes while the logic and
        // port it was given still exist. Deleting null is harmless for a test that never opened
        // one.
        delete w;
        DbFault::disarm();
    }
    // Overwrites w without deleting the previous dialog, so a test that reopens must delete w
    // first.
    FrmSetup& open()
    {
        w = new FrmSetup(nullptr, logic, port);
        return *w;
    }
    template <class T>
    T* c(const char* name) const
    {
        T* found = w->findChild<T*>(QString::fromLatin1(name));
        // ASSERT_NE cannot be used in a function that returns a value, so a wrong name is recorded
        // here and null is still returned. Callers dereference the result at once, so the name and
        // the type must both match an existing child.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Qt ignores click() on a disabled button, so a click that changes nothing may mean the button
    // was disabled.
    void click(const char* name) { c<QPushButton>(name)->click(); }
    // Reads from the database file at path, not from g().gSetup, and so shows what was really
    // saved. The column text goes into the SELECT as it stands, so it can be an expression:
    // stored("count(*)", "tsclass") runs SELECT count(*) FROM tsclass. Numbers come back as text.
    QString stored(const char* column, const char* table = "tishidata") const
    {
        return ValueOn(path, QStringLiteral("SELECT %1 FROM %2").arg(QString::fromUtf8(column), QString::fromUtf8(table)))
            .toString();
    }

    TestFolder folder;
    QString path;
    RecordingNeighbours neighbours;
    // Must be declared before logic, which is constructed with a reference to it; members are
    // built in declaration order and destroyed in reverse.
    FakeMainPort port;
    MainLogic logic{port};
    FrmSetup* w = nullptr;
};

TEST_F(FrmSetupTest, TheLoadShowsEveryFrameAndTheStoredSettings)
{
    // Set before open(), because the dialog picks up the autostart state while loading.
    fakes().autostart.on = true;
    FrmSetup& f = open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("设置"));
    EXPECT_EQ(f.size(), QSize(tw(15255), tw(10110)));
    QStringList frames;
    for (QGroupBox* b : f.findChildren<QGroupBox*>())
        frames << b->title();
    // The titles are looked up in any order. The last one carries the station name that SetUp
    // passed to OpenStation.
    for (const char* t : {"运行方式", "模块选择", "节日提醒", "部门/类型", "称谓", "会员卡积分规则", "自动备份",
                          "角色[站点名称:SHOP-1]"})
        EXPECT_TRUE(frames.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(c<QCheckBox>("chkRun")->isChecked());
    // The box only displays the state; cmdRun changes it, and its caption names the action that
    // the next click performs.
    EXPECT_FALSE(c<QCheckBox>("chkRun")->isEnabled());
    EXPECT_EQ(c<QPushButton>("cmdRun")->text(), QStringLiteral("关闭自动运行"));
    EXPECT_EQ(c<QComboBox>("cboQpTime")->count(), 10);
    EXPECT_EQ(c<QComboBox>("cboQpTime")->currentText(), QStringLiteral("9:00"));
    EXPECT_EQ(c<QComboBox>("cboFdTxTime")->currentText(), QStringLiteral("15分钟"));
    EXPECT_EQ(c<QComboBox>("cboNums")->currentText(), QStringLiteral("3"));
    EXPECT_EQ(c<QComboBox>("cboInitType")->currentText(), QStringLiteral("客户"));
    EXPECT_EQ(c<QListWidget>("lstJiaQi")->count(), 16);
    EXPECT_EQ(c<QListWidget>("lstJiaQi")->item(15)->text(), QStringLiteral("圣诞节"));
    EXPECT_TRUE(c<QRadioButton>("optC_S_0")->isChecked());
    // isHidden() reports an explicit hide, so it works on a window that was not shown, where
    // isVisible() would be false for every child.
    EXPECT_TRUE(c<QLineEdit>("txtServer")->isHidden());
    EXPECT_FALSE(c<QCheckBox>("chkMusic")->isChecked());
    EXPECT_TRUE(c<QLineEdit>("txtMcFile")->isHidden());
    EXPECT_EQ(c<QTabBar>("TabStrip1")->tabText(6), QStringLiteral("朋友"));
    EXPECT_EQ(c<QListWidget>("lstChenhu")->count(), 2);
    EXPECT_EQ(c<QLineEdit>("txt100Days")->text(), QStringLiteral("100"));
    EXPECT_EQ(c<QLineEdit>("txtTc")->text(), QStringLiteral("5"));
    // The flag is set while the dialog is open and must be cleared on closing, also through
    // Cancel.
    EXPECT_TRUE(g().gSetupOpen);
    f.reject();
    EXPECT_FALSE(g().gSetupOpen);
}

TEST_F(FrmSetupTest, TheTickerBoxesCannotBeClearedAndTheOthersShowTheirRows)
{
    open();
    for (const char* name : {"chkFudong", "chkFdInit", "chkFdTx"}) {
        // Checked first so that the click is an attempt to clear it. On an unchecked box the click
        // would merely check it, and the next expectation would prove nothing.
        c<QCheckBox>(name)->setChecked(true);
        c<QCheckBox>(name)->click();
        EXPECT_TRUE(c<QCheckBox>(name)->isChecked()) << name;
    }
    c<QCheckBox>("chkQipao")->click();
    EXPECT_TRUE(c<QComboBox>("cboQpTime")->isHidden());
    c<QCheckBox>("chkMusic")->click();
    EXPECT_FALSE(c<QLineEdit>("txtMcFile")->isHidden());

    c<QCheckBox>("chkAutoBkupRz")->click();
    // Ticking the box proposes a default file in the data directory, and clearing it empties the
    // path again and disables the button.
    EXPECT_EQ(c<QLineEdit>("txtAutoBkupRz")->text(), g().dataDir() + QStringLiteral("日志自动备份.txt"));
    EXPECT_TRUE(c<QPushButton>("cmdAutoBkupRz")->isEnabled());
    c<QCheckBox>("chkAutoBkupRz")->click();
    EXPECT_TRUE(c<QLineEdit>("txtAutoBkupRz")->text().isEmpty());
    EXPECT_FALSE(c<QPushButton>("cmdAutoBkupRz")->isEnabled());
}

TEST_F(FrmSetupTest, OkSavesTheControlsAndClosesCancelKeepsNothing)
{
    open();
    c<QCheckBox>("chkManyue")->setChecked(false);
    c<QComboBox>("cboNums")->setCurrentIndex(6);
    c<QListWidget>("lstJiaQi")->item(0)->setCheckState(Qt::Unchecked);
    w->reject();
    // The value before the edits is still in the table, so Cancel wrote nothing.
    EXPECT_EQ(stored("intManyue"), QStringLiteral("1"));
    delete w;

    open();
    c<QCheckBox>("chkManyue")->setChecked(false);
    c<QComboBox>("cboNums")->setCurrentIndex(6);
    c<QComboBox>("cboStartBirth")->setCurrentIndex(2);
    c<QListWidget>("lstJiaQi")->item(0)->setCheckState(Qt::Unchecked);
    click("cmdOK");
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(stored("intManyue"), QStringLiteral("0"));
    // The list position is the number itself here: index 6 is stored as 6.
    EXPECT_EQ(stored("intNums"), QStringLiteral("6"));
    // Unchecking the first holiday in the list clears its own column, intCj.
    EXPECT_EQ(stored("intCj"), QStringLiteral("0"));
    EXPECT_EQ(stored("intStartBirth"), QStringLiteral("2"));
    // OK must update the in-memory settings together with the table, or the running program would
    // go on with the old value.
    EXPECT_EQ(g().gSetup.intNums, 6);
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
}

// OK with nothing touched writes no byte of the settings rows, whatever
// forms they hold (an imported file may bring any of these).
TEST_F(FrmSetupTest, AnUntouchedOkChangesNoByteOfTheSettingsRows)
{
    // These forms differ from what the controls would write back, for example '09:00' against the
    // list entry "9:00", or a category that does not exist. Saving from the controls without
    // checking for changes would alter them.
    ExecOn(path, QStringLiteral("UPDATE tishidata SET strQpTime = '09:00', strFdTxTime = ' 半小时', "
                                "strInitType = '无此类别', intAutoBkupJs = 1, strAutoBkupJs = '', intMusic = 1, "
                                "strMcFile = '', strMcFile1 = ' a.mp3 ', intNums = 9"));
    // Uneven spacing, descending points and a last 500 without a gift: rebuilding this text from
    // parsed rows would not reproduce it.
    ExecOn(path, QStringLiteral("UPDATE JfRule SET strJfLw = '300 毛巾 100 杯子  500'"));
    // The rows were edited directly in the file, so the settings are read again before the dialog
    // opens on them.
    ASSERT_TRUE(GetSetupFromMdb());
    // Joins the cells of the first row into one string, with a marker for NULL so that a change
    // from NULL to an empty text is noticed too.
    const auto rowOf = [this](const char* table) {
        Db db;
        EXPECT_TRUE(db.open(path, DbDefaultKey()));
        Query q(db, QStringLiteral("SELECT * FROM ") + QLatin1String(table));
        QStringList cells;
        if (q.next())
            for (int i = 0; i < q.columnCount(); ++i)
                cells << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        return cells.join(QLatin1Char('|'));
    };
    const QString settings = rowOf("tishidata"), rule = rowOf("JfRule");
    // An UPDATE that stores identical values would pass the row comparison, but SQLite still fires
    // the trigger for it. The trigger aborts the statement, so such a needless write fails as
    // well.
    ExecOn(path, QStringLiteral("CREATE TRIGGER t1 AFTER UPDATE ON tishidata BEGIN SELECT RAISE(ABORT, 'written'); END"));
    ExecOn(path, QStringLiteral("CREATE TRIGGER t2 AFTER UPDATE ON JfRule BEGIN SELECT RAISE(ABORT, 'written'); END"));

    open();
    click("cmdOK");
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(rowOf("tishidata"), settings);
    EXPECT_EQ(rowOf("JfRule"), rule);
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());

    // Touching one control writes the settings again.
    delete w;
    // Only the trigger on tishidata goes; t2 stays, so an update of JfRule would still abort.
    ExecOn(path, QStringLiteral("DROP TRIGGER t1"));
    open();
    c<QComboBox>("cboNums")->setCurrentIndex(2);
    click("cmdOK");
    EXPECT_EQ(stored("intNums"), QStringLiteral("2"));
}

TEST_F(FrmSetupTest, ChoosingAMasterChecksTheFileAndOkConnects)
{
    const QString master = folder.newDb(QStringLiteral("m"));
    const QString notMaster = folder.newDb(QStringLiteral("c"));
    // A database whose own role is 'C' is itself a slave and must be refused as a master.
    ExecOn(notMaster, QStringLiteral("UPDATE tishidata SET strC_S='C'"));
    open();
    c<QRadioButton>("optC_S_1")->click();
    EXPECT_FALSE(c<QLineEdit>("txtServer")->isHidden());

    fakes().fileDialogs.answers = {notMaster};
    click("cmdServer");
    // Fatal on purpose, since the following lines index calls[0]. The refusal appears both as a
    // prompt and in the status text, and the path box stays empty.
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("设置"));
    EXPECT_EQ(w->statusText(), fakes().prompter.calls[0].text);
    EXPECT_TRUE(c<QLineEdit>("txtServer")->text().isEmpty());
    EXPECT_EQ(fakes().fileDialogs.calls.last().title, QStringLiteral("主站共享生日数据库(natus5.db)"));

    // OK without a master asks for one.
    fakes().prompter.reset();
    click("cmdOK");
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, QStringLiteral("从站角色时,必须指定主站共享生日数据库(natus5.db)!"));

    fakes().prompter.reset();
    fakes().fileDialogs.answers = {master};
    click("cmdServer");
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    EXPECT_EQ(c<QLineEdit>("txtServer")->text(), master);
    EXPECT_EQ(w->statusText(), QStringLiteral("主站共享生日数据库(natus5.db)指定正确,还需点\"确定\"才生效! "));

    // The answer has to be queued before the click, because OK asks for confirmation while it
    // runs.
    fakes().prompter.answers = {MsgYes};
    click("cmdOK");
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_TRUE(g().gOnLine);
    EXPECT_EQ(stored("strC_S"), QStringLiteral("C"));

    // Back to master: the path box empties and hides.
    delete w;
    open();
    EXPECT_EQ(c<QLineEdit>("txtServer")->text(), master);
    c<QRadioButton>("optC_S_0")->click();
    EXPECT_TRUE(c<QLineEdit>("txtServer")->text().isEmpty());
    click("cmdOK");
    EXPECT_FALSE(g().gOnLine);
    // Concatenation checks two columns in one read: the result is exactly "S" only if the role is
    // 'S' and the server path is an empty text.
    EXPECT_EQ(stored("strC_S || strServer"), QStringLiteral("S"));
}

TEST_F(FrmSetupTest, MusicIsTriedOnlyWithAFileAndStopsWithTheWindow)
{
    // Turned on in memory before open(), so the music controls start out active with no file
    // chosen yet.
    g().gSetup.intMusic = 1;
    open();
    click("cmdPlay");
    EXPECT_TRUE(fakes().music.played.isEmpty());
    fakes().fileDialogs.answers = {QStringLiteral("/m/生日快乐.mp3")};
    click("cmdMc");
    EXPECT_EQ(fakes().fileDialogs.calls.last().title, QStringLiteral("音乐文件指定"));
    EXPECT_EQ(c<QLineEdit>("txtMcFile")->text(), QStringLiteral("/m/生日快乐.mp3"));
    click("cmdPlay");
    EXPECT_EQ(fakes().music.played, QStringList{QStringLiteral("/m/生日快乐.mp3")});
    w->reject();
    // Closing the dialog must stop a trial playback, as its buttons are gone afterwards.
    EXPECT_FALSE(fakes().music.playing);

    // A path longer than the setting holds is refused, never cut.
    delete w;
    open();
    // 1 + 120 + 4 = 125 characters, above the limit of 100 given in the message.
    fakes().fileDialogs.answers = {QStringLiteral("/") + QString(120, QLatin1Char('m')) + QStringLiteral(".mp3")};
    click("cmdMc1");
    EXPECT_TRUE(c<QLineEdit>("txtMcFile1")->text().isEmpty());
    EXPECT_EQ(w->statusText(), QStringLiteral("所选文件的路径超过100个字符,请选择路径较短的文件!"));
}

TEST_F(FrmSetupTest, ADatabaseFileIsNeverTakenAsABackupTarget)
{
    g().gSetup.intAutoBkup = 1;
    open();
    // Kept for comparison, because a refused choice must leave the earlier target in place instead
    // of emptying the box.
    const QString before = c<QLineEdit>("txtAutoBkup")->text();
    fakes().fileDialogs.answers = {g().gDbPath};
    click("cmdAutoBkup");
    EXPECT_EQ(c<QLineEdit>("txtAutoBkup")->text(), before);
    EXPECT_EQ(w->statusText(), QStringLiteral("备份目标文件不能是生日数据库文件或程序保存在它旁边的文件(natus5.db、natus5_bak.db、natus5.db-journal、natus5_dxmarks.db、natus5.ini等)!"));
}

TEST_F(FrmSetupTest, AutostartAndShortcutButtonsActAtOnce)
{
    open();
    // Takes effect without OK: the fake service is already on when the next line looks.
    click("cmdRun");
    EXPECT_TRUE(fakes().autostart.on);
    EXPECT_TRUE(c<QCheckBox>("chkRun")->isChecked());
    EXPECT_EQ(c<QPushButton>("cmdRun")->text(), QStringLiteral("关闭自动运行"));
    // The second click tries to switch autostart off and fails, so the box must keep showing the
    // state that really holds, which is still on.
    fakes().autostart.fails = true;
    click("cmdRun");
    EXPECT_TRUE(c<QCheckBox>("chkRun")->isChecked());
    EXPECT_TRUE(w->statusText().startsWith(QStringLiteral("关闭自动运行设置失败")));

    click("cmdLnk");
    EXPECT_EQ(w->statusText(), QStringLiteral("云雀生日提醒v5.2的快捷方式创建成功!"));
    w->reject();
    EXPECT_TRUE(fakes().autostart.on);  // not undone by Cancel
}

TEST_F(FrmSetupTest, DepartmentsAndSalutationsAreWrittenPerClick)
{
    open();
    // The selected tab decides which department list receives the entry; tab 1 belongs to
    // lstTsBm_1.
    c<QTabBar>("TabStrip1")->setCurrentIndex(1);
    // Spaces and tabs are removed inside the text as well as at the ends, as soon as the box
    // changes.
    c<QLineEdit>("txtTsBm")->setText(QStringLiteral(" 销 售\t部 "));
    EXPECT_EQ(c<QLineEdit>("txtTsBm")->text(), QStringLiteral("销售部"));
    click("cmdTsBmAdd");
    EXPECT_EQ(stored("group_concat(Class)", "tsclass"), QStringLiteral("销售部"));
    EXPECT_EQ(c<QListWidget>("lstTsBm_1")->count(), 1);
    EXPECT_TRUE(c<QLineEdit>("txtTsBm")->text().isEmpty());

    // Enter in the box adds, and leaves the window open.
    w->show();
    // The same name again: the duplicate message below proves that Enter really ran the add step
    // and was not just swallowed.
    c<QLineEdit>("txtTsBm")->setText(QStringLiteral("销售部"));
    c<QLineEdit>("txtTsBm")->setFocus();
    // QDialog answers an unhandled Enter by clicking its default button, which could close the
    // window, so the box has to handle the key itself.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(c<QLineEdit>("txtTsBm"), &press);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->statusText(), QStringLiteral("部门/类型重复或数据共享冲突导致部门/类型添加失败!"));

    c<QListWidget>("lstTsBm_1")->setCurrentRow(0);
    EXPECT_TRUE(c<QPushButton>("cmdTsBmDel")->isEnabled());
    click("cmdTsBmDel");
    EXPECT_EQ(stored("count(*)", "tsclass"), QStringLiteral("0"));

    // Nothing remains once commas and spaces are stripped, so there is nothing to add.
    c<QLineEdit>("txtChenhu")->setText(QStringLiteral(" , ,"));
    EXPECT_FALSE(c<QPushButton>("cmdChenhuAdd")->isEnabled());
    c<QLineEdit>("txtChenhu")->setText(QStringLiteral("老,师"));
    click("cmdChenhuAdd");
    // The comma typed inside the new entry is gone, and the entry follows the two that a new
    // database already holds.
    EXPECT_EQ(stored("group_concat(Name)", "Chenhu"), QStringLiteral("先生,女士,老师"));
    w->reject();  // Cancel keeps the lists
    EXPECT_EQ(stored("count(*)", "Chenhu"), QStringLiteral("3"));
}

TEST_F(FrmSetupTest, GiftRowsSortByPointsAndTheRuleIsSavedOnOk)
{
    open();
    // Submits one gift row through the controls, in the order a user would: points, gift, then the
    // add button.
    auto add = [this](const char* points, const char* gift) {
        c<QLineEdit>("txtJf")->setText(QString::fromUtf8(points));
        c<QLineEdit>("txtLw")->setText(QString::fromUtf8(gift));
        click("cmdJfLwAdd");
    };
    // Points must not start with a zero, which rules out both zero itself and padded numbers.
    for (const char* bad : {"0", "012"}) {
        c<QLineEdit>("txtJf")->setText(QString::fromUtf8(bad));
        c<QLineEdit>("txtLw")->setText(QStringLiteral("杯子"));
        EXPECT_FALSE(c<QPushButton>("cmdJfLwAdd")->isEnabled()) << bad;
    }
    c<QLineEdit>("txtJf")->setText(QStringLiteral("123456789"));
    EXPECT_EQ(c<QLineEdit>("txtJf")->text(), QStringLiteral("12345678"));  // a ninth digit cannot be typed
    add("500", "包");
    // The comma and the space are dropped from the gift name. The saved rule separates points and
    // gifts by spaces, so a space inside a name would split it.
    add("20", "笔, 子");
    add("100", "杯子");
    // Points are unique: the second 100 is refused and the first gift stays, leaving three rows.
    add("100", "碗");
    EXPECT_EQ(w->statusText(), QStringLiteral("该兑换礼物的积分已经存在！"));
    EXPECT_EQ(c<QTreeWidget>("ListView1")->topLevelItemCount(), 3);

    c<QLineEdit>("txtTc")->setText(QStringLiteral("0"));
    click("cmdOK");
    EXPECT_EQ(w->statusText(), QStringLiteral(" 介绍提成比例必须是[1-99]之间的整数！"));
    // The share is checked before anything is saved, so a value outside 1 to 99 also holds back
    // the valid gift rows.
    EXPECT_EQ(stored("strJfLw", "JfRule"), QString());

    c<QLineEdit>("txtTc")->setText(QStringLiteral("10"));
    click("cmdOK");
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // Rows entered as 500, 20, 100 are saved as 20, 100, 500. The order is numeric; as text, "100"
    // would come before "20".
    EXPECT_EQ(stored("strJfLw || '|' || intTc", "JfRule"), QStringLiteral("20 笔子 100 杯子 500 包|10"));

    delete w;
    open();
    EXPECT_EQ(c<QTreeWidget>("ListView1")->topLevelItemCount(), 3);
    EXPECT_TRUE(c<QPushButton>("cmdJfLwDel")->isEnabled());
}

TEST_F(FrmSetupTest, AnOfflineSlaveMayOnlyLookAtTheLists)
{
    // The role is set in memory and no master is connected before the dialog opens, which makes
    // this station an offline slave.
    g().gSetup.strC_S = "C";
    g().gSetup.strServer = "/gone/natus5.db";
    // Switched on so that the unchecked box below shows the slave role overriding the setting.
    g().gSetup.intAutoBkup = 1;
    FrmSetup& f = open();
    EXPECT_EQ(f.statusText(), QStringLiteral("离线从站不能也无必要编辑本地的部门/类型,称谓和积分规则!"));
    for (const char* name : {"TabStrip1", "lstTsBm_0", "txtTsBm", "txtChenhu", "lstChenhu", "txt100Days", "txtTc",
                             "txtJf", "txtLw", "ListView1", "cmdJfLwAdd", "cmdChenhuAdd"})
        EXPECT_FALSE(f.findChild<QWidget*>(QString::fromLatin1(name))->isEnabled()) << name;
    // A slave keeps no contact backup of its own.
    EXPECT_FALSE(c<QCheckBox>("chkAutoBkup")->isChecked());
    EXPECT_FALSE(c<QCheckBox>("chkAutoBkup")->isEnabled());
    EXPECT_TRUE(c<QRadioButton>("optC_S_1")->isChecked());
}

// A list read over a damaged table: disabled, and the status says the
// database is damaged.
TEST_F(FrmSetupTest, ADamagedListTableIsToldAsDamage)
{
    const struct {
        const char* table;
        const char* failed;
        const char* box;  // disabled with its frame
    } cases[] = {{"Chenhu", "称谓读取失败", "txtChenhu"}, {"JfRule", "积分规则读取失败", "txt100Days"}};
    // The loop variable hides the fixture's c<T>() helper, which is why the lookup below is
    // written with this->.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        delete w;
        // The ASSERT below can leave the test before open() assigns a new dialog, and TearDown
        // would then delete the old pointer a second time.
        w = nullptr;
        // The station moves to another database each round, so path has to follow it.
        path = OpenDamaged(g(), folder, QString::fromLatin1(c.table), QStringLiteral("SHOP-1"));
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        FrmSetup& f = open();
        EXPECT_EQ(f.statusText(), DamageText(QString::fromUtf8(c.failed)));
        EXPECT_FALSE(this->c<QLineEdit>(c.box)->isEnabled());
    }
}

TEST_F(FrmSetupTest, AnUnreadableListIsDisabledWithItsMessage)
{
    // A missing table is reported as a network or sharing problem, unlike the damage text in the
    // test above.
    ExecOn(path, QStringLiteral("DROP TABLE Chenhu"));
    FrmSetup& f = open();
    EXPECT_EQ(f.statusText(), QStringLiteral("网络故障或共享冲突,提取称谓出错!"));
    EXPECT_FALSE(c<QLineEdit>("txtChenhu")->isEnabled());
    // One unreadable list must not lock the others, so departments can still be edited.
    EXPECT_TRUE(c<QLineEdit>("txtTsBm")->isEnabled());
}

}  // namespace
