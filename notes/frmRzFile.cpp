#include "frmRzFile.h"

#include "frm_js_common.h"
#include "rz_store.h"

#include "core/date_text.h"
#include "core/file_dialogs.h"
#include "core/station.h"
#include "platform/services.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/skin.h"

#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

constexpr int kRowRole = Qt::UserRole;

QLineEdit* box(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setReadOnly(true);
    t->setGeometry(tw(x), tw(y), tw(w), tw(315));
    return t;
}

QRadioButton* option(QWidget* parent, const char* name, const QString& text, int x, int y, int w)
{
    auto* o = new QRadioButton(text, parent);
    o->setObjectName(QString::fromLatin1(name));
    o->setGeometry(tw(x), tw(y), tw(w), tw(315));
    return o;
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& title, int y, int h)
{
    auto* f = new QGroupBox(title, parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(tw(120), tw(y), tw(7560), tw(h));
    return f;
}

}  // namespace

// ---- frmRzFileOut ---------------------------------------------------------------

FrmRzFileOut::FrmRzFileOut(std::function<void()> reloadManager, QWidget* parent)
    : QDialog(parent), reload_(std::move(reloadManager))
{
    setObjectName(QStringLiteral("frmRzFileOut"));
    setWindowTitle(QStringLiteral("工作日志导出到外部文件"));
    const int width = 7800, height = 4200;
    setFixedSize(tw(width), tw(height));
    QGroupBox* f1 = frame(this, "Frame1", QStringLiteral("导出方式"), 60, 600);
    optBk_ = option(f1, "optBk", QStringLiteral("备份"), 240, 240, 1000);
    optGd_ = option(f1, "optGd", QStringLiteral("归档"), 1400, 240, 1000);
    optBk_->setChecked(true);
    QGroupBox* f2 = frame(this, "Frame2", QString(), 720, 600);
    optTab_ = option(f2, "optTab", QStringLiteral("带制表符分割的文本文件(可以导入到云雀生日提醒)"), 240, 200, 4300);
    optPlain_ = option(f2, "optPlain", QStringLiteral("文本文件(用户可复制到其他如Word等软件)"), 4560, 200, 2900);
    optTab_->setChecked(true);
    QGroupBox* f3 = frame(this, "Frame3", QStringLiteral("导出范围"), 1380, 600);
    optAll_ = option(f3, "optAll", QStringLiteral("全部"), 240, 240, 800);
    optRange_ = option(f3, "optRange", QStringLiteral("范围"), 1080, 240, 800);
    optAll_->setChecked(true);
    lblFrom_ = JsLabel(f3, QStringLiteral(":从"), 1900, 270, 300);
    txtFrom_ = box(f3, "txtFrom", 2220, 240, 2200);
    lblTo_ = JsLabel(f3, QStringLiteral("到"), 4480, 270, 250);
    txtTo_ = box(f3, "txtTo", 4760, 240, 2200);
    for (QWidget* w : {static_cast<QWidget*>(lblFrom_), static_cast<QWidget*>(txtFrom_), static_cast<QWidget*>(lblTo_),
                       static_cast<QWidget*>(txtTo_)})
        w->hide();
    txtFrom_->installEventFilter(this);
    txtTo_->installEventFilter(this);
    connect(optAll_, &QRadioButton::clicked, this, [this] { optRange_Click(false); });
    connect(optRange_, &QRadioButton::clicked, this, [this] { optRange_Click(true); });
    JsLabel(this, QStringLiteral("文件路径: "), 120, 2130, 1000);
    txtPath_ = box(this, "txtPath", 1200, 2100, 6480);
    auto* view = JsButton(this, "cmdView", QStringLiteral("浏览(&V)"), 4100, 2700);
    cmdOK_ = JsButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 5300, 2700);
    cmdNo_ = JsButton(this, "cmdNo", QStringLiteral("关闭(&N)"), 6500, 2700);
    view->setDefault(true);
    cmdOK_->setEnabled(false);
    connect(view, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdNo_, &QPushButton::clicked, this, &QDialog::reject);
    panel_ = JsStatusBar(this, width, height);
    ApplySkin(this);
}

QString FrmRzFileOut::status() const { return panel_->text(); }

void FrmRzFileOut::optRange_Click(bool range)
{
    (range ? optRange_ : optAll_)->setChecked(true);
    if (range) {
        if (!txtFrom_->isHidden())  // already shown
            return;
        const QDate today = svc().clock->now().date();
        const QDate first(today.year(), today.month(), 1);
        txtFrom_->setText(GlDateText(first));
        txtTo_->setText(GlDateText(first.addMonths(1).addDays(-1)));
    } else {
        txtFrom_->clear();
        txtTo_->clear();
    }
    for (QWidget* w : {static_cast<QWidget*>(lblFrom_), static_cast<QWidget*>(txtFrom_), static_cast<QWidget*>(lblTo_),
                       static_cast<QWidget*>(txtTo_)})
        w->setVisible(range);
}

void FrmRzFileOut::pick(bool from)
{
    QLineEdit* self = from ? txtFrom_ : txtTo_;
    QLineEdit* other = from ? txtTo_ : txtFrom_;
    QString gl = self->text(), nl;
    const QPoint at = self->mapTo(this, QPoint(0, self->height()));
    JsPickSolar(this, x() * 15 + at.x() * 15 + 150, y() * 15 + at.y() * 15 + 350, gl, nl);
    if (gl == self->text() || gl.isEmpty())
        return;
    const QDate picked = GlTextToDate(gl.mid(2)), o = GlTextToDate(other->text().mid(2));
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
    return QDialog::eventFilter(o, e);
}

void FrmRzFileOut::cmdView_Click()
{
    txtPath_->setText(optTab_->isChecked()
                          ? MySaveTxtDlg(this, QStringLiteral("工作日志导出到外部制表符分割的文本文件"))
                          : MySaveFileDlg(this, 2, QStringLiteral("工作日志导出到外部文本文件")));
    panel_->clear();
    cmdOK_->setEnabled(!txtPath_->text().isEmpty());
}

void FrmRzFileOut::cmdOK_Click()
{
    const bool ranged = optRange_->isChecked();
    const QDate first = ranged ? GlTextToDate(txtFrom_->text().mid(2)) : QDate();
    const QDate last = ranged ? GlTextToDate(txtTo_->text().mid(2)) : QDate();
    const bool archive = optGd_->isChecked();
    OutRzToTxt(false, optPlain_->isChecked(), archive, ranged, first, last,
               [this](const QString& t) { panel_->setText(t); }, txtPath_->text().trimmed());
    txtPath_->clear();
    cmdOK_->setEnabled(false);
    cmdNo_->setEnabled(true);
    if (archive && reload_)
        reload_();
}

// ---- frmRzVerSelect -------------------------------------------------------------

FrmRzVerSelect::FrmRzVerSelect(std::function<void()> reloadManager, QWidget* parent)
    : QDialog(parent), reload_(std::move(reloadManager))
{
    setObjectName(QStringLiteral("frmRzVerSelect"));
    setWindowTitle(QStringLiteral("从外部制表符分割的文本文件导入日志"));
    const int width = 7200, height = 1900;
    setFixedSize(tw(width), tw(height));
    JsLabel(this, QStringLiteral("文件路径: "), 120, 180, 1000);
    txtPath_ = box(this, "txtPath", 1200, 150, 5800);
    auto* view = JsButton(this, "cmdView", QStringLiteral("浏览(&V)"), 3500, 700);
    cmdOK_ = JsButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 4700, 700);
    cmdNo_ = JsButton(this, "cmdNo", QStringLiteral("关闭(&N)"), 5900, 700);
    view->setDefault(true);
    cmdOK_->setEnabled(false);
    connect(view, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdNo_, &QPushButton::clicked, this, &QDialog::reject);
    panel_ = JsStatusBar(this, width, height);
    ApplySkin(this);
}

QString FrmRzVerSelect::status() const { return panel_->text(); }
void FrmRzVerSelect::setStatus(const QString& text) { panel_->setText(text); }

void FrmRzVerSelect::cmdView_Click()
{
    txtPath_->setText(
        MyOpenFileDlg(this, 0, QStringLiteral("从外部制表符分割的文本文件(*.txt)导入日志"), QDir::currentPath()));
    const bool chosen = !txtPath_->text().trimmed().isEmpty();
    cmdOK_->setEnabled(chosen);
    if (chosen)
        panel_->clear();
}

void FrmRzVerSelect::cmdOK_Click()
{
    cmdNo_->setEnabled(false);
    myRzFileIn(txtPath_->text());
    txtPath_->clear();
    cmdOK_->setEnabled(false);
    cmdNo_->setEnabled(true);
}

void FrmRzVerSelect::myRzFileIn(const QString& path)
{
    if (path.isEmpty())
        return;
    std::vector<RzImportRow> rows;
    const RzFileRead r = ReadRzFile(path, rows, [this](int n) {
        panel_->setText(QStringLiteral("对外部制表符分割的文本文件日志提取中,请稍候...") + QString::number(n));
    });
    switch (r) {
    case RzFileRead::Failed:
        panel_->setText(QStringLiteral("从外部制表符分割的文本文件(") + path + QStringLiteral(")导入日志失败!"));
        return;
    case RzFileRead::DupError:
        panel_->setText(QStringLiteral("判别导入日志重复时出错,从外部制表符分割的文本文件(") + path +
                        QStringLiteral(")导入日志失败!"));
        return;
    case RzFileRead::Empty:
        panel_->setText(path + QStringLiteral("文件为空或者格式不对,日志导入失败!"));
        return;
    case RzFileRead::Listed: break;
    }
    FrmRzFileIn list(std::move(rows), this, reload_);
    list.setWindowTitle(QStringLiteral("从外部制表符分割的文本文件(") + path + QStringLiteral(")导入日志"));
    list.DispRzFiNums();
    RunInside(&list);
}

// ---- frmRzFileIn ----------------------------------------------------------------

FrmRzFileIn::FrmRzFileIn(std::vector<RzImportRow> rows, FrmRzVerSelect* owner, std::function<void()> reloadManager)
    : QDialog(owner), rows_(std::move(rows)), owner_(owner), reload_(std::move(reloadManager))
{
    setObjectName(QStringLiteral("frmRzFileIn"));
    setWindowTitle(QStringLiteral("日志导入"));
    const int width = 9000, height = 6600;
    setFixedSize(tw(width), tw(height));
    JsLabel(this, QStringLiteral("日志列表:"), 120, 120, 1000);
    JsLabel(this, QStringLiteral("(日志共:"), 1200, 120, 900);
    lblInAllNums_ = JsLabel(this, QStringLiteral("0"), 2100, 120, 700);
    lblInAllNums_->setObjectName(QStringLiteral("lblInAllNums"));
    JsLabel(this, QStringLiteral("天,选中:"), 2820, 120, 800);
    lblInValidNums_ = JsLabel(this, QStringLiteral("0"), 3640, 120, 700);
    lblInValidNums_->setObjectName(QStringLiteral("lblInValidNums"));
    JsLabel(this, QStringLiteral("天导入)"), 4360, 120, 900);

    ListView1_ = new QTreeWidget(this);
    ListView1_->setObjectName(QStringLiteral("ListView1"));
    ListView1_->setGeometry(tw(120), tw(420), tw(width - 240), tw(4700));
    ListView1_->setRootIsDecorated(false);
    ListView1_->setHeaderLabels({QStringLiteral("日志日期"), QStringLiteral("日志内容")});
    ListView1_->setColumnWidth(0, tw(2100));
    for (size_t n = 0; n < rows_.size(); ++n) {
        const RzImportRow& r = rows_[n];
        auto* it = new QTreeWidgetItem({GlDateText(r.day), RzShownText(r.text)});
        if (r.dup) {
            it->setForeground(0, Qt::red);
            it->setForeground(1, Qt::red);
        }
        it->setData(0, kRowRole, int(n));  // the key "R" + n
        it->setCheckState(0, r.dup ? Qt::Unchecked : Qt::Checked);
        ListView1_->addTopLevelItem(it);
    }
    ListView1_->header()->setSectionsClickable(true);
    connect(ListView1_->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { ListView1_->sortItems(c, Qt::AscendingOrder); });
    connect(ListView1_, &QTreeWidget::itemChanged, this, [this] {
        untickRed();
        DispRzFiNums();
    });

    auto* all = JsButton(this, "cmdAll", QStringLiteral("全部选择"), 120, 5200);
    auto* none = JsButton(this, "cmdNone", QStringLiteral("全部不选"), 1300, 5200);
    connect(all, &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { selectAll(false); });
    JsLabel(this, QStringLiteral("日志日期为"), 2600, 5260, 1000);
    auto* red = JsLabel(this, QStringLiteral("红色"), 3600, 5260, 450);
    red->setStyleSheet(QStringLiteral("color: red"));
    auto* legend = JsLabel(this, QStringLiteral("说明和数据库中或导入日志相互间日期有重复,不能导入该天日志!"), 4050,
                           5200, 4800, 420);
    legend->setWordWrap(true);
    cmdOK_ = JsButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 6500, 5760);
    auto* no = JsButton(this, "cmdNo", QStringLiteral("取消(&N)"), 7700, 5760);
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(no, &QPushButton::clicked, this, [this] { cmdNo_Click(); });
    panel_ = JsStatusBar(this, width, height);
    ApplySkin(this);
}

QString FrmRzFileIn::status() const { return panel_->text(); }

void FrmRzFileIn::untickRed()
{
    const QSignalBlocker quiet(ListView1_);
    for (int i = 0; i < ListView1_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = ListView1_->topLevelItem(i);
        if (rows_[size_t(it->data(0, kRowRole).toInt())].dup)
            it->setCheckState(0, Qt::Unchecked);
    }
}

void FrmRzFileIn::DispRzFiNums()
{
    int ticked = 0;
    for (int i = 0; i < ListView1_->topLevelItemCount(); ++i)
        if (ListView1_->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++ticked;
    lblInAllNums_->setText(QString::number(ListView1_->topLevelItemCount()));
    lblInValidNums_->setText(QString::number(ticked));
    cmdOK_->setEnabled(ticked > 0);
}

void FrmRzFileIn::selectAll(bool on)
{
    {
        const QSignalBlocker quiet(ListView1_);
        for (int i = 0; i < ListView1_->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = ListView1_->topLevelItem(i);
            const bool red = rows_[size_t(it->data(0, kRowRole).toInt())].dup;
            it->setCheckState(0, on && !red ? Qt::Checked : Qt::Unchecked);
        }
    }
    DispRzFiNums();
}

void FrmRzFileIn::cmdNo_Click()
{
    owner_->setStatus(QStringLiteral("您取消了从") + windowTitle() + QStringLiteral("导入日志！"));
    reject();
}

void FrmRzFileIn::report(const QString& text)
{
    panel_->setText(text);
    owner_->setStatus(text);
}

void FrmRzFileIn::cmdOK_Click()
{
    const QString caption = windowTitle();
    const QString busy = caption + QStringLiteral("进行中,请耐心稍候...");
    report(busy);
    std::vector<const RzImportRow*> ticked;
    for (int i = 0; i < ListView1_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = ListView1_->topLevelItem(i);
        const RzImportRow& r = rows_[size_t(it->data(0, kRowRole).toInt())];
        if (it->checkState(0) == Qt::Checked && !r.dup)
            ticked.push_back(&r);
    }
    const int n = RzImportCommit(ticked, [&](int done) { report(busy + QString::number(done)); });
    if (n == -1) {
        owner_->setStatus(QStringLiteral("共享冲突，") + caption + QStringLiteral(",日志导入失败！"));
        reject();
        return;
    }
    if (n < 0) {
        owner_->setStatus(QStringLiteral("意外错误，") + caption + QStringLiteral(",日志导入失败！"));
        reject();
        return;
    }
    owner_->setStatus(caption + QStringLiteral(",") + QString::number(n) + QStringLiteral("天日志导入成功！"));
    if (reload_)
        reload_();
    if (g().ui.autoBackupRz)
        g().ui.autoBackupRz();
    accept();
}
