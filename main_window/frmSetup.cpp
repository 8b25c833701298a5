/*
 * Runs a fixed-size settings dialog that builds its controls in code, fills them from the stored
 * settings and gathers them into one SetupValues on OK. The constructor builds the frames and then
 * calls load(), which goes through showValues() and keeps a snapshot from values() in shown_.
 * cmdOK_Click() hands the edited values, the points data and that snapshot to SetupOk, whose
 * result decides whether the dialog closes. Browse buttons and ticks change only controls until
 * then, whereas the autostart and shortcut buttons act at once. gSetupOpen is raised at the end of
 * load() and dropped in done() and the destructor.
 */
#include "frmSetup.h"

#include "frmSetup_controls.h"
#include "rights.h"
#include "run_mode.h"
#include "station_role.h"

#include "core/backup_target.h"
#include "core/file_dialogs.h"
#include "core/station.h"
#include "platform/services.h"
#include "ui/app_icon.h"
#include "ui/placement.h"
#include "ui/skin.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>

using namespace setup_controls;

namespace {

// Sizes and positions in this dialog are in twips and pass through tw(). At 15 twips to a pixel
// this width would give 1017 pixels and the height 674.
constexpr int kSetupWidth = 15255;
constexpr int kSetupHeight = 10110;

// These arrays run in parallel: 0 is the birthday records, 1 the note reminders, 2 the diary. The
// same index selects the member arrays chkBkup_, txtBkup_ and cmdBkup_ and is passed to
// backupTicked() and cmdAutoBkup_Click(), so a change of order has to be made in all of them
// together.
const char* const kBackupBoxes[3] = {"chkAutoBkup", "chkAutoBkupJs", "chkAutoBkupRz"};
const char* const kBackupTexts[3] = {"txtAutoBkup", "txtAutoBkupJs", "txtAutoBkupRz"};
const char* const kBackupCaptions[3] = {"生日记录自动备份", "记事提醒自动备份", "日志自动备份"};
const char* const kBackupTitles[3] = {"指定生日记录自动备份文件", "指定记事提醒自动备份文件", "指定日志自动备份文件"};

// Taken from the record's own field, so the limit follows if that field is resized. Music paths
// and backup paths are both held to this width.
constexpr int kPathWidth = decltype(SetupRec::strMcFile)::width;

}  // namespace

FrmSetup::FrmSetup(QWidget* owner, MainLogic& logic, MainPort& main)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      logic_(logic), main_(main)
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("设置"));
    setFixedSize(tw(kSetupWidth), tw(kSetupHeight));

    buildRunFrame();
    buildReminderFrames();
    buildFestivalFrame();
    buildListFrames();
    buildBackupFrame();
    buildRoleFrame();

    // No default button: Enter in a list's box adds to that list.
    auto* ok = button(this, "cmdOK", QStringLiteral("确定(&Y)"), 5520, 9060, 1215);
    connect(ok, &QPushButton::clicked, this, &FrmSetup::cmdOK_Click);
    connect(button(this, "cmdNo", QStringLiteral("取消(&N)"), 7545, 9060, 1215), &QPushButton::clicked, this,
            &FrmSetup::cmdNo_Click);

    // A QDialog has no status bar slot as a main window has, so the bar is placed by hand along
    // the bottom edge. The label panel_ takes all its width and is what setStatus() writes to.
    auto* bar = named(new QStatusBar(this), "StatusBar1");
    bar->setSizeGripEnabled(false);
    bar->setGeometry(0, tw(kSetupHeight) - tw(330), tw(kSetupWidth), tw(330));
    panel_ = named(new QLabel(bar), "Panel1");
    bar->addPermanentWidget(panel_, 1);

    CentreOnOwner(this, owner);
    // Has to come last: load() writes to controls through pointers that the build functions fill
    // in.
    load();
}

// Covers a dialog that is destroyed without done() having run; after a normal close the flag is
// merely cleared a second time.
FrmSetup::~FrmSetup() { g().gSetupOpen = false; }

void FrmSetup::done(int r)
{
    // accept() and reject() both end in done(), so the flag and the trial music are handled here
    // once for either way of closing.
    g().gSetupOpen = false;
    if (previewing_)  // music tried here does not play on after the window
        svc().music->stop();
    QDialog::done(r);
}

// ---------------------------------------------------------------------------
// Controls.

void FrmSetup::buildRunFrame()
{
    QGroupBox* f = frame(this, "Frame1", QStringLiteral("运行方式"), 90, 225, 8685, 1995);
    chkRun_ = check(f, "chkRun", QStringLiteral("系统启动时自动运行"), 150, 330, 2050);
    // Display only: the tick follows the state returned by AutorunNow() or ToggleAutorun(), and
    // the button beside it makes the change.
    chkRun_->setEnabled(false);
    cmdRun_ = button(f, "cmdRun", QStringLiteral("开启自动运行"), 2230, 330, 1450);
    connect(cmdRun_, &QPushButton::clicked, this, &FrmSetup::cmdRun_Click);
    connect(button(f, "cmdLnk", QStringLiteral("在桌面创建快捷方式"), 3730, 330, 1950), &QPushButton::clicked, this,
            &FrmSetup::cmdLnk_Click);
    chkClient_ = check(f, "chkClient", QStringLiteral("软件密码保护(初始密码为空)"), 5720, 330, 2950);
    txtClient_ = edit(f, "txtClient", 6250, 330, 100);
    txtClient_->hide();
    // The hidden box carries clientForm from showValues() to values(). Unticking the protection
    // empties it, so an old text is not returned along with a cleared tick.
    connect(chkClient_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            txtClient_->clear();
    });

    label(f, QStringLiteral("生日管理窗口常用生日类别"), 150, 750, 2350);
    cboInitType_ = combo(f, "cboInitType", {}, 2550, 750, 1500);
    label(f, QStringLiteral("手动启动软件时, 首先出现"), 4250, 750, 2350);
    cboStartWind_ = combo(f, "cboStartWind", {QStringLiteral("生日管理窗口"), QStringLiteral("记事管理窗口")}, 6600,
                          750, 1900);
    label(f, QStringLiteral("生日管理窗口鼠标双击生日记录或查询到单条生日记录时弹出"), 150, 1170, 5400);
    cboFindBirth_ = combo(f, "cboFindBirth", {QStringLiteral("生日记录查看窗口"), QStringLiteral("积分管理窗口")},
                          5600, 1170, 2200);
    label(f, QStringLiteral("电脑桌面右下角系统托盘区, 用鼠标单击生日图标时自动弹出"), 150, 1590, 5400);
    cboStartBirth_ = combo(f, "cboStartBirth",
                           {QStringLiteral("生日提醒窗口"), QStringLiteral("生日管理窗口"),
                            QStringLiteral("记事/日志窗口"), QStringLiteral("记事管理窗口")},
                           5600, 1590, 2200);

    QGroupBox* m = frame(this, "Frame2", QStringLiteral("模块选择"), 8880, 225, 6255, 720);
    chkManyue_ = check(m, "chkManyue", QStringLiteral("儿童满月/百天/半岁提醒/成长短信"), 150, 330, 5900);
}

void FrmSetup::buildReminderFrames()
{
    const QString dates = QStringLiteral("生日、婚日、满月、百天、半岁、附加提醒");
    const QStringList hours = HourEntries();

    QGroupBox* q = checkedFrame(this, "Frame3", "chkQipao", QStringLiteral("气泡提示"), chkQipao_, 8880, 1080, 6240, 1005);
    chkQpInit_ = check(q, "chkQpInit", QStringLiteral("软件启动时") + dates, 150, 330, 5900);
    chkQpTime_ = check(q, "chkQpTime", QStringLiteral("每天"), 150, 660, 800);
    cboQpTime_ = combo(q, "cboQpTime", hours, 960, 660, 900);
    lblQpTime_ = label(q, dates, 1950, 660, 4200);
    connect(chkQipao_, &QCheckBox::toggled, this, &FrmSetup::showQipao);

    QGroupBox* d = checkedFrame(this, "Frame4", "chkFudong", QStringLiteral("浮动提示"), chkFudong_, 8880, 2190, 6240, 1335);
    chkFdInit_ = check(d, "chkFdInit", QStringLiteral("软件启动时") + dates, 150, 330, 5900);
    chkFdTime_ = check(d, "chkFdTime", QStringLiteral("每天"), 150, 660, 800);
    cboFdTime_ = combo(d, "cboFdTime", hours, 960, 660, 900);
    label(d, dates, 1950, 660, 4200);
    chkFdTx_ = check(d, "chkFdTx", QStringLiteral("记事提醒"), 150, 990, 1200);
    label(d, QStringLiteral("记事提醒持续提醒时间"), 1500, 990, 2200);
    cboFdTxTime_ = combo(d, "cboFdTxTime", FdTxTimeEntries(), 3700, 990, 1300);
    // The ticker's boxes may be ticked but never cleared.
    for (QCheckBox* c : {chkFudong_, chkFdInit_, chkFdTx_})
        connect(c, &QCheckBox::toggled, this, [c](bool on) {
            if (!on)
                setChecked(c, true);
        });

    frmMusic_ = checkedFrame(this, "Frame5", "chkMusic", QStringLiteral("音乐提示"), chkMusic_, 8880, 3690, 6240, 2805);
    chkMcInit_ = check(frmMusic_, "chkMcInit", QStringLiteral("软件启动时") + dates, 150, 330, 5900);
    chkMcTime_ = check(frmMusic_, "chkMcTime", QStringLiteral("每天"), 150, 660, 800);
    cboMcTime_ = combo(frmMusic_, "cboMcTime", hours, 960, 660, 900);
    label(frmMusic_, dates, 1950, 660, 4200);
    label(frmMusic_, dates + QStringLiteral("音乐"), 150, 1020, 5900);
    chkMcTx_ = check(frmMusic_, "chkMcTx", QStringLiteral("记事提醒"), 150, 1770, 1200);
    label(frmMusic_, QStringLiteral("记事提醒音乐"), 1500, 1770, 2000);
    const char* files[2] = {"txtMcFile", "txtMcFile1"};
    const char* browse[2] = {"cmdMc", "cmdMc1"};
    const char* play[2] = {"cmdPlay", "cmdPlay1"};
    const char* stop[2] = {"cmdStop", "cmdStop1"};
    // Row 0 is the music for the date reminders, row 1 that for the note reminders. Each lambda
    // captures i by value, so the shared handlers know which path box they serve after the loop
    // has ended.
    for (int i = 0; i < 2; ++i) {
        const int y = i == 0 ? 1380 : 2130;
        QLineEdit* e = edit(frmMusic_, files[i], 150, y, 4000);
        // Read-only, so that a typed path cannot bypass the length check in cmdMc_Click().
        e->setReadOnly(true);
        e->setToolTip(QStringLiteral("音乐文件的路径不要太长,不建议设置桌面上的音乐文件"));
        txtMcFile_[size_t(i)] = e;
        connect(button(frmMusic_, browse[i], QStringLiteral("浏览"), 4230, y, 750), &QPushButton::clicked, this,
                [this, i] { cmdMc_Click(i); });
        QPushButton* p = button(frmMusic_, play[i], QString(), 5040, y, 450);
        p->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
        p->setToolTip(QStringLiteral("试听"));
        connect(p, &QPushButton::clicked, this, [this, i] { cmdPlay_Click(i); });
        QPushButton* s = button(frmMusic_, stop[i], QString(), 5550, y, 450);
        s->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
        s->setToolTip(QStringLiteral("停止"));
        connect(s, &QPushButton::clicked, this, [this, i] { cmdStop_Click(i); });
    }
    connect(chkMusic_, &QCheckBox::toggled, this, &FrmSetup::showMusicControls);
}

void FrmSetup::buildFestivalFrame()
{
    QGroupBox* f = frame(this, "Frame6", QStringLiteral("节日提醒"), 6390, 2280, 2370, 4260);
    lstJiaQi_ = named(new QListWidget(f), "lstJiaQi");
    place(lstJiaQi_, 120, 300, 2130, 3360);
    label(f, QStringLiteral("提醒天数"), 150, 3810, 900);
    QStringList days;
    // The entries start at 0 and have no gaps, so the index equals the number of days: picking "3"
    // gives index 3, which values() stores as nums without any conversion.
    for (int i = 0; i <= 7; ++i)
        days << QString::number(i);
    cboNums_ = combo(f, "cboNums", days, 1100, 3810, 900);
}

void FrmSetup::buildBackupFrame()
{
    QGroupBox* f = frame(this, "Frame10", QStringLiteral("自动备份"), 90, 6585, 15030, 1425);
    // Rows are 360 twips apart, at 330, 690 and 1050. The captured i is the row number that both
    // handlers use to find their controls.
    for (int i = 0; i < 3; ++i) {
        const int y = 330 + i * 360;
        const size_t n = size_t(i);
        chkBkup_[n] = check(f, kBackupBoxes[i], QString::fromUtf8(kBackupCaptions[i]), 150, y, 2100);
        lblBkup_[n] = label(f, QStringLiteral("备份到:"), 2300, y, 800);
        txtBkup_[n] = edit(f, kBackupTexts[i], 3100, y, 10700);
        // Read-only, so a path chosen by the user comes through cmdAutoBkup_Click(), which refuses
        // database files and overlong paths.
        txtBkup_[n]->setReadOnly(true);
        cmdBkup_[n] = button(f, kBackupButtons[i], QStringLiteral("浏览"), 13900, y, 900);
        connect(chkBkup_[n], &QCheckBox::toggled, this, [this, i](bool on) { backupTicked(i, on); });
        connect(cmdBkup_[n], &QPushButton::clicked, this, [this, i] { cmdAutoBkup_Click(i); });
    }
    txtBkup_[0]->setToolTip(QStringLiteral("建议把生日记录自动备份路径制定在不同于云雀安装目录所处的另外硬盘或移动U盘"));
    txtBkup_[1]->setToolTip(QStringLiteral("建议把记事提醒自动备份路径制定在不同于云雀安装目录所处的另外硬盘或移动U盘"));
}

void FrmSetup::buildRoleFrame()
{
    FrameJs_ = frame(this, "FrameJs", QStringLiteral("角色"), 90, 8100, 15030, 720);
    auto* group = new QButtonGroup(this);
    const char* names[2] = {"optC_S_0", "optC_S_1"};
    const QString captions[2] = {QStringLiteral("主站"), QStringLiteral("从站")};
    for (int i = 0; i < 2; ++i) {
        auto* o = named(new QRadioButton(captions[i], FrameJs_), names[i]);
        place(o, 150 + i * 1000, 330, 900);
        // The id is what idClicked passes to optC_S_Click(): 0 for the master station, 1 for the
        // slave.
        group->addButton(o, i);
        optC_S_[size_t(i)] = o;
    }
    connect(group, &QButtonGroup::idClicked, this, &FrmSetup::optC_S_Click);
    lblServer_ = named(label(FrameJs_, QStringLiteral("主站共享生日数据库(natus5.db):"), 2300, 330, 2900), "lblServer");
    txtServer_ = edit(FrameJs_, "txtServer", 5250, 330, 8500);
    txtServer_->setReadOnly(true);
    cmdServer_ = button(FrameJs_, "cmdServer", QStringLiteral("浏览(&L)"), 13850, 330, 1050);
    connect(cmdServer_, &QPushButton::clicked, this, &FrmSetup::cmdServer_Click);
}

// ---------------------------------------------------------------------------
// Load.

void FrmSetup::load()
{
    const Station& s = g();
    ApplySkin(this);
    // The master path box takes the background only.
    QPalette p = txtServer_->palette();
    // Has to follow ApplySkin(), which could otherwise replace the palette set here.
    p.setColor(QPalette::Text, palette().color(QPalette::Text));
    txtServer_->setPalette(p);

    const AutorunState run = AutorunNow();
    setChecked(chkRun_, run.on);
    cmdRun_->setText(run.caption);

    // The rows have to exist before showValues(), whose loop ends at the list's count and would
    // tick nothing in an empty list. Setting a check state, even an unchecked one, is what makes
    // Qt draw the box.
    for (const QString& name : FestivalNames()) {
        auto* item = new QListWidgetItem(name, lstJiaQi_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }

    const SetupValues v = SetupValuesFromSettings(s.gSetup, s.isMaster(), s.dataDir());
    initialServer_ = v.server;
    FrameJs_->setTitle(QStringLiteral("角色[站点名称:") + s.gComputer + QStringLiteral("]"));
    MyDisplayTypeClass();
    MyDisplayChenhu();
    cmdChenhuDel_->setEnabled(false);
    showValues(v);
    // A station that is not the master gets no use of the birthday backup row. This has to stay
    // after showValues(), which enables the path controls of a ticked row and would undo it.
    if (!s.isMaster())
        for (QWidget* w : std::initializer_list<QWidget*>{chkBkup_[0], lblBkup_[0], txtBkup_[0], cmdBkup_[0]})
            w->setEnabled(false);
    loadPoints();
    if (CurrentStationState() == StationState::OfflineSlave)
        offlineSlave();
    // Read back from the controls instead of copying v, so the snapshot has the same form as the
    // values gathered on OK. It is taken after every adjustment above; taken earlier, it would
    // make those adjustments look like edits by the user.
    shown_ = values();
    g().gSetupOpen = true;
}

void FrmSetup::showValues(const SetupValues& v)
{
    // findText() returns -1 for a type that is not in the list, and values() turns an index below
    // 0 into an empty type.
    setIndex(cboInitType_, cboInitType_->findText(v.initType));
    setChecked(chkQipao_, v.qipao);
    setChecked(chkQpInit_, v.qpInit);
    setChecked(chkQpTime_, v.qpTime);
    setIndex(cboQpTime_, v.qpHour);
    setChecked(chkFudong_, v.fudong);
    // Ticked whatever the settings say; values() does not report this box either.
    setChecked(chkFdInit_, true);
    setChecked(chkFdTime_, v.fdTime);
    setIndex(cboFdTime_, v.fdHour);
    setChecked(chkFdTx_, v.fdTx);
    setIndex(cboFdTxTime_, v.fdTxTime);
    setChecked(chkMusic_, v.music);
    setChecked(chkMcInit_, v.mcInit);
    setChecked(chkMcTime_, v.mcTime);
    setIndex(cboMcTime_, v.mcHour);
    txtMcFile_[0]->setText(v.mcFile);
    setChecked(chkMcTx_, v.mcTx);
    txtMcFile_[1]->setText(v.mcFile1);
    // Ends at 16 or at the last row, whichever comes first: with 12 rows, only flags 0 to 11 are
    // used.
    for (int i = 0; i < 16 && i < lstJiaQi_->count(); ++i)
        lstJiaQi_->item(i)->setCheckState(v.festivals[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    setIndex(cboNums_, v.nums);
    setChecked(chkManyue_, v.manyue);
    // The tick goes before the path. If it sets off backupTicked(), that may insert a default path
    // or clear the box, and the stored path written next then replaces the result. In the other
    // order the stored path could be lost.
    for (size_t i = 0; i < 3; ++i) {
        setChecked(chkBkup_[i], v.backup[i]);
        txtBkup_[i]->setText(v.backupPath[i]);
        for (QWidget* w : std::initializer_list<QWidget*>{lblBkup_[i], txtBkup_[i], cmdBkup_[i]})
            w->setEnabled(v.backup[i]);
    }
    txtClient_->setText(v.clientForm);
    setChecked(chkClient_, v.client);
    setIndex(cboFindBirth_, v.findBirth);
    setIndex(cboStartBirth_, v.startBirth);
    setIndex(cboStartWind_, v.startWind);
    // Setting a radio button from code does not emit idClicked, so optC_S_Click() does not run and
    // the master path controls are shown or hidden below instead.
    optC_S_[v.slave ? 1 : 0]->setChecked(true);
    txtServer_->setText(v.server);
    for (QWidget* w : std::initializer_list<QWidget*>{lblServer_, txtServer_, cmdServer_})
        w->setVisible(v.slave);
    // Both are called directly because a box that already had the stored state emits no toggled
    // signal, and its dependent controls would keep their old visibility.
    showQipao();
    showMusicControls();
}

SetupValues FrmSetup::values() const
{
    // Reads the controls without checking or changing anything, which lets load() use it for the
    // snapshot and cmdOK_Click() for the edited state.
    SetupValues v;
    v.initType = cboInitType_->currentIndex() >= 0 ? cboInitType_->currentText() : QString();
    v.qipao = chkQipao_->isChecked();
    v.qpInit = chkQpInit_->isChecked();
    v.qpTime = chkQpTime_->isChecked();
    v.qpHour = cboQpTime_->currentIndex();
    v.fudong = chkFudong_->isChecked();
    v.fdTime = chkFdTime_->isChecked();
    v.fdHour = cboFdTime_->currentIndex();
    v.fdTx = chkFdTx_->isChecked();
    v.fdTxTime = cboFdTxTime_->currentIndex();
    v.music = chkMusic_->isChecked();
    v.mcInit = chkMcInit_->isChecked();
    v.mcTime = chkMcTime_->isChecked();
    v.mcHour = cboMcTime_->currentIndex();
    v.mcFile = txtMcFile_[0]->text();
    v.mcTx = chkMcTx_->isChecked();
    v.mcFile1 = txtMcFile_[1]->text();
    // Flags without a row in the list keep the value a new SetupValues gives them.
    for (int i = 0; i < 16 && i < lstJiaQi_->count(); ++i)
        v.festivals[size_t(i)] = lstJiaQi_->item(i)->checkState() == Qt::Checked;
    v.nums = cboNums_->currentIndex();
    v.manyue = chkManyue_->isChecked();
    for (size_t i = 0; i < 3; ++i) {
        v.backup[i] = chkBkup_[i]->isChecked();
        v.backupPath[i] = txtBkup_[i]->text();
    }
    v.client = chkClient_->isChecked();
    v.clientForm = txtClient_->text();
    v.findBirth = cboFindBirth_->currentIndex();
    v.startBirth = cboStartBirth_->currentIndex();
    v.startWind = cboStartWind_->currentIndex();
    v.slave = optC_S_[1]->isChecked();
    v.server = txtServer_->text();
    return v;
}

void FrmSetup::showQipao()
{
    for (QWidget* w : std::initializer_list<QWidget*>{chkQpInit_, chkQpTime_, cboQpTime_, lblQpTime_})
        w->setVisible(chkQipao_->isChecked());
}

void FrmSetup::showMusicControls()
{
    const bool on = chkMusic_->isChecked();
    // Direct children only: a recursive search would also reach the inner parts of the combo
    // boxes, such as their drop-down containers, and show those. The tick box chkMusic_ must not
    // be a direct child of this frame, or unticking it would hide the very box needed to tick it
    // again.
    for (QWidget* w : frmMusic_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setVisible(on);
}

void FrmSetup::backupTicked(int which, bool on)
{
    const size_t i = size_t(which);
    // The default goes only into an empty or blank box, so a path already there survives the tick.
    if (on && txtBkup_[i]->text().trimmed().isEmpty())
        txtBkup_[i]->setText(DefaultBackupPath(which, g().dataDir()));
    // Unticking forgets the path, so a later tick starts from the default again and not from the
    // earlier choice.
    if (!on)
        txtBkup_[i]->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{lblBkup_[i], txtBkup_[i], cmdBkup_[i]})
        w->setEnabled(on);
}

// ---------------------------------------------------------------------------
// OK and the port.

void FrmSetup::cmdOK_Click()
{
    SetupValues v = values();
    SetupPoints points{points_, txt100Days_->text(), txtTc_->text(), giftRows()};
    // The dialog passes itself along with the data. On any result but Close it stays open with the
    // input as it was typed, so the user can correct it and press OK again.
    if (SetupOk(v, points, *this, logic_, main_, &shown_) == SetupOkResult::Close)
        accept();
}

void FrmSetup::focusControl(const QString& name)
{
    // Looks the control up by object name, so the names given in the build functions, such as
    // "txtServer", are part of the contract with callers. An unknown name is ignored without a
    // message.
    auto* w = findChild<QWidget*>(name);
    if (!w)
        return;
    // Selecting the text lets the next keystroke replace the entry that was objected to.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    w->setFocus();
}

void FrmSetup::setStatus(const QString& text) { panel_->setText(text); }

QString FrmSetup::statusText() const { return panel_->text(); }

void FrmSetup::showMusic(bool on, const QString& file)
{
    // Touches the date reminder music alone; the note reminder path in txtMcFile_[1] stays as it
    // is.
    setChecked(chkMusic_, on);
    txtMcFile_[0]->setText(file);
    showMusicControls();
}

bool FrmSetup::pathFits(const QString& path, int width)
{
    // A path of exactly width characters passes and one more is refused. size() counts UTF-16
    // units, so a common Chinese character counts as one, the same as a Latin letter.
    if (path.size() <= width)
        return true;
    setStatus(QStringLiteral("所选文件的路径超过%1个字符,请选择路径较短的文件!").arg(width));
    return false;
}

// ---------------------------------------------------------------------------
// Role, autostart, shortcut, music and backup files.

void FrmSetup::optC_S_Click(int index)
{
    const bool slave = index == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{lblServer_, txtServer_, cmdServer_})
        w->setVisible(slave);
    // Going back to master drops the path, so values() does not return a leftover one with slave
    // off. Choosing slave again starts with an empty box.
    if (!slave)
        txtServer_->clear();
}

void FrmSetup::cmdServer_Click()
{
    const QString path = MyOpenFileDlg(this, 3, QStringLiteral("主站共享生日数据库(natus5.db)"), QDir::currentPath());
    // Cancelling leaves the former path and the status text untouched.
    if (path.isEmpty())
        return;
    const MasterChoice choice = CheckMasterFile(path);
    const QString text = MasterChoiceMessage(choice, path);
    // The message goes to the status bar for every outcome, success included. A refusal also
    // brings up a message box and empties the path, so a former master file does not stay selected
    // after a bad choice.
    setStatus(text);
    if (choice == MasterChoice::Ok) {
        txtServer_->setText(path);
        return;
    }
    svc().prompter->msgBox(text, QStringLiteral("设置"), MsgIcon::None, MsgButtons::Ok, MsgOk);
    txtServer_->clear();
}

void FrmSetup::cmdRun_Click()
{
    // The caption doubles as the state: while it offers to switch autostart off, autostart is on
    // and true is passed. The captions that AutorunNow() and ToggleAutorun() return must therefore
    // match this string exactly.
    const AutorunState s = ToggleAutorun(cmdRun_->text() == QStringLiteral("关闭自动运行"));
    setChecked(chkRun_, s.on);
    cmdRun_->setText(s.caption);
    if (!s.status.isEmpty())
        setStatus(s.status);
}

void FrmSetup::cmdLnk_Click() { setStatus(CreateDesktopShortcut(AppIcon())); }

void FrmSetup::cmdMc_Click(int which)
{
    const QString title = which == 0 ? QStringLiteral("音乐文件指定") : QStringLiteral("记事提醒音乐文件指定");
    const QString path = MyOpenFileDlg(this, 1, title, QDir::currentPath());
    // The test for empty is needed because an empty path, which a cancelled dialog gives, would
    // pass pathFits() and wipe the current choice.
    if (!path.isEmpty() && pathFits(path, kPathWidth))
        txtMcFile_[size_t(which)]->setText(path);
}

void FrmSetup::cmdPlay_Click(int which)
{
    const QString path = txtMcFile_[size_t(which)]->text().trimmed();
    if (path.isEmpty())
        return;
    svc().music->play(path);
    // Makes done() stop the music if the dialog closes while it is still playing.
    previewing_ = true;
}

void FrmSetup::cmdStop_Click(int which)
{
    // A row without a path ignores its stop button. stop() names no file, so the button of a row
    // that has one also ends music started from the other row.
    if (txtMcFile_[size_t(which)]->text().trimmed().isEmpty())
        return;
    svc().music->stop();
    previewing_ = false;
}

void FrmSetup::cmdAutoBkup_Click(int which)
{
    const QString path = MySaveTxtDlg(this, QString::fromUtf8(kBackupTitles[which]));
    // Tested before the length, so a database file gets its own message even when its path is too
    // long as well. In either case the former backup path is kept.
    if (!path.isEmpty() && IsDatabaseFile(path)) {
        setStatus(DatabaseTargetMessage());
        return;
    }
    if (!path.isEmpty() && pathFits(path, kPathWidth))
        txtBkup_[size_t(which)]->setText(path);
}

