#include "frmJsFile.h"

#include "frm_js_common.h"
#include "js_manager.h"
#include "js_store.h"

#include "core/file_dialogs.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/skin.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

constexpr int kRowRole = Qt::UserRole;

QLineEdit* pathBox(QWidget* parent, int x, int y, int w)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(QStringLiteral("txtPath"));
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

}  // namespace

// ---- frmJsFileOut ---------------------------------------------------------------

FrmJsFileOut::FrmJsFileOut(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmJsFileOut"));
    setWindowTitle(QStringLiteral("记事提醒导出到外部制表符分割的文本文件"));
    const int width = 7200, height = 2400;
    setFixedSize(tw(width), tw(height));
    JsLabel(this, QStringLiteral("导出范围: "), 120, 180, 1000);
    opt_[0] = option(this, "optAll", QStringLiteral("所有"), 1200, 150, 900);
    opt_[1] = option(this, "optValid", QStringLiteral("未过期"), 2200, 150, 1100);
    opt_[2] = option(this, "optPast", QStringLiteral("过期"), 3400, 150, 900);
    opt_[0]->setChecked(true);
    JsLabel(this, QStringLiteral("文件路径: "), 120, 660, 1000);
    txtPath_ = pathBox(this, 1200, 630, 5800);
    auto* view = JsButton(this, "cmdView", QStringLiteral("浏览(&V)"), 3500, 1200);
    cmdOK_ = JsButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 4700, 1200);
    auto* no = JsButton(this, "cmdNo", QStringLiteral("关闭(&N)"), 5900, 1200);
    view->setDefault(true);
    cmdOK_->setEnabled(false);
    connect(view, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    panel_ = JsStatusBar(this, width, height);
    ApplySkin(this);
    for (QRadioButton* o : opt_)
        o->setAutoFillBackground(false);
}

QString FrmJsFileOut::status() const { return panel_->text(); }

void FrmJsFileOut::cmdView_Click()
{
    txtPath_->setText(MySaveTxtDlg(this, QStringLiteral("记事提醒导出到外部制表符分割的文本文件")));
    panel_->clear();
    cmdOK_->setEnabled(!txtPath_->text().isEmpty());
}

void FrmJsFileOut::cmdOK_Click()
{
    const int scope = opt_[1]->isChecked() ? 1 : opt_[2]->isChecked() ? 2 : 0;
    OutJsToTxt(false, scope, [this](const QString& t) { panel_->setText(t); }, txtPath_->text().trimmed());
    // Each export needs a new choice of file.
    txtPath_->clear();
    cmdOK_->setEnabled(false);
}

// ---- frmJsVerSelect -------------------------------------------------------------

FrmJsVerSelect::FrmJsVerSelect(std::function<void()> refreshManager, QWidget* parent)
    : QDialog(parent), refresh_(std::move(refreshManager))
{
    setObjectName(QStringLiteral("frmJsVerSelect"));
    setWindowTitle(QStringLiteral("从外部文件导入记事提醒"));
    const int width = 7200, height = 1900;
    setFixedSize(tw(width), tw(height));
    JsLabel(this, QStringLiteral("文件路径: "), 120, 180, 1000);
    txtPath_ = pathBox(this, 1200, 150, 5800);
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

QString FrmJsVerSelect::status() const { return panel_->text(); }
void FrmJsVerSelect::setStatus(const QString& text) { panel_->setText(text); }

void FrmJsVerSelect::cmdView_Click()
{
    txtPath_->setText(MyOpenFileDlg(this, 0, QStringLiteral("从外部制表符分割的文本文件(*.txt)导入记事提醒"),
                                    QDir::currentPath()));
    const bool chosen = !txtPath_->text().trimmed().isEmpty();
    cmdOK_->setEnabled(chosen);
    if (chosen)
        panel_->clear();
}

void FrmJsVerSelect::cmdOK_Click()
{
    cmdNo_->setEnabled(false);
    myJsFileIn(txtPath_->text());
    txtPath_->clear();
    cmdOK_->setEnabled(false);
    cmdNo_->setEnabled(true);
}

void FrmJsVerSelect::myJsFileIn(const QString& path)
{
    if (path.isEmpty())
        return;
    std::vector<JsImportRow> rows;
    const JsFileRead r = ReadJsFile(path, rows, [this](int n) {
        panel_->setText(QStringLiteral("对外部制表符分割的文本文件记事提醒提取中,请稍候...") + QString::number(n));
    });
    if (r == JsFileRead::Failed) {
        panel_->setText(QStringLiteral("从外部制表符分割的文本文件(") + path + QStringLiteral(")导入记事提醒失败!"));
        return;
    }
    if (r == JsFileRead::Empty) {
        panel_->setText(path + QStringLiteral("文件为空或者格式不对,记事提醒导入失败!"));
        return;
    }
    FrmJsFileIn list(std::move(rows), this, refresh_);
    list.setWindowTitle(QStringLiteral("从外部制表符分割的文本文件(") + path + QStringLiteral(")导入记事提醒"));
    list.DispJsFiNums();
    RunInside(&list);
}

// ---- frmJsFileIn ----------------------------------------------------------------

FrmJsFileIn::FrmJsFileIn(std::vector<JsImportRow> rows, FrmJsVerSelect* owner, std::function<void()> refreshManager)
    : QDialog(owner), rows_(std::move(rows)), owner_(owner), refresh_(std::move(refreshManager))
{
    setObjectName(QStringLiteral("frmJsFileIn"));
    setWindowTitle(QStringLiteral("记事提醒导入"));
    const int width = 12000, height = 7200;
    setFixedSize(tw(width), tw(height));
    JsLabel(this, QStringLiteral("(记事提醒共:"), 120, 120, 1200);
    lblInAllNums_ = JsLabel(this, QStringLiteral("0"), 1320, 120, 700);
    lblInAllNums_->setObjectName(QStringLiteral("lblInAllNums"));
    JsLabel(this, QStringLiteral("条,选中:"), 2040, 120, 800);
    lblInValidNums_ = JsLabel(this, QStringLiteral("0"), 2860, 120, 700);
    lblInValidNums_->setObjectName(QStringLiteral("lblInValidNums"));
    JsLabel(this, QStringLiteral("条导入)"), 3580, 120, 900);

    ListView1_ = new QTreeWidget(this);
    ListView1_->setObjectName(QStringLiteral("ListView1"));
    ListView1_->setGeometry(tw(120), tw(420), tw(width - 240), tw(5300));
    ListView1_->setRootIsDecorated(false);
    QStringList headers;
    for (int c = 0; c < kJsColumns; ++c)
        headers << JsColumnHeader(c);
    ListView1_->setHeaderLabels(headers);
    const int widths[kJsColumns] = {1500, 900, 3000, 700, 2400, 2400, 2600, 1800, 700, 1800, 1500, 1800};
    for (int c = 0; c < kJsColumns; ++c)
        ListView1_->setColumnWidth(c, tw(widths[c]));
    for (size_t n = 0; n < rows_.size(); ++n) {
        const JsImportRow& r = rows_[n];
        auto* it = new QTreeWidgetItem;
        for (int c = 0; c < kJsColumns; ++c) {
            it->setText(c, r.col[size_t(c)]);
            if (r.dup)
                it->setForeground(c, Qt::red);
        }
        it->setIcon(0, JsStyleIcon(r.icon));
        it->setData(0, kRowRole, int(n));  // the key "R" + n
        it->setCheckState(0, r.dup ? Qt::Unchecked : Qt::Checked);
        ListView1_->addTopLevelItem(it);
    }
    ListView1_->header()->setSectionsClickable(true);
    connect(ListView1_->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { ListView1_->sortItems(c, Qt::AscendingOrder); });
    connect(ListView1_, &QTreeWidget::itemChanged, this, [this] { DispJsFiNums(); });

    auto* all = JsButton(this, "cmdAll", QStringLiteral("全部选择"), 120, 5800);
    auto* none = JsButton(this, "cmdNone", QStringLiteral("全部不选"), 1300, 5800);
    connect(all, &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { selectAll(false); });
    JsLabel(this, QStringLiteral("提醒标题为"), 2600, 5860, 1000);
    auto* red = JsLabel(this, QStringLiteral("红色"), 3600, 5860, 450);
    red->setStyleSheet(QStringLiteral("color: red"));
    auto* legend = JsLabel(this,
                           QStringLiteral("说明和数据库中或导入记事提醒相互间存在提醒标题/提醒日期/时间/方式等重复,"
                                          "如果您仍需要导入,请另行选择"),
                           4050, 5800, 7800, 420);
    legend->setWordWrap(true);
    cmdOK_ = JsButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 9400, 6350);
    auto* no = JsButton(this, "cmdNo", QStringLiteral("取消(&N)"), 10600, 6350);
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(no, &QPushButton::clicked, this, [this] { cmdNo_Click(); });
    panel_ = JsStatusBar(this, width, height);
    ApplySkin(this);
}

QString FrmJsFileIn::status() const { return panel_->text(); }

void FrmJsFileIn::DispJsFiNums()
{
    int ticked = 0;
    for (int i = 0; i < ListView1_->topLevelItemCount(); ++i)
        if (ListView1_->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++ticked;
    lblInAllNums_->setText(QString::number(ListView1_->topLevelItemCount()));
    lblInValidNums_->setText(QString::number(ticked));
    cmdOK_->setEnabled(ticked > 0);
}

void FrmJsFileIn::selectAll(bool on)
{
    {
        const QSignalBlocker quiet(ListView1_);
        for (int i = 0; i < ListView1_->topLevelItemCount(); ++i)
            ListView1_->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    DispJsFiNums();
}

void FrmJsFileIn::cmdNo_Click()
{
    owner_->setStatus(QStringLiteral("您取消了从") + windowTitle() + QStringLiteral("导入记事提醒！"));
    reject();
}

void FrmJsFileIn::report(const QString& text)
{
    panel_->setText(text);
    owner_->setStatus(text);
}

void FrmJsFileIn::cmdOK_Click()
{
    const QString caption = windowTitle();
    const QString busy = caption + QStringLiteral("进行中,请耐心稍候...");
    report(busy);
    std::vector<const JsImportRow*> ticked;
    for (int i = 0; i < ListView1_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = ListView1_->topLevelItem(i);
        if (it->checkState(0) == Qt::Checked)
            ticked.push_back(&rows_[size_t(it->data(0, kRowRole).toInt())]);
    }
    const int n = JsImportCommit(ticked, [&](int done) { report(busy + QString::number(done)); });
    if (n == -1) {
        owner_->setStatus(QStringLiteral("共享冲突，") + caption + QStringLiteral(",记事提醒导入失败！"));
        reject();
        return;
    }
    if (n < 0) {
        owner_->setStatus(QStringLiteral("意外错误，") + caption + QStringLiteral(",记事提醒导入失败！"));
        reject();
        return;
    }
    owner_->setStatus(caption + QStringLiteral(",") + QString::number(n) + QStringLiteral("条记事提醒导入成功！"));
    GetJsLeiBieFromJsTx();
    if (refresh_)
        refresh_();
    // Today's lists, the reminder, the note-SMS list and the automatic backup.
    JsAfterNotesChanged();
    accept();
}
