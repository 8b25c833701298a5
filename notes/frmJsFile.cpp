/*
 * Moves notes to and from tab-separated text files. The export window turns its radio buttons into
 * a scope number and leaves the writing to OutJsToTxt. The import reads a chosen file into rows,
 * shows them in a preview and passes the ticked ones to JsImportCommit. A callback given at
 * construction travels from the choosing window to the preview, so the manager can be refreshed
 * after a successful import.
 */
#include "frmJsFile.h"

#include "frm_js_common.h"
#include "js_manager.h"
#include "js_store.h"

#include "core/file_dialogs.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/skin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

// ---- frmJsFileOut ---------------------------------------------------------------

FrmJsFileOut::FrmJsFileOut(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmJsFileOut"));
    setWindowTitle(QStringLiteral("记事提醒导出到外部制表符分割的文本文件"));
    const int width = 7200, height = 2400;
    setFixedSize(tw(width), tw(height));
    JsLabel(this, QStringLiteral("导出范围: "), 120, 180, 1000);
    // The positions in opt_ match the scope numbers used in cmdOK_Click: 0 all, 1 not yet expired,
    // 2 expired.
    opt_[0] = JsOption(this, "optAll", QStringLiteral("所有"), 1200, 150, 900);
    opt_[1] = JsOption(this, "optValid", QStringLiteral("未过期"), 2200, 150, 1100);
    opt_[2] = JsOption(this, "optPast", QStringLiteral("过期"), 3400, 150, 900);
    opt_[0]->setChecked(true);
    const JsPathRow path =
        JsPathButtons(this, 630, 5800, 3500, 1200, [this] { cmdView_Click(); }, [this] { cmdOK_Click(); });
    txtPath_ = path.txtPath;
    cmdOK_ = path.cmdOK;
    panel_ = JsStatusBar(this, width, height);
    ApplySkin(this);
    // Placed after ApplySkin so that this setting has the last word.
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
    // Falls back to 0, all notes, when neither of the other two is checked.
    const int scope = opt_[1]->isChecked() ? 1 : opt_[2]->isChecked() ? 2 : 0;
    // The messages of the export come back through the callback and land in the status bar, not in
    // a separate box.
    OutJsToTxt(false, scope, [this](const QString& t) { panel_->setText(t); }, txtPath_->text().trimmed());
    // Each export needs a new choice of file.
    txtPath_->clear();
    cmdOK_->setEnabled(false);
}

// ---- frmJsVerSelect -------------------------------------------------------------

FrmJsVerSelect::FrmJsVerSelect(std::function<void()> refreshManager, QWidget* parent)
    : FrmImportFileChoice("frmJsVerSelect", QStringLiteral("从外部文件导入记事提醒"),
                       QStringLiteral("从外部制表符分割的文本文件(*.txt)导入记事提醒"), parent),
      refresh_(std::move(refreshManager))
{
}

// Failed and empty reads end with a status text and no preview. The preview lives on the stack
// while RunInside shows it, and takes over the rows by move, so they are gone from here
// afterwards.
void FrmJsVerSelect::myJsFileIn(const QString& path)
{
    if (path.isEmpty())
        return;
    std::vector<JsImportRow> rows;
    const JsFileRead r = ReadJsFile(path, rows, [this](int n) {
        setStatus(QStringLiteral("对外部制表符分割的文本文件记事提醒提取中,请稍候...") + QString::number(n));
    });
    if (r == JsFileRead::Failed) {
        setStatus(QStringLiteral("从外部制表符分割的文本文件(") + path + QStringLiteral(")导入记事提醒失败!"));
        return;
    }
    if (r == JsFileRead::Empty) {
        setStatus(path + QStringLiteral("文件为空或者格式不对,记事提醒导入失败!"));
        return;
    }
    // refresh_ is copied and not moved, because this window stays open and may import another
    // file.
    FrmJsFileIn list(std::move(rows), this, refresh_);
    list.setWindowTitle(QStringLiteral("从外部制表符分割的文本文件(") + path + QStringLiteral(")导入记事提醒"));
    // Adding rows does not update the counters, so this must follow the construction and come
    // before the window is shown.
    list.DispJsFiNums();
    RunInside(&list);
}

// ---- frmJsFileIn ----------------------------------------------------------------

FrmJsFileIn::FrmJsFileIn(std::vector<JsImportRow> rows, FrmJsVerSelect* owner, std::function<void()> refreshManager)
    : FrmImportPreview({"frmJsFileIn", QStringLiteral("记事提醒导入"), 12000, 7200, QString(), 120, 1200,
                 QStringLiteral("记事提醒"), QStringLiteral("条"), 5300, QStringLiteral("提醒标题为"),
                 QStringLiteral("说明和数据库中或导入记事提醒相互间存在提醒标题/提醒日期/时间/方式等重复,"
                                "如果您仍需要导入,请另行选择"),
                 9400, 10600, 6350},
                owner),
      rows_(std::move(rows)), refresh_(std::move(refreshManager))
{
    // The headers fix the column count, which addRow uses to colour a row red, so they are set
    // before the rows are added.
    QStringList headers;
    for (int c = 0; c < kJsColumns; ++c)
        headers << JsColumnHeader(c);
    list()->setHeaderLabels(headers);
    for (int c = 0; c < kJsColumns; ++c)
        list()->setColumnWidth(c, tw(JsColumnWidth(c)));
    // Widens the width set in the loop above, so it has to come after it.
    list()->setColumnWidth(0, list()->columnWidth(0) + TickBoxWidth(list()));  // the titles beside their ticks
    // The number given to addRow is the position in rows_; commit uses it to find the entry again
    // after sorting. A row with dup set starts red and unticked.
    for (size_t n = 0; n < rows_.size(); ++n) {
        const JsImportRow& r = rows_[n];
        auto* it = new QTreeWidgetItem;
        for (int c = 0; c < kJsColumns; ++c)
            it->setText(c, r.col[size_t(c)]);
        it->setIcon(0, JsStyleIcon(r.icon));
        addRow(it, int(n), r.dup);
    }
}

// Turns row numbers into pointers without copying: {2, 0} becomes &rows_[2], &rows_[0], in that
// order. The pointers hold only while rows_ is not resized. The result goes back to cmdOK_Click,
// where a negative number means failure.
int FrmJsFileIn::commit(const std::vector<int>& ticked, const std::function<void(int)>& progress)
{
    std::vector<const JsImportRow*> rows;
    for (int i : ticked)
        rows.push_back(&rows_[size_t(i)]);
    return JsImportCommit(rows, progress);
}

void FrmJsFileIn::imported()
{
    GetJsLeiBieFromJsTx();
    // Calling an empty std::function throws, so an import opened without a callback skips this
    // step.
    if (refresh_)
        refresh_();
    // Today's lists, the reminder, the note-SMS list and the automatic backup.
    JsAfterNotesChanged();
}
