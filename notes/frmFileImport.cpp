/*
 * Runs a text import in two windows: one chooses a file and passes it to readFile, the other lists
 * the entries found and commits the ticked ones. Derived classes supply the reading, the storing
 * and the follow-up. Each row carries the number of its entry, so sorting the list does not break
 * the link to the data. The preview reports its outcome to the choosing window, which is still
 * open when the preview closes.
 */
#include "frmFileImport.h"

#include "frm_js_common.h"

#include "core/database.h"
#include "core/file_dialogs.h"
#include "core/station.h"
#include "ui/controls.h"
#include "ui/skin.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Holds the entry's number in column 0 of each row; rowIndex reads it back.
constexpr int kRowRole = Qt::UserRole;

}  // namespace

// ---- choosing and reading a file --------------------------------------------------

FrmImportFileChoice::FrmImportFileChoice(const char* name, const QString& title, const QString& dialogTitle,
                                   QWidget* parent)
    : QDialog(parent), dialogTitle_(dialogTitle)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    const int width = 7200, height = 1900;
    setFixedSize(tw(width), tw(height));
    const JsPathRow path =
        JsPathButtons(this, 150, 5800, 3500, 700, [this] { cmdView_Click(); }, [this] { cmdOK_Click(); });
    txtPath_ = path.txtPath;
    cmdOK_ = path.cmdOK;
    cmdNo_ = path.cmdNo;
    panel_ = JsStatusBar(this, width, height);
    ApplySkin(this);
}

QString FrmImportFileChoice::status() const { return panel_->text(); }
void FrmImportFileChoice::setStatus(const QString& text) { panel_->setText(text); }

// A blank path keeps OK disabled. The old status text is wiped only when a file was chosen, so the
// result of the last import stays readable otherwise.
void FrmImportFileChoice::cmdView_Click()
{
    txtPath_->setText(MyOpenFileDlg(this, 0, dialogTitle_, QDir::currentPath()));
    const bool chosen = !txtPath_->text().trimmed().isEmpty();
    cmdOK_->setEnabled(chosen);
    if (chosen)
        panel_->clear();
}

void FrmImportFileChoice::cmdOK_Click()
{
    // Cancel is off while readFile runs. Afterwards the path is emptied and OK disabled whatever
    // the outcome, so each import needs a new choice of file.
    cmdNo_->setEnabled(false);
    readFile(txtPath_->text());
    txtPath_->clear();
    cmdOK_->setEnabled(false);
    cmdNo_->setEnabled(true);
}

// ---- the preview list ---------------------------------------------------------------

FrmImportPreview::FrmImportPreview(const FileInLayout& l, FrmImportFileChoice* owner)
    : QDialog(owner), noun_(l.noun), unit_(l.unit), owner_(owner)
{
    setObjectName(QString::fromLatin1(l.name));
    setWindowTitle(l.title);
    setFixedSize(tw(l.width), tw(l.height));
    if (!l.listCaption.isEmpty())
        JsLabel(this, l.listCaption, 120, 120, 1000);
    // The counter labels form one line, with x moving right by each label's width. With countX 120
    // and countW 1200 they start at 120, 1320, 2040, 2860 and 3580.
    int x = l.countX;
    JsLabel(this, QLatin1Char('(') + l.noun + QStringLiteral("共:"), x, 120, l.countW);
    lblInAllNums_ = JsLabel(this, QStringLiteral("0"), x += l.countW, 120, 700);
    lblInAllNums_->setObjectName(QStringLiteral("lblInAllNums"));
    JsLabel(this, l.unit + QStringLiteral(",选中:"), x += 720, 120, 800);
    lblInValidNums_ = JsLabel(this, QStringLiteral("0"), x += 820, 120, 700);
    lblInValidNums_->setObjectName(QStringLiteral("lblInValidNums"));
    JsLabel(this, l.unit + QStringLiteral("导入)"), x += 720, 120, 900);

    ListView1_ = new QTreeWidget(this);
    ListView1_->setObjectName(QStringLiteral("ListView1"));
    ListView1_->setGeometry(tw(120), tw(420), tw(l.width - 240), tw(l.listHeight));
    ListView1_->setRootIsDecorated(false);
    ListView1_->header()->setSectionsClickable(true);
    // Sorting moves the rows, so a row's position is no longer its entry number; use rowIndex for
    // that.
    connect(ListView1_->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { ListView1_->sortItems(c, Qt::AscendingOrder); });
    // Runs on each change of a tick: locked rows are unticked first, so that the counters and the
    // OK button see the final state.
    connect(ListView1_, &QTreeWidget::itemChanged, this, [this] {
        untickLocked();
        DispFiNums();
    });

    // The buttons stand 80 below the list, which starts at 420: a list height of 5300 puts them at
    // 5800.
    const int y = 420 + l.listHeight + 80;
    auto* all = JsButton(this, "cmdAll", QStringLiteral("全部选择"), 120, y);
    auto* none = JsButton(this, "cmdNone", QStringLiteral("全部不选"), 1300, y);
    connect(all, &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { selectAll(false); });
    JsLabel(this, l.redCaption, 2600, y + 60, 1000);
    auto* red = JsLabel(this, QStringLiteral("红色"), 3600, y + 60, 450);
    red->setStyleSheet(QStringLiteral("color: red"));
    auto* legend = JsLabel(this, l.legend, 4050, y - 60, l.width - 4200, 420);
    legend->setWordWrap(true);
    legend->resize(legend->width(), std::max(legend->height(), legend->heightForWidth(legend->width())));  // its lines whole
    cmdOK_ = JsButton(this, "cmdOK", QStringLiteral("确定(&Y)"), l.okX, l.okY);
    auto* no = JsButton(this, "cmdNo", QStringLiteral("取消(&N)"), l.noX, l.okY);
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(no, &QPushButton::clicked, this, [this] { cmdNo_Click(); });
    panel_ = JsStatusBar(this, l.width, l.height);
    ApplySkin(this);
}

QString FrmImportPreview::status() const { return panel_->text(); }

// By default no row is locked; a derived class overrides this for entries that must not be
// imported.
bool FrmImportPreview::locked(int) const { return false; }

int FrmImportPreview::rowIndex(const QTreeWidgetItem* it) const { return it->data(0, kRowRole).toInt(); }

// The row is coloured, numbered and ticked before it joins the list, so itemChanged does not fire
// for it. The caller must therefore run DispFiNums once the rows are in. The columns must be set
// up first, because the red loop goes by the list's column count.
void FrmImportPreview::addRow(QTreeWidgetItem* it, int index, bool red)
{
    if (red)
        for (int c = 0; c < ListView1_->columnCount(); ++c)
            it->setForeground(c, Qt::red);
    it->setData(0, kRowRole, index);  // the key "R" + n
    it->setCheckState(0, red ? Qt::Unchecked : Qt::Checked);
    ListView1_->addTopLevelItem(it);
}

void FrmImportPreview::untickLocked()
{
    // Without the blocker, setCheckState would emit itemChanged and enter the handler that called
    // this.
    const QSignalBlocker quiet(ListView1_);
    for (int i = 0; i < ListView1_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = ListView1_->topLevelItem(i);
        if (locked(rowIndex(it)))
            it->setCheckState(0, Qt::Unchecked);
    }
}

void FrmImportPreview::DispFiNums()
{
    int ticked = 0;
    for (int i = 0; i < ListView1_->topLevelItemCount(); ++i)
        if (ListView1_->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++ticked;
    lblInAllNums_->setText(QString::number(ListView1_->topLevelItemCount()));
    lblInValidNums_->setText(QString::number(ticked));
    cmdOK_->setEnabled(ticked > 0);
}

// Signals are blocked during the loop, so the counters are worked out once at the end and not once
// per row. Selecting all also ticks the red rows; only locked ones stay unticked.
void FrmImportPreview::selectAll(bool on)
{
    {
        const QSignalBlocker quiet(ListView1_);
        for (int i = 0; i < ListView1_->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = ListView1_->topLevelItem(i);
            it->setCheckState(0, on && !locked(rowIndex(it)) ? Qt::Checked : Qt::Unchecked);
        }
    }
    DispFiNums();
}

void FrmImportPreview::cmdNo_Click()
{
    // Written to the choosing window, since this one is about to close.
    owner_->setStatus(QStringLiteral("您取消了从") + windowTitle() + QStringLiteral("导入") + noun_ +
                      QStringLiteral("！"));
    reject();
}

void FrmImportPreview::report(const QString& text)
{
    panel_->setText(text);
    owner_->setStatus(text);
}

void FrmImportPreview::cmdOK_Click()
{
    const QString caption = windowTitle();
    const QString busy = caption + QStringLiteral("进行中,请耐心稍候...");
    report(busy);
    // Holds entry numbers in the order shown: if sorting shows entries 2, 0, 1 and the first and
    // last are ticked, the result is {2, 1}.
    std::vector<int> ticked;
    for (int i = 0; i < ListView1_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = ListView1_->topLevelItem(i);
        if (it->checkState(0) == Qt::Checked && !locked(rowIndex(it)))
            ticked.push_back(rowIndex(it));
    }
    // Each progress call rewrites the status in both windows as the busy text followed by the
    // number done.
    const int n = commit(ticked, [&](int done) { report(busy + QString::number(done)); });
    // A negative answer is a failure: -1 is reported as a sharing conflict and goes through
    // DamageOr, other negative values as an unexpected error. Zero or more is the number of
    // entries imported.
    if (n < 0) {
        const QString text = (n == -1 ? QStringLiteral("共享冲突，") : QStringLiteral("意外错误，")) + caption +
                             QLatin1Char(',') + noun_ + QStringLiteral("导入失败！");
        owner_->setStatus(n == -1 ? DamageOr(g().gCnLocal, noun_ + QStringLiteral("导入失败"), text) : text);
        reject();
        return;
    }
    owner_->setStatus(caption + QLatin1Char(',') + QString::number(n) + unit_ + noun_ + QStringLiteral("导入成功！"));
    // The follow-up runs only after a successful commit and before this window closes.
    imported();
    accept();
}
