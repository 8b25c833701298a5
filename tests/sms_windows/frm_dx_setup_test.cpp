// The SMS settings window offscreen: what it shows, its OK command, the
// placeholders, the holiday pickers, the growth list and the channel states.
#include "sms_windows/frmCzDx.h"
#include "sms_windows/frmDxSetup.h"
#include "sms_windows/frmSmsWindows.h"
#include "sms_windows/detection.h"
#include "sms_window_fixture.h"

#include "core/cz_dx.h"
#include "core/database.h"
#include "core/dx_setup.h"
#include "core/tab_type.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// intManyue is set to 1 because at 0 the window switches off Frame4 and Frame7, as the growth list
// test shows. The captions 类1 to 类8 sit at indexes 1 to 8, while the template boxes count from 0,
// so box 2 belongs to 类3.
class FrmDxSetupTest : public SmsWindowTest<FrmDxSetup> {
protected:
    void SetUp() override
    {
        SmsWindowTest::SetUp();
        master.gSetup.intManyue = 1;
        for (int j = 1; j <= 8; ++j)
            master.gTabType[1][size_t(j)] = QStringLiteral("类%1").arg(j);
    }
    FrmDxSetup& open()
    {
        // The constructor reads and shows the settings by itself, so whatever a test stores in the
        // file or in master must be in place before open() is called.
        w = std::make_unique<FrmDxSetup>();
        return *w;
    }
    QVariant stored(const char* column)
    {
        // A column name cannot be bound as a parameter, so it is put into the statement's text.
        // The value is read from the master's file, not from the window or memory, so it proves
        // what was saved.
        return ValueOn(masterPath, QStringLiteral("SELECT %1 FROM dxtishidata").arg(QLatin1String(column)));
    }
};

TEST_F(FrmDxSetupTest, ShowsTheStoredSettings)
{
    // The values are chosen to be changed on the way in: spaces around the texts are trimmed, 9
    // for intSjHourLim comes out as 0 in the box and in memory, and the two holiday dates share
    // DxTxContent19, joined by a hyphen, so that txtStart gets the first.
    ExecOn(masterPath, QStringLiteral("UPDATE dxtishidata SET DxTxFlags3='1', DxTxContent3='  {姓名}生日快乐 ', "
                                      "DxTxTqDays3=4, intSjHourLim=9, DxTxContent19=?, DxTxContent21='13800138000', "
                                      "DxTail=' 云雀 ', intSjStackKeep=15, DxTxRetryNums=2, DxSendTime='21:00'"),
           {QStringLiteral("公历2024年 05月01日-公历2024年 05月03日")});
    open();
    EXPECT_TRUE(master.gDxSetupOpen);
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("chkDxTxFlags_3"))->isChecked());
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("txtDxTxContent_3"))->toPlainText(), QStringLiteral("{姓名}生日快乐"));
    // The count is of the trimmed text with the placeholder taken as written: {姓名} is 4 characters
    // and 生日快乐 another 4.
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblZfNums_3"))->text(), QStringLiteral("8"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboDxTxTqDays_3"))->currentText(), QStringLiteral("4"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboDxTxTqDays_21"))->count(), 15);
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboDxTxTqDays_0"))->count(), 10);
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboDxBf"))->currentText(), QStringLiteral("0"));
    EXPECT_EQ(master.gDxSetup.intSjHourLim, 0);
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtStart"))->text(), QStringLiteral("公历2024年 05月01日"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtHjzy"))->text(), QStringLiteral("13800138000"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtDxTail"))->text(), QStringLiteral("云雀"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboSjStackKeep"))->currentText(), QStringLiteral("15"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboDxTxRetryNums"))->currentText(), QStringLiteral("保留半年"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboDxSendTime"))->currentText(), QStringLiteral("21:00"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboDxSendTime"))->count(), 17);
    EXPECT_EQ(child<QTabBar>(QStringLiteral("TabStrip2"))->tabText(4), QStringLiteral("类5"));
    // Showing again adds no list items.
    w->MyDisplayDxSet();
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboDxBf"))->count(), 8);
    w.reset();
    EXPECT_FALSE(master.gDxSetupOpen);
}

// Settings read over a damaged table: the values held in memory are shown
// and the status bar says the database is damaged; nothing said otherwise.
TEST_F(FrmDxSetupTest, ADamagedSettingsTableIsToldOnTheStatusBar)
{
    const struct {
        const char* table;
        const char* failed;
    } cases[] = {{"dxtishidata", "短信设置读取失败"}, {"CzDx", "成长短信读取失败"}, {nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table ? c.table : "none");
        // The window of the previous case is closed before its database is replaced, and the
        // standing warning is cleared so that a warning from one case cannot pass as one of the
        // next.
        w.reset();
        master.gStandingWarning.clear();
        if (c.table) {
            masterPath = OpenDamaged(master, folder, QString::fromLatin1(c.table), QStringLiteral("MASTER"));
        } else {
            master.gCnLocal.close();
            masterPath = folder.newDb(QStringLiteral("sound"));
            OpenStation(master, masterPath, QStringLiteral("MASTER"));
        }
        // Put into memory only, so seeing it in the box shows that the failed read left the old
        // value alone.
        master.gDxSetup.DxTail = QStringLiteral("记忆");
        open();
        if (c.table) {
            EXPECT_EQ(w->statusText(), DamageText(QString::fromUtf8(c.failed)));
            EXPECT_EQ(master.gStandingWarning, w->statusText());
        } else {
            EXPECT_EQ(w->statusText(), QString());
        }
        if (c.table && QLatin1String(c.table) == QLatin1String("dxtishidata")) {
            EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtDxTail"))->text(), QStringLiteral("记忆"));
        }
    }
}

// The category tabs a damaged database kept from being read leave the
// templates' tabs without captions: the status bar says why.
TEST_F(FrmDxSetupTest, TabsADamagedDatabaseKeptFromBeingReadAreToldWhy)
{
    // The fixture's captions are removed first, otherwise the tabs would still have them despite
    // the failed read. TellDamage has to come before open(), as the status text is checked right
    // after the window is built.
    master.gTabType = {};
    masterPath = OpenDamaged(master, folder, QStringLiteral("TabType"), QStringLiteral("MASTER"));
    ASSERT_EQ(GetTabTypeFromMdb(), -1);
    TellDamage(master.gCnLocal, QStringLiteral("生日类别读取失败"));
    open();
    EXPECT_EQ(w->statusText(), QStringLiteral("严重警告:数据库已损坏,生日类别读取失败!"));
}

// The window's text on the main window's panel 1 goes with it, unless
// another text replaced it.
TEST_F(FrmDxSetupTest, ItsTextLeavesPanelOneWhenItCloses)
{
    QString panel1;
    // Two halves of the main window's panel 1: one stores the text, the other gives it back, which
    // the window needs to tell whether the text there is still its own.
    master.ui.setPanel = [&panel1](int panel, const QString& text) {
        if (panel == 1)
            panel1 = text;
    };
    master.ui.panelText = [&panel1](int panel) { return panel == 1 ? panel1 : QString(); };
    open().setMainPanel(QStringLiteral("COM3上的WAVECOM已经注销!"));
    EXPECT_EQ(panel1, QStringLiteral("COM3上的WAVECOM已经注销!"));
    w->cmdNo_Click();
    EXPECT_EQ(panel1, QString());

    open().setMainPanel(QStringLiteral("COM3上的WAVECOM已经注销!"));
    // Another text takes the panel over, so closing must leave it alone. The first half closes by
    // the button's handler, this one by destroying the window.
    SetPanel(1, QStringLiteral("生日自动备份完毕!"));
    w.reset();
    EXPECT_EQ(panel1, QStringLiteral("生日自动备份完毕!"));
}

TEST_F(FrmDxSetupTest, OkRefusesWithTheFocusOnTheBox)
{
    open();
    child<QTabBar>(QStringLiteral("TabStrip1"))->setCurrentIndex(0);
    child<QCheckBox>(QStringLiteral("chkDxTxFlags_2"))->setChecked(true);
    child<QPlainTextEdit>(QStringLiteral("txtDxTxContent_2"))->setPlainText(QStringLiteral("   "));
    const QVariant before = stored("DxTxFlags2");
    w->cmdOK_Click();
    EXPECT_EQ(w->statusText(), QStringLiteral("类3生日祝福短信内容不能为空!"));
    EXPECT_EQ(child<QTabBar>(QStringLiteral("TabStrip1"))->currentIndex(), 2);
    EXPECT_EQ(stored("DxTxFlags2"), before);
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());

    // Unticking the template lifts the demand for a text, so OK gets as far as the day limit. 000
    // has digits but is 0, below the range, and the stored 100 stays.
    child<QCheckBox>(QStringLiteral("chkDxTxFlags_2"))->setChecked(false);
    child<QLineEdit>(QStringLiteral("txtSjDayLim"))->setText(QStringLiteral("000"));
    w->cmdOK_Click();
    EXPECT_EQ(w->statusText(), QStringLiteral("每天短信限量设置不合适,推荐范围[1-29999]"));
    EXPECT_EQ(stored("intSjDayLim").toInt(), 100);
}

TEST_F(FrmDxSetupTest, OkSavesAndTellsTheOtherStations)
{
    open();
    auto* box = child<QPlainTextEdit>(QStringLiteral("txtDxTxContent_20"));
    box->setPlainText(QStringLiteral("{姓名}\r\n你好"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("{姓名}你好"));  // line breaks go at once
    child<QCheckBox>(QStringLiteral("chkDxTxFlags_20"))->setChecked(true);
    child<QLineEdit>(QStringLiteral("txtSjDayLim"))->setText(QStringLiteral(" 60 "));
    child<QLineEdit>(QStringLiteral("txtDxTail"))->setText(QStringLiteral("云雀"));
    // Shown first, since isVisible() would be false for an unshown window and prove nothing about
    // closing.
    w->show();
    w->cmdOK_Click();
    EXPECT_EQ(w->statusText(), QString());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(stored("DxTxContent20").toString(), QStringLiteral("{姓名}你好"));
    EXPECT_EQ(stored("intSjDayLim").toInt(), 60);
    EXPECT_EQ(stored("DxTail").toString(), QStringLiteral("云雀"));
    // A save on the master sets flag 2 for SLAVE, so that the other station learns of the change.
    EXPECT_EQ(flagOf(masterPath, "SLAVE", 2), QStringLiteral("1"));
}

TEST_F(FrmDxSetupTest, AConflictKeepsTheWindowAndANetworkFailureClosesIt)
{
    open();
    w->show();
    // The trigger aborts the update while the connection stays good, which the window reports as a
    // sharing conflict. OK can be tried again, so the window stays open.
    ExecOn(masterPath, QStringLiteral("CREATE TRIGGER t BEFORE UPDATE ON dxtishidata BEGIN SELECT RAISE(ABORT, 'x'); END"));
    child<QLineEdit>(QStringLiteral("txtDxTail"))->setText(QStringLiteral("新"));
    w->cmdOK_Click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(fakes().prompter.calls.last().text, QStringLiteral("共享访问冲突,短信设置数据保存失败!"));
    EXPECT_EQ(master.gDxSetup.DxTail.str(), QStringLiteral("新"));  // kept in memory
    // The trigger goes before the fault is armed, so the second failure comes from the network
    // fault alone. This one closes the window and sets gDxNetErr.
    ExecOn(masterPath, QStringLiteral("DROP TRIGGER t"));
    DbFault::arm(masterPath);
    w->cmdOK_Click();
    DbFault::disarm();
    EXPECT_EQ(fakes().prompter.calls.last().text, QStringLiteral("网络故障,短信设置数据保存失败!"));
    EXPECT_TRUE(master.gDxNetErr);
    EXPECT_FALSE(w->isVisible());
    master.gDxNetErr = false;
}

TEST_F(FrmDxSetupTest, BoxesStopAtTheirWidths)
{
    open();
    auto* box = child<QPlainTextEdit>(QStringLiteral("txtDxTxContent_5"));
    // QPlainTextEdit has no length limit of its own, so the window has to cut the text: 129
    // characters come back as 128.
    box->setPlainText(QString(129, QLatin1Char('a')));
    EXPECT_EQ(box->toPlainText().size(), 128);
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblZfNums_5"))->text(), QStringLiteral("128"));
    const std::pair<const char*, int> widths[] = {{"txtDxTail", 10}, {"txtPwd", 10}, {"txtHjzy", 11}, {"txtSjDayLim", 5}};
    for (const auto& [name, width] : widths) {
        auto* e = child<QLineEdit>(QLatin1String(name));
        e->setText(QString(width + 1, QLatin1Char('1')));
        EXPECT_EQ(e->text().size(), width) << name;
    }
    // The width checks left rows of 1 in the boxes. Values that OK accepts replace them, at the
    // upper limits: 29999 for the day limit and ten Chinese characters for the signature, which
    // shows that the width counts characters and not bytes.
    child<QLineEdit>(QStringLiteral("txtHjzy"))->setText(QStringLiteral("13800138000"));
    child<QLineEdit>(QStringLiteral("txtSjDayLim"))->setText(QStringLiteral("29999"));
    child<QLineEdit>(QStringLiteral("txtDxTail"))->setText(QString(10, QChar(0x4E91)));
    w->cmdOK_Click();
    EXPECT_EQ(stored("DxTxContent5").toString().size(), 128);
    EXPECT_EQ(stored("intSjDayLim").toInt(), 29999);
    EXPECT_EQ(stored("DxTail").toString().size(), 10);
}

TEST_F(FrmDxSetupTest, PlaceholdersGoIntoTheSlotInFront)
{
    open();
    child<QTabBar>(QStringLiteral("TabStrip2"))->setCurrentIndex(3);
    // Tab 3 of TabStrip2 stands for slot 11, as this group starts at slot 8. The same placeholder
    // clicked twice goes in once.
    w->lblName_Click(2, 3);
    w->lblName_Click(2, 3);
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("txtDxTxContent_11"))->toPlainText(), QStringLiteral("{年}"));
    // 提醒日期 and 提醒月日 exclude each other, so the second click changes the status text and leaves the
    // box alone.
    w->lblName_Click(4, 4);
    w->lblName_Click(4, 5);
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("txtDxTxContent_20"))->toPlainText(), QStringLiteral("{提醒日期}"));
    EXPECT_EQ(w->statusText(), QStringLiteral("提醒日期和提醒月日只能输入其中一个!"));
    child<QTabBar>(QStringLiteral("TabStrip4"))->setCurrentIndex(2);
    EXPECT_TRUE(child<QLabel>(QStringLiteral("lblNameHuiyuan_4"))->isHidden());
    w->lblName_Click(5, 6);
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("txtDxTxContent_24"))->toPlainText(), QStringLiteral("{当前金额}"));
}

TEST_F(FrmDxSetupTest, HolidayPickerAndSpanLimit)
{
    open();
    calendar.pick = QStringLiteral("公历2024年 05月01日");
    w->txtStart_Click();
    // Both ends count: 1 to 15 May is 15 days and refused, 1 to 14 May is 14 days and accepted. A
    // refused date leaves the end box as it was, here empty.
    calendar.pick = QStringLiteral("公历2024年 05月15日");
    w->txtEnd_Click();
    EXPECT_EQ(w->statusText(), QStringLiteral("假期最多只能持续14天"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtEnd"))->text(), QString());
    calendar.pick = QStringLiteral("公历2024年 05月14日");
    w->txtEnd_Click();
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtEnd"))->text(), QStringLiteral("公历2024年 05月14日"));
    w->lblSrDel_Click();
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtStart"))->text(), QString());
}

TEST_F(FrmDxSetupTest, ChannelControlsOnAMasterAndASlave)
{
    // The lists are separated by spaces and belong together by position, so the second card gets
    // M2 and COM2. They are stored before open() because the window reads the channel as it is
    // built.
    EditDxUserToMdb(QStringLiteral("1"), QStringLiteral("M1 M2"), QStringLiteral("COM1 COM2"), QStringLiteral("0 2"));
    open();
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("optDxZh_1"))->isChecked());
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("cmdSjZhuXiao"))->isEnabled());
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("cmdZhuCe"))->isEnabled());
    auto* list = child<QListWidget>(QStringLiteral("lstSj"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("卡2 M2 COM2 手机1"));
    w.reset();

    // The master's window is already closed here, before its station scope ends. The slave has
    // settings of its own, so intManyue has to be set again.
    on_.reset();
    goOnline();
    on_.emplace(slave);
    slave.gSetup.intManyue = 1;
    open();
    for (const char* c : {"optDxZh_0", "optDxZh_1", "txtUser", "txtPwd", "cmdZhuCe", "cmdZhuXiao", "cmdBalance",
                          "cmdPrice", "cmdSjAutoSense", "cmdSjZhuXiao"})
        EXPECT_FALSE(child<QWidget>(QLatin1String(c))->isEnabled()) << c;
    // The channel controls are off on a slave, but the other settings can still be saved. The
    // value goes to the master's file, and this time flag 2 is set for MASTER.
    child<QLineEdit>(QStringLiteral("txtSjDayLim"))->setText(QStringLiteral("77"));
    w->cmdOK_Click();
    EXPECT_EQ(stored("intSjDayLim").toInt(), 77);  // on the master's file
    EXPECT_EQ(flagOf(masterPath, "MASTER", 2), QStringLiteral("1"));
}

TEST_F(FrmDxSetupTest, OptionsInTheNoChannelState)
{
    open();
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("cmdZhuCe"))->isEnabled());
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("cmdSjAutoSense"))->isEnabled());
    w->optDxZh_Click(1);
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("cmdSjAutoSense"))->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(QStringLiteral("txtUser"))->isEnabled());
}

TEST_F(FrmDxSetupTest, GrowthListThroughTheDialog)
{
    master.gSetup.intManyue = 0;
    open();
    EXPECT_FALSE(child<QWidget>(QStringLiteral("Frame4"))->isEnabled());
    EXPECT_FALSE(child<QWidget>(QStringLiteral("Frame7"))->isEnabled());
    w.reset();
    master.gSetup.intManyue = 1;
    open();
    // The script plays the user inside the modal dialog. A leading zero is refused, so 030 fails
    // while 30 passes; after the refusal the dialog can still be used, and the placeholder goes in
    // front of 满月 because the cursor is at the start.
    fakes().dialogs.scripts[QStringLiteral("frmCzDx")] = [](QDialog* d) {
        auto* dlg = dynamic_cast<FrmCzDx*>(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("新增成长短信"));
        d->findChild<QLineEdit*>(QStringLiteral("txtCzDxDay"))->setText(QStringLiteral("030"));
        d->findChild<QPlainTextEdit*>(QStringLiteral("txtCzDxContent"))->setPlainText(QStringLiteral("满月"));
        dlg->cmdOK_Click();
        EXPECT_EQ(dlg->statusText(), QStringLiteral("成长短信发送天数必须为小于9999的正整数"));
        d->findChild<QLineEdit*>(QStringLiteral("txtCzDxDay"))->setText(QStringLiteral("30"));
        dlg->lblNameCz_Click(0);
        dlg->cmdOK_Click();
        // Returning the dialog's own result lets the settings window see the OK as it would from a
        // real run.
        return d->result();
    };
    w->findChild<QPushButton*>(QStringLiteral("cmdCzDxAdd"))->click();
    auto* list = child<QTreeWidget>(QStringLiteral("ListView1"));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("30"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("{姓名}满月"));
    EXPECT_TRUE(list->topLevelItem(0)->isSelected());
    EXPECT_EQ(w->statusText(), QStringLiteral("出生后第30天发送的成长短信添加成功!"));
}

// Delete deletes the selected growth SMS from anywhere in the window and
// still edits the box it was typed in, which keeps the focus; from another
// control the list takes the focus first.
TEST_F(FrmDxSetupTest, TheDeleteKeyReachesTheBoxAndDeletesTheSelectedGrowthSms)
{
    ExecOn(masterPath, QStringLiteral("INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (30, '满月'), (100, '百天')"));
    open();
    w->show();
    auto* list = child<QTreeWidget>(QStringLiteral("ListView1"));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const auto press = [](QWidget* to) {
        // sendEvent() delivers at once and does not take the event over, so it may live on the
        // stack and the effect can be checked on the next line.
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(to, &del);
    };

    auto* signature = child<QLineEdit>(QStringLiteral("txtDxTail"));
    auto* text = child<QPlainTextEdit>(QStringLiteral("txtDxTxContent_0"));
    const struct {
        const char* what;
        QWidget* box;
        std::function<QString()> shown;
        std::function<void(const QString&)> set;
    } boxes[] = {
        {"a line box", signature, [signature] { return signature->text(); },
         [signature](const QString& t) { signature->setText(t); signature->setCursorPosition(0); }},
        {"a template box", text, [text] { return text->toPlainText(); },
         [text](const QString& t) { text->setPlainText(t); text->moveCursor(QTextCursor::Start); }},
    };
    for (const auto& b : boxes) {
        list->clearSelection();
        // Setting the text also puts the cursor at the start, so Delete takes the first character:
        // 祝您快乐 becomes 您快乐.
        b.set(QStringLiteral("祝您快乐"));
        b.box->setFocus();
        press(b.box);
        EXPECT_EQ(b.shown(), QStringLiteral("您快乐")) << b.what;
        EXPECT_TRUE(fakes().prompter.calls.isEmpty()) << b.what;  // nothing selected: nothing asked
        EXPECT_EQ(w->focusWidget(), b.box) << b.what;
    }

    // With a row selected the delete asks; answered No, the box still takes the key.
    list->topLevelItem(0)->setSelected(true);
    // The template box still holds 您快乐 from the loop with the cursor at the start, so the key
    // leaves 快乐. The No keeps both rows.
    fakes().prompter.answers = {MsgNo};
    press(text);
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, QStringLiteral("确认删除出生后第30天发送的成长短信吗?"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("快乐"));
    EXPECT_EQ(list->topLevelItemCount(), 2);

    // From a button: the list takes the focus, and the selected row goes once.
    fakes().prompter.answers = {MsgYes};
    press(child<QPushButton>(QStringLiteral("cmdCzEdit")));
    EXPECT_EQ(fakes().prompter.calls.size(), 2);
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(w->statusText(), QStringLiteral("成长短信删除成功!"));
    EXPECT_EQ(w->focusWidget(), list);
}

// A port that takes every command and never answers.
class SilentLines : public DetectLines {
public:
    // Counts itself in and out through a reference to the owner's counter, so open_ gives the
    // number of ports still held. The SilentLines object must therefore outlive the lines it hands
    // out.
    struct Line : DetectLine {
        explicit Line(int& open) : open_(open) { ++open_; }
        ~Line() override { --open_; }
        bool write(const QByteArray&) override { return true; }
        QByteArray read(bool& failed) override
        {
            // An empty answer with failed at false means silence, not a broken port, so the
            // detection goes on waiting.
            failed = false;
            return {};
        }
        void purge() override {}
        int& open_;
    };
    std::unique_ptr<DetectLine> open(int n) override { return n <= 2 ? std::make_unique<Line>(open_) : nullptr; }
    QString testNumber() const override { return QStringLiteral("8613800000000"); }
    int open_ = 0;
};

TEST_F(FrmDxSetupTest, ClosingFromCodeMidDetectionLeavesNoPortOrTimer)
{
    SilentLines lines;
    SetDetectLines(&lines);
    open();
    w->optDxZh_Click(1);
    fakes().prompter.answers = {MsgYes};
    w->findChild<QPushButton*>(QStringLiteral("cmdSjAutoSense"))->click();
    EXPECT_EQ(lines.open_, 2);
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("cmdNo"))->isEnabled());
    // While detection runs, Esc is refused and the cancel button is off, but closeWindow() must
    // still get through and release what is held: both ports and the timers, which could otherwise
    // fire after the window has closed.
    w->show();
    w->reject();  // Esc is refused while it runs
    EXPECT_TRUE(w->isVisible());
    auto* app = child<QTimer>(QStringLiteral("TimerApp_0"));
    EXPECT_TRUE(app->isActive());
    w->closeWindow();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(lines.open_, 0);
    for (const char* t : {"TimerApp_0", "TimerComm_0", "TimerAutoSense"})
        EXPECT_FALSE(child<QTimer>(QLatin1String(t))->isActive()) << t;
    SetDetectLines(nullptr);
}

TEST_F(FrmDxSetupTest, TheInstalledWindowsOpenIt)
{
    RealSmsWindows windows;
    // The calls are made from inside the script because the window exists only while showDxSetup()
    // runs. They go through the installed windows object, which has to find the open window by
    // itself.
    fakes().dialogs.scripts[QStringLiteral("frmDxSetup")] = [&windows](QDialog*) {
        EXPECT_TRUE(g().gDxSetupOpen);
        windows.setDxSetupPanel(QStringLiteral("主从站间同步短信设置信息!"));
        windows.MyDisplayDxSet();
        return 0;
    };
    windows.showDxSetup(nullptr);
    EXPECT_EQ(fakes().dialogs.shown, QStringList{QStringLiteral("frmDxSetup")});
    EXPECT_FALSE(master.gDxSetupOpen);
}

}  // namespace
