/*
 * Moves work logs between the database and text files. The export window gathers a kind, a format
 * and an optional date range and hands them to OutRzToTxt. Import runs in two steps:
 * FrmRzVerSelect reads the chosen file into rows, then moves them into a FrmRzFileIn preview, and
 * the ticked ones go to RzImportCommit. Both directions carry a callback that refills the
 * manager's list, run after an archive or an import.
 */
#include "frmRzFile.h"

#include "frm_js_common.h"
#include "rz_store.h"

#include "core/database.h"
#include "core/date_text.h"
#include "core/file_dialogs.h"
#include "core/station.h"
#include "platform/services.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/skin.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

QGroupBox* frame(QWidget* parent, const char* name, const QString& title, int y, int h, int w = 7560)
{
    auto* f = new QGroupBox(title, parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(tw(120), tw(y), tw(w), tw(h));
    return f;
}

}  // namespace

// ---- frmRzFileOut ---------------------------------------------------------------

FrmRzFileOut::FrmRzFileOut(std::function<void()> reloadManager, QWidget* parent)
    : QDialog(parent), reload_(std::move(reloadManager))
{
    setObjectName(QStringLiteral("frmRzFileOut"));
    setWindowTitle(QStringLiteral("工作日志导出到外部文件"));
    const int width = 9600;
    QGroupBox* f1 = frame(this, "Frame1", QStringLiteral("导出方式"), 60, 600, width - 240);
    // The options stand below the captions of their frames: a frame with a
    // caption is taller by what the caption needs, and what lies below it
    // moves down as much (d twips).
    const int d = BelowCaption(f1, 240) * 15;
    // d counts twice because Frame1 and Frame3 both grow by it, while Frame2 has no caption and
    // only shifts down. With d = 90 the height is 4380 twips.
    const int height = 4200 + 2 * d;
    setFixedSize(tw(width), tw(height));
    f1->resize(f1->width(), tw(600 + d));
    optBk_ = JsOption(f1, "optBk", QStringLiteral("备份"), 240, 240 + d, 1000);
    optGd_ = JsOption(f1, "optGd", QStringLiteral("归档"), 1400, 240 + d, 1000);
    optBk_->setChecked(true);
    QGroupBox* f2 = frame(this, "Frame2", QString(), 720 + d, 600, width - 240);
    optTab_ = JsOption(f2, "optTab", QStringLiteral("带制表符分割的文本文件(可以导入到云雀生日提醒)"), 240, 200, 5100);
    optPlain_ = JsOption(f2, "optPlain", QStringLiteral("文本文件(用户可复制到其他如Word等软件)"), 5250, 200, 4050);
    optTab_->setChecked(true);
    QGroupBox* f3 = frame(this, "Frame3", QStringLiteral("导出范围"), 1380 + d, 600 + d, width - 240);
    optAll_ = JsOption(f3, "optAll", QStringLiteral("全部"), 240, 240 + d, 800);
    optRange_ = JsOption(f3, "optRange", QStringLiteral("范围"), 1080, 240 + d, 800);
    optAll_->setChecked(true);
    lblFrom_ = JsLabel(f3, QStringLiteral(":从"), 1900, 270 + d, 300);
    txtFrom_ = JsReadOnlyBox(f3, "txtFrom", 2220, 240 + d, 2200);
    lblTo_ = JsLabel(f3, QStringLiteral("到"), 4480, 270 + d, 250);
    txtTo_ = JsReadOnlyBox(f3, "txtTo", 4760, 240 + d, 2200);
    // The range boxes start hidden to match the checked optAll_. optRange_Click reads this hidden
    // state to tell whether a range is already on display.
    for (QWidget* w : {static_cast<QWidget*>(lblFrom_), static_cast<QWidget*>(txtFrom_), static_cast<QWidget*>(lblTo_),
                       static_cast<QWidget*>(txtTo_)})
        w->hide();
    // A line edit has no clicked signal, so presses on the two read-only boxes are caught in
    // eventFilter.
    txtFrom_->installEventFilter(this);
    txtTo_->installEventFilter(this);
    // clicked comes from the user's action and not from setChecked, so optRange_Click can check
    // the button itself without being entered again.
    connect(optAll_, &QRadioButton::clicked, this, [this] { optRange_Click(false); });
    connect(optRange_, &QRadioButton::clicked, this, [this] { optRange_Click(true); });
    const JsPathRow path =
        JsPathButtons(this, 2100 + 2 * d, 8280, 5900, 2700 + 2 * d, [this] { cmdView_Click(); }, [this] { cmdOK_Click(); });
    txtPath_ = path.txtPath;
    cmdOK_ = path.cmdOK;
    cmdNo_ = path.cmdNo;
    panel_ = JsStatusBar(this, width, height);
    ApplySkin(this);
}

QString FrmRzFileOut::status() const { return panel_->text(); }

// Keeps the button, the two dates and their visibility in step, whether it is reached by a click
// or called directly.
void FrmRzFileOut::optRange_Click(bool range)
{
    (range ? optRange_ : optAll_)->setChecked(true);
    if (range) {
        // A second click on the range option must not reset dates already picked. isHidden is used
        // because it reports the box's own state even while the dialog is not on screen, where
        // isVisible would be false.
        if (!txtFrom_->isHidden())  // already shown
            return;
        const QDate today = ClockToday();
        const QDate first(today.year(), today.month(), 1);
        txtFrom_->setText(GlDateText(first));
        // The last day is found by going one month on and one day back, which copes with months of
        // any length: 1 February 2024 gives 1 March, then 29 February.
        txtTo_->setText(GlDateText(first.addMonths(1).addDays(-1)));
    } else {
        txtFrom_->clear();
        txtTo_->clear();
    }
    for (QWidget* w : {static_cast<QWidget*>(lblFrom_), static_cast<QWidget*>(txtFrom_), static_cast<QWidget*>(lblTo_),
                       static_cast<QWidget*>(txtTo_)})
        w->setVisible(range);
}

// Lets the user choose one end of the range and keeps the start from passing the end, by dragging
// the other box along when needed.
void FrmRzFileOut::pick(bool from)
{
    QLineEdit* self = from ? txtFrom_ : txtTo_;
    QLineEdit* other = from ? txtTo_ : txtFrom_;
    QString gl = self->text(), nl;
    const QPoint at = self->mapTo(this, QPoint(0, self->height()));
    // The calendar is placed in twips, so the window's position and the box's lower left corner
    // are turned from pixels by 15, with a small offset added. A box at x = 100 in a window at x =
    // 200 gives 3000 + 1500 + 150 = 4650.
    JsPickSolar(this, x() * 15 + at.x() * 15 + 150, y() * 15 + at.y() * 15 + 350, gl, nl);
    // An unchanged or empty answer leaves both boxes as they were.
    if (gl == self->text() || gl.isEmpty())
        return;
    // The boxes hold a two-character prefix before the part that GlTextToDate is given, hence
    // mid(2) wherever a date is read back.
    const QDate picked = GlTextToDate(gl.mid(2)), o = GlTextToDate(other->text().mid(2));
    // With 1 to 31 May shown, picking 10 June as the start also sets the end to 10 June, leaving a
    // range of one day. Picking 10 May leaves the end alone.
    if (from ? picked > o : picked < o)
        other->setText(gl);
    self->setText(gl);
}

void FrmRzFileOut::txtFrom_Click() { pick(true); }
void FrmRzFileOut::txtTo_Click() { pick(false); }

bool FrmRzFileOut::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        if (o == txtFrom_)
            txtFrom_Click();
        else if (o == txtTo_)
            txtTo_Click();
    }
    // The press is not swallowed here; it goes on to the base class after the picker has closed.
    return QDialog::eventFilter(o, e);
}

void FrmRzFileOut::cmdView_Click()
{
    // The format decides which save dialog opens. Its answer replaces the old path even when
    // empty, and OK is then disabled, so an export needs a path.
    txtPath_->setText(optTab_->isChecked()
                          ? MySaveTxtDlg(this, QStringLiteral("工作日志导出到外部制表符分割的文本文件"))
                          : MySaveFileDlg(this, 2, QStringLiteral("工作日志导出到外部文本文件")));
    panel_->clear();
    cmdOK_->setEnabled(!txtPath_->text().isEmpty());
}

void FrmRzFileOut::cmdOK_Click()
{
    const bool ranged = optRange_->isChecked();
    // Without a range both dates stay null, and the ranged flag tells OutRzToTxt which case it
    // has.
    const QDate first = ranged ? GlTextToDate(txtFrom_->text().mid(2)) : QDate();
    const QDate last = ranged ? GlTextToDate(txtTo_->text().mid(2)) : QDate();
    const bool archive = optGd_->isChecked();
    OutRzToTxt(false, optPlain_->isChecked(), archive, ranged, first, last,
               [this](const QString& t) { panel_->setText(t); }, txtPath_->text().trimmed());
    // The path is emptied and OK disabled so that another export needs a newly chosen target. The
    // status bar keeps the last message from OutRzToTxt.
    txtPath_->clear();
    cmdOK_->setEnabled(false);
    cmdNo_->setEnabled(true);
    // Only an archive refreshes the manager; a backup leaves its list as it is.
    if (archive && reload_)
        reload_();
}

// ---- frmRzVerSelect -------------------------------------------------------------

FrmRzVerSelect::FrmRzVerSelect(std::function<void()> reloadManager, QWidget* parent)
    : FrmImportFileChoice("frmRzVerSelect", QStringLiteral("从外部制表符分割的文本文件导入日志"),
                       QStringLiteral("从外部制表符分割的文本文件(*.txt)导入日志"), parent),
      reload_(std::move(reloadManager))
{
}

// Reads the file and opens the preview only for the Listed result. The other results end with a
// message in this window, which stays open for another choice.
void FrmRzVerSelect::myRzFileIn(const QString& path)
{
    if (path.isEmpty())
        return;
    std::vector<RzImportRow> rows;
    const RzFileRead r = ReadRzFile(path, rows, [this](int n) {
        setStatus(QStringLiteral("对外部制表符分割的文本文件日志提取中,请稍候...") + QString::number(n));
    });
    switch (r) {
    case RzFileRead::Failed:
        setStatus(QStringLiteral("从外部制表符分割的文本文件(") + path + QStringLiteral(")导入日志失败!"));
        return;
    case RzFileRead::DupError:
        setStatus(DamageOr(g().gCnLocal, QStringLiteral("工作日志读取失败"),
                           QStringLiteral("判别导入日志重复时出错,从外部制表符分割的文本文件(") + path +
                               QStringLiteral(")导入日志失败!")));
        return;
    case RzFileRead::Empty:
        setStatus(path + QStringLiteral("文件为空或者格式不对,日志导入失败!"));
        return;
    case RzFileRead::Listed: break;
    }
    // The rows are moved, so the preview owns them from here on and the local vector must not be
    // used again.
    FrmRzFileIn list(std::move(rows), this, reload_);
    list.setWindowTitle(QStringLiteral("从外部制表符分割的文本文件(") + path + QStringLiteral(")导入日志"));
    list.DispRzFiNums();
    RunInside(&list);
}

// ---- frmRzFileIn ----------------------------------------------------------------

FrmRzFileIn::FrmRzFileIn(std::vector<RzImportRow> rows, FrmRzVerSelect* owner, std::function<void()> reloadManager)
    : FrmImportPreview({"frmRzFileIn", QStringLiteral("日志导入"), 9000, 6600, QStringLiteral("日志列表:"), 1200, 900,
                 QStringLiteral("日志"), QStringLiteral("天"), 4700, QStringLiteral("日志日期为"),
                 QStringLiteral("说明和数据库中或导入日志相互间日期有重复,不能导入该天日志!"), 6500, 7700, 5760},
                owner),
      rows_(std::move(rows)), reload_(std::move(reloadManager))
{
    list()->setHeaderLabels({QStringLiteral("日志日期"), QStringLiteral("日志内容")});
    list()->setColumnWidth(0, tw(2100) + TickBoxWidth(list()));  // the dates beside their ticks
    // Each item is added with its index in rows_, the same number by which locked and commit look
    // rows up. The order of rows_ must therefore not change once the list is filled.
    for (size_t n = 0; n < rows_.size(); ++n)
        addRow(new QTreeWidgetItem({GlDateText(rows_[n].day), RzShownText(rows_[n].text)}), int(n), rows_[n].dup);
}

int FrmRzFileIn::commit(const std::vector<int>& ticked, const std::function<void(int)>& progress)
{
    // The pointers refer into rows_ and hold only while that vector is left unchanged. Ticks on 0
    // and 3 pass the first and fourth rows, without copying their texts.
    std::vector<const RzImportRow*> rows;
    for (int i : ticked)
        rows.push_back(&rows_[size_t(i)]);
    return RzImportCommit(rows, progress);
}

void FrmRzFileIn::imported()
{
    // The manager's list is refilled before the automatic backup starts; either hook may be unset
    // and is then skipped.
    if (reload_)
        reload_();
    if (g().ui.autoBackupRz)
        g().ui.autoBackupRz();
}
