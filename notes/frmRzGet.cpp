/*
 * Runs the work-log manager and its editor. The list is filled from the database, and each item
 * keeps its record's Id beside the shown text. Adding, editing and deleting change the database
 * first and the list only on success, so these need no reload; the file windows refill the list
 * through a callback instead. sortColumn_ ties the sort order, the search column and the search
 * box's tip together. FrmGzrz never touches the database records itself: it checks the input and
 * returns it through its caller's references.
 */
#include "frmRzGet.h"

#include "frmRzFile.h"
#include "frmTxGet.h"
#include "frm_js_common.h"
#include "rz_store.h"

#include "core/database.h"
#include "core/date_text.h"
#include "core/station.h"
#include "core/work_log_read.h"
#include "platform/services.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/skin.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int kRzGetWidth = 9600, kRzGetHeight = 7200;
// The record Id is stored on column 0 under this role, so edits and deletions do not depend on the
// shown text.
constexpr int kRzGetIdRole = Qt::UserRole;
// Indexed by list column, so the order must match the headers given to JsManagerList.
const char16_t* const kRzGetLabels[2] = {u"[日志日期]", u"[日志内容]"};

QString label(int column) { return QString::fromUtf16(kRzGetLabels[column]); }

QString findTip(int column)
{
    return QStringLiteral("当前按") + label(column) + QStringLiteral("查询,输入查找的内容后,回车或点击查找按钮");
}

}  // namespace

void ShowRzGet()
{
    // The factory lambda is passed to the form registry, which keeps the window under this name;
    // closing and switching must use the same name.
    QWidget* w = forms().load(QStringLiteral("frmRzGet"), [] { return new FrmRzGet; });
    w->show();
    w->raise();
}

void ShowTxGet()
{
    QWidget* w = forms().load(QStringLiteral("frmTxGet"), [] { return new FrmTxGet; });
    w->show();
    w->raise();
}

FrmRzGet::FrmRzGet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRzGet"));
    setWindowTitle(AppTitle() + QStringLiteral("[日志管理]"));
    setFixedSize(tw(kRzGetWidth), tw(kRzGetHeight));

    JsManagerMenu(this, kRzGetWidth, {"mnuRzIn", QStringLiteral("从外部文件导入工作日志"), [this] { mnuRzIn_Click(); }},
                  {"mnuRzOut", QStringLiteral("工作日志导出到外部文件"), [this] { mnuRzOut_Click(); }});

    JsLabel(this, QStringLiteral("所有日志数:"), 120, 420, 1200);
    lblRzNums_ = JsLabel(this, QStringLiteral("0"), 1320, 420, 1000);
    lblRzNums_->setObjectName(QStringLiteral("lblRzNums"));
    ListView1_ = JsManagerList(
        this, kRzGetWidth, 780, 5000, {QStringLiteral("日志日期"), QStringLiteral("日志内容")},
        [this](int c) { ListView1_ColumnClick(c); }, [this] { cmdEdit_Click(true); });
    ListView1_->setColumnWidth(0, tw(2100));

    const JsFindRow row = JsFindEditRow(
        this, 5890, [this] { cmdFind_Click(); }, [this] { cmdAdd_Click(); }, [this] { cmdEdit_Click(); },
        [this] { cmdDel_Click(); });
    txtFind_ = row.txtFind;
    cmdFind_ = row.cmdFind;
    cmdEdit_ = row.cmdEdit;
    cmdDel_ = row.cmdDel;
    auto* cmdJsNotify = JsButton(this, "cmdJsNotify", QStringLiteral("记事/日志(&W)"), 120, 6370, 1300);
    auto* cmdTx = JsButton(this, "cmdTx", QStringLiteral("记事管理(&J)"), 1500, 6370, 1300);
    auto* cmdGet = JsButton(this, "cmdGet", QStringLiteral("生日管理(&S)"), 2880, 6370, 1300);
    auto* cmdExit = JsButton(this, "cmdExit", QStringLiteral("关闭(&E)"), 8280, 6370);
    connect(cmdJsNotify, &QPushButton::clicked, this, [this] { switchTo(1); });
    connect(cmdTx, &QPushButton::clicked, this, [this] { switchTo(2); });
    connect(cmdGet, &QPushButton::clicked, this, [this] { switchTo(0); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { switchTo(-1); });
    panel_ = JsStatusBar(this, kRzGetWidth, kRzGetHeight);
    JsManagerKeys(this, [this] { cmdDel_Click(); }, [this] { switchTo(-1); });

    ApplySkin(this);
    // These calls need the widgets created above. The list is filled first, then the column click
    // sets the sort mark and tip, and ProcRzCmd counts the rows and sets the buttons.
    GetandDispRz();
    ListView1_ColumnClick(0);
    ProcRzCmd();
    g().gRzGetOpen = true;
}

// closeEvent clears the flag too; clearing it here covers a window destroyed without being closed.
FrmRzGet::~FrmRzGet() { g().gRzGetOpen = false; }

QString FrmRzGet::status() const { return panel_->text(); }

void FrmRzGet::closeEvent(QCloseEvent* e)
{
    g().gRzGetOpen = false;
    QWidget::closeEvent(e);
    JsManagerClosed(this, QStringLiteral("frmRzGet"));
}

// Rebuilds the whole list, which drops the selection and the current item. Rows gathered before a
// failed read are still shown, together with the error message.
void FrmRzGet::GetandDispRz()
{
    std::vector<RzListRow> rows;
    const bool ok = ReadRzRows(rows);
    ListView1_->clear();
    for (const RzListRow& r : rows) {
        auto* it = new QTreeWidgetItem({r.date, r.text});
        it->setData(0, kRzGetIdRole, r.Id);
        ListView1_->addTopLevelItem(it);
    }
    // Sorting by the remembered column keeps the user's order across a reload.
    ListView1_->sortItems(sortColumn_, Qt::AscendingOrder);
    if (!ok)
        panel_->setText(DamageOr(g().gCnLocal, QStringLiteral("工作日志读取失败"), QStringLiteral("共享冲突,读取日志记录出错!")));
}

void FrmRzGet::ProcRzCmd()
{
    const int n = ListView1_->topLevelItemCount();
    lblRzNums_->setText(QString::number(n));
    // With no records there is nothing to edit, delete or find, so those controls are disabled
    // while adding stays possible. Call this after any change in the number of rows.
    for (QWidget* w : {static_cast<QWidget*>(cmdEdit_), static_cast<QWidget*>(cmdDel_),
                       static_cast<QWidget*>(txtFind_), static_cast<QWidget*>(cmdFind_)})
        w->setEnabled(n > 0);
}

// Choosing a column sets both the sort and the column that cmdFind_Click searches. The order is
// ascending each time; a second click on the same column does not reverse it.
void FrmRzGet::ListView1_ColumnClick(int column)
{
    sortColumn_ = column;
    ListView1_->sortItems(column, Qt::AscendingOrder);
    ListView1_->header()->setSortIndicator(column, Qt::AscendingOrder);
    txtFind_->setToolTip(findTip(column));
}

void FrmRzGet::cmdAdd_Click()
{
    bool ok = false;
    QString start, content;
    {
        // The inner block destroys the editor before the database is written or a message box
        // appears. Its results live on in the three variables declared outside.
        FrmGzrz dlg(ok, start, content, this);
        RunModal(&dlg);
    }
    if (!ok)
        return;
    const int32_t id = AddRzToMdb(GlTextToDate(start.mid(2)), content);
    // A negative Id means the record was not stored, so the list stays untouched.
    if (id < 0) {
        // An empty text from TellDamage means there is no damage to report, and the sharing
        // conflict message is used instead.
        const QString damage = TellDamage(g().gCnLocal, start + QStringLiteral("工作日志添加失败"));
        const QString conflict = QStringLiteral("生日数据库共享访问冲突,") + start;
        panel_->setText(damage.isEmpty() ? conflict + QStringLiteral("工作日志增加失败!") : damage);
        RunInModalBracket([&] {
            svc().prompter->msgBox(damage.isEmpty() ? conflict + QStringLiteral("工作日志添加失败!") : damage,
                                   QStringLiteral("日志添加"));
        });
        return;
    }
    ListView1_->clearSelection();
    auto* it = new QTreeWidgetItem({start, RzShownText(content)});
    // The new Id goes on the item at once, so the row can be edited or deleted without a reload.
    it->setData(0, kRzGetIdRole, id);
    ListView1_->addTopLevelItem(it);
    // Sorting may move the new row, so scrolling to it comes afterwards.
    ListView1_->sortItems(sortColumn_, Qt::AscendingOrder);
    it->setSelected(true);
    ListView1_->scrollToItem(it);
    ProcRzCmd();
    panel_->setText(start + QStringLiteral("添加成功!"));
    if (g().ui.autoBackupRz)
        g().ui.autoBackupRz();
}

// Works on the current item, not on the whole selection. dblClick changes only the wording used
// when there is no current item.
void FrmRzGet::cmdEdit_Click(bool dblClick)
{
    QTreeWidgetItem* it = ListView1_->currentItem();
    if (!it) {
        panel_->setText(dblClick ? QStringLiteral("没有选取日志记录！") : QStringLiteral("没有选中工作日志,不能修改!"));
        return;
    }
    const int32_t id = it->data(0, kRzGetIdRole).toInt();
    const QString shown = it->text(1);
    bool ok = false;
    QString start = it->text(0);
    // A cell ending in '>>>' holds a shortened text, so the full one is fetched by Id; otherwise
    // saving would replace the record with the cut version. A cell without that mark is taken as
    // the whole text.
    QString content = shown.endsWith(QStringLiteral(">>>")) ? GetRzContentFromMdb(id) : shown;
    {
        FrmGzrz dlg(ok, start, content, this);
        RunModal(&dlg);
    }
    // Cancelling, or confirming the same text as the cell shows, ends here with no write and no
    // backup.
    if (!ok || content == shown)
        return;
    if (EditRzToMdb(id, content) <= 0) {
        const QString msg = DamageOr(g().gCnLocal, it->text(0) + QStringLiteral("工作日志修改失败"),
                                     QStringLiteral("生日数据库共享访问冲突,") + it->text(0) +
                                         QStringLiteral("工作日志修改失败!"));
        panel_->setText(msg);
        RunInModalBracket([&] { svc().prompter->msgBox(msg, QStringLiteral("日志修改")); });
        return;
    }
    // Only the text column is updated: the editor does not let the date of an existing log be
    // changed.
    it->setText(1, RzShownText(content));
    ProcRzCmd();
    panel_->setText(QStringLiteral("工作日志修改成功!"));
    if (g().ui.autoBackupRz)
        g().ui.autoBackupRz();
}

// Deletes all selected rows after one question, which names the date for a single row and gives
// the number for several.
void FrmRzGet::cmdDel_Click()
{
    QList<QTreeWidgetItem*> sel;
    for (int i = 0; i < ListView1_->topLevelItemCount(); ++i)
        if (ListView1_->topLevelItem(i)->isSelected())
            sel << ListView1_->topLevelItem(i);
    if (sel.isEmpty())
        return;
    const QString ask = sel.size() == 1 ? QStringLiteral("确认删除工作日志'") + sel[0]->text(0) + QStringLiteral("'吗?")
                                        : QStringLiteral("确认删除所选择的") + QString::number(sel.size()) +
                                              QStringLiteral("个工作日志吗?");
    // Any answer other than Yes leaves everything as it is.
    if (svc().prompter->msgBox(ask, AppTitle(), MsgIcon::Question, MsgButtons::YesNo, MsgNo) != MsgYes)
        return;
    panel_->setText(QStringLiteral("删除进行中，请稍候..."));
    // The Ids are copied out while the items still exist, as the database deletion comes before
    // the items are freed.
    std::vector<int32_t> ids;
    for (QTreeWidgetItem* it : sel)
        ids.push_back(it->data(0, kRzGetIdRole).toInt());
    // Zero or less counts as failure, and the rows then stay in the list.
    if (DelRzFromMdb(ids) <= 0) {
        panel_->setText(QStringLiteral("工作日志删除失败!"));
        return;
    }
    // Deleting a tree item also takes it out of its tree, so no separate removal is needed before
    // ProcRzCmd counts what is left.
    qDeleteAll(sel);
    ProcRzCmd();
    panel_->setText(QStringLiteral("工作日志删除成功!"));
}

// Selects every row whose cell in the sort column matches, replacing the earlier selection. An
// empty search text leaves the selection alone.
void FrmRzGet::cmdFind_Click()
{
    const QString text = txtFind_->text().trimmed();
    if (text.isEmpty()) {
        panel_->setText(QStringLiteral("查询内容为空,不能查询!"));
    } else {
        ListView1_->clearSelection();
        int n = 0;
        for (int i = 0; i < ListView1_->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = ListView1_->topLevelItem(i);
            // The comparison uses the text in the cell, so for a shortened log only the shown part
            // is searched.
            if (RzFindMatch(it->text(sortColumn_), text)) {
                it->setSelected(true);
                // Scrolling at each match leaves the view at the last one found.
                ListView1_->scrollToItem(it);
                ++n;
            }
        }
        panel_->setText(n ? QString(QStringLiteral("按") + label(sortColumn_) + QStringLiteral("查询,共找到") +
                                QString::number(n) + QStringLiteral("条日志记录！"))
                          : QString(QStringLiteral("按") + label(sortColumn_) + QStringLiteral("查询没找到相应的日志记录！")));
    }
    ListView1_->setFocus();
}

void FrmRzGet::mnuRzIn_Click()
{
    // Capturing this is sound because the dialog is a local and ends before this method returns.
    // The callback refills the list and then updates the count and buttons, which depend on it.
    FrmRzVerSelect dlg(
        [this] {
            GetandDispRz();
            ProcRzCmd();
        },
        this);
    RunModal(&dlg);
}

void FrmRzGet::mnuRzOut_Click()
{
    FrmRzFileOut dlg(
        [this] {
            GetandDispRz();
            ProcRzCmd();
        },
        this);
    RunModal(&dlg);
}

// The buttons pass 0 for birthday management, 1 for notes and logs, 2 for note management and -1
// to close. ShowTxGet is handed over as the way to open the note manager.
void FrmRzGet::switchTo(int target) { JsLeaveManager(this, QStringLiteral("frmRzGet"), target, ShowTxGet); }

// ---- the editor --------------------------------------------------------------------

FrmGzrz::FrmGzrz(bool& gRzEditOK, QString& gRzEditStart, QString& gRzEditContent, QWidget* parent)
    : QDialog(parent), ok_(gRzEditOK), start_(gRzEditStart), content_(gRzEditContent)
{
    // ok_, start_ and content_ are references to the caller's variables, which must outlive the
    // dialog.
    setObjectName(QStringLiteral("frmGzrz"));
    const int width = 6600, height = 5400;
    setFixedSize(tw(width), tw(height));
    JsLabel(this, QStringLiteral("日期:"), 120, 150, 600);
    txtStart_ = JsReadOnlyBox(this, "txtStart", 720, 120, 2400);
    txtStart_->installEventFilter(this);
    txtContent_ = TextBox(this);
    txtContent_->setObjectName(QStringLiteral("txtContent"));
    txtContent_->setGeometry(tw(120), tw(540), tw(width - 240), tw(3900));
    txtContent_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtContent_->setToolTip(QStringLiteral("日志内容没有长度限制,但不能出现'>>'或'>>>'这类组合字符"));
    auto* ok = JsButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 3960, 4560);
    auto* no = JsButton(this, "cmdNo", QStringLiteral("取消(&N)"), 5220, 4560);
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    panel_ = JsStatusBar(this, width, height);
    ApplySkin(this);

    txtStart_->setText(start_);
    txtContent_->setPlainText(RzEditText(content_));
    // The title follows the content, while the right to pick a date follows the start text.
    setWindowTitle(txtContent_->toPlainText().isEmpty() ? QStringLiteral("新增工作日志") : QStringLiteral("修改工作日志"));
    // An empty date marks a new log, whose day may be picked. An existing log keeps its day, and
    // clicks on the box then do nothing.
    pickable_ = start_.isEmpty();
}

QString FrmGzrz::status() const { return panel_->text(); }

void FrmGzrz::txtStart_Click()
{
    if (!pickable_)
        return;
    QString gl = txtStart_->text(), nl;
    const QPoint at = txtStart_->mapTo(this, QPoint(0, txtStart_->height()));
    JsPickSolar(this, x() * 15 + at.x() * 15 + 150, y() * 15 + at.y() * 15 + 350, gl, nl);
    if (gl == txtStart_->text())
        return;
    // One day holds one log, so the picked day is looked up first: 0 means free, 1 means taken,
    // and other values report a failed check and leave the shown date alone.
    switch (MyRzHave(GlTextToDate(gl.mid(2)))) {
    case 0: txtStart_->setText(gl); break;
    case 1:
        // A taken day also clears a date chosen earlier, so the user has to pick again.
        txtStart_->clear();
        panel_->setText(gl + QStringLiteral("日志已经存在!"));
        break;
    default:
        panel_->setText(DamageOr(g().gCnLocal, QStringLiteral("工作日志读取失败"),
                                 QStringLiteral("判断") + gl + QStringLiteral("是否有重复出错!")));
        break;
    }
}

void FrmGzrz::cmdOK_Click()
{
    const QString text = txtContent_->toPlainText();
    // The check supplies the message, the field to return to and, where it applies, the piece of
    // text at fault. The dialog stays open until the check passes.
    const RzCheck r = RzEditorCheck(txtStart_->text(), text);
    if (!r.ok) {
        panel_->setText(r.message);
        if (r.focus == RzCheck::Date) {
            txtStart_->setFocus();
        } else {
            // A negative selStart means there is no piece to mark. Otherwise the first setPosition
            // sets the anchor and the second extends from it: start 5 with length 2 selects the
            // characters at 5 and 6.
            if (r.selStart >= 0) {
                QTextCursor c = txtContent_->textCursor();
                c.setPosition(r.selStart);
                c.setPosition(r.selStart + r.selLength, QTextCursor::KeepAnchor);
                txtContent_->setTextCursor(c);
            }
            txtContent_->setFocus();
        }
        return;
    }
    // The caller's variables are written only here, after the check, so cancelling leaves them as
    // they were. The text is converted by RzStoredText first, the counterpart of RzEditText used
    // on loading.
    start_ = txtStart_->text();
    content_ = RzStoredText(text);
    ok_ = true;
    accept();
}

bool FrmGzrz::eventFilter(QObject* o, QEvent* e)
{
    // The date box is read-only and has no click signal, so the press is caught here and then
    // passed on to the base class.
    if (o == txtStart_ && e->type() == QEvent::MouseButtonPress)
        txtStart_Click();
    return QDialog::eventFilter(o, e);
}
