/*
 * Shows the stored notes as a filtered, sorted list and lets the user add, change, delete, search,
 * import and export them. The category box and the date range feed reloadList, which reads the
 * store again, fills the list and then sets which buttons are usable. Every row carries its note's
 * id, and editing, deleting and remark searches go by that id. Adding and editing pass a record
 * through js().gJsTxEdit: it is filled, the editor runs on it, and the result is copied, stored
 * and then shown by a full reload or by touching a single row.
 */
#include "frmTxGet.h"

#include "frmJsFile.h"
#include "frmRzGet.h"
#include "frmTxAddEdit.h"
#include "frmTxLeiBie.h"
#include "frm_js_common.h"
#include "js_store.h"

#include "calendar/calendar_windows.h"
#include "core/database.h"
#include "core/date_text.h"
#include "core/helpers.h"
#include "core/station.h"
#include "platform/services.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/skin.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

constexpr int kTxGetWidth = 12600, kTxGetHeight = 7800;
// Role on column 0 that holds the note's id; setRow writes it and the edit, delete and find
// handlers read it.
constexpr int kTxGetIdRole = Qt::UserRole;
// First entry of the category box and the marker for no category filter. needsReload compares the
// box's text with it, so the entry and this constant must stay the same string.
const QString kAll = QStringLiteral("全部类别");

}  // namespace

FrmTxGet::FrmTxGet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTxGet"));
    setWindowTitle(AppTitle() + QStringLiteral("[记事管理]"));
    setFixedSize(tw(kTxGetWidth), tw(kTxGetHeight));

    QMenuBar* bar = JsManagerMenu(
        this, kTxGetWidth, {"mnuJsIn", QStringLiteral("从外部文件导入记事提醒"), [this] { mnuJsIn_Click(); }},
        {"mnuJsOut", QStringLiteral("记事提醒导出到外部制表符分割的文本文件"), [this] { mnuJsOut_Click(); }});
    QMenu* help = bar->addMenu(QStringLiteral("帮助"));
    QAction* helpItem = help->addAction(QStringLiteral("帮助内容"));
    helpItem->setShortcut(Qt::Key_F1);
    connect(helpItem, &QAction::triggered, this, [this] { mnuHelp_Click(); });
    connect(help->addAction(QStringLiteral("关于版本")), &QAction::triggered, this, [] {
        svc().prompter->msgBox(AppTitle(), QStringLiteral("关于版本"), MsgIcon::Information);
    });

    JsLabel(this, QStringLiteral("类别:"), 120, 450, 600);
    cboLeiBie_ = new QComboBox(this);
    cboLeiBie_->setObjectName(QStringLiteral("cboLeiBie"));
    cboLeiBie_->setGeometry(tw(720), tw(420), tw(1600), tw(315));
    // Refilling the box changes its index several times; settingCombo_ keeps those changes from
    // reading the store each time.
    connect(cboLeiBie_, &QComboBox::currentIndexChanged, this, [this] {
        if (!settingCombo_)
            reloadList();
    });
    optAll_ = JsOption(this, "optAll", QStringLiteral("所有"), 2500, 420, 800);
    optAll_->setChecked(true);
    optRange_ = JsOption(this, "optRange", QStringLiteral("范围"), 3300, 420, 800);
    // Uses clicked, not toggled: optRange_Click calls setChecked itself, which emits toggled but
    // not clicked, so the handler isn't entered again.
    connect(optAll_, &QRadioButton::clicked, this, [this] { optRange_Click(false); });
    connect(optRange_, &QRadioButton::clicked, this, [this] { optRange_Click(true); });
    txtStart_ = JsReadOnlyBox(this, "txtStart", 4150, 420, 2100);
    lblTo_ = JsLabel(this, QStringLiteral("-"), 6300, 450, 150);
    txtEnd_ = JsReadOnlyBox(this, "txtEnd", 6480, 420, 2100);
    // The range widgets start hidden because optAll_ starts checked; optRange_Click shows them.
    for (QWidget* w : {static_cast<QWidget*>(txtStart_), static_cast<QWidget*>(txtEnd_), static_cast<QWidget*>(lblTo_)})
        w->hide();
    JsLabel(this, QStringLiteral("记事提醒数:"), 9000, 450, 1200);
    lblJsNums_ = JsLabel(this, QStringLiteral("0"), 10200, 450, 1000);
    lblJsNums_->setObjectName(QStringLiteral("lblJsNums"));

    QStringList headers;
    for (int c = 0; c < kJsColumns; ++c)
        headers << JsColumnHeader(c);
    ListView1_ = JsManagerList(
        this, kTxGetWidth, 840, 5500, headers, [this](int c) { ListView1_ColumnClick(c); }, [this] { cmdEdit_Click(true); });
    for (int col = 0; col < kJsColumns; ++col)
        ListView1_->setColumnWidth(col, tw(JsColumnWidth(col)));

    const JsFindRow row = JsFindEditRow(
        this, 6450, [this] { cmdFind_Click(); }, [this] { cmdAdd_Click(); }, [this] { cmdEdit_Click(); },
        [this] { cmdDel_Click(); });
    txtFind_ = row.txtFind;
    cmdFind_ = row.cmdFind;
    cmdEdit_ = row.cmdEdit;
    cmdDel_ = row.cmdDel;
    auto* cmdLeiBie = JsButton(this, "cmdLeiBie", QStringLiteral("编辑类别(&B)"), 7480, 6450, 1300);
    auto* cmdGet = JsButton(this, "cmdGet", QStringLiteral("生日管理(&S)"), 120, 6930, 1300);
    auto* cmdWnl = JsButton(this, "cmdWnl", QStringLiteral("记事/日志(&T)"), 1500, 6930, 1300);
    auto* cmdRz = JsButton(this, "cmdRz", QStringLiteral("日志管理(&R)"), 2880, 6930, 1300);
    auto* cmdExit = JsButton(this, "cmdExit", QStringLiteral("关闭(&E)"), 11160, 6930);
    connect(cmdLeiBie, &QPushButton::clicked, this, [this] { cmdLeiBie_Click(); });
    connect(cmdGet, &QPushButton::clicked, this, [this] { switchTo(0); });
    connect(cmdWnl, &QPushButton::clicked, this, [this] { switchTo(1); });
    connect(cmdRz, &QPushButton::clicked, this, [this] { switchTo(2); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { switchTo(-1); });
    panel_ = JsStatusBar(this, kTxGetWidth, kTxGetHeight);
    JsManagerKeys(this, [this] { cmdDel_Click(); }, [this] { switchTo(-1); });
    for (QLineEdit* range : {txtStart_, txtEnd_})
        range->installEventFilter(this);  // a click picks the date

    ApplySkin(this);
    // The categories come first, silently, and the list is then read explicitly, so the store is
    // read once for it at startup.
    GetInitLeiBie(kAll);
    GetandDispJsTx(0, kAll, QString(), QString());
    // sortColumn_ is 2 already; the call is for the header's sort arrow and the find box's
    // tooltip, which nothing has set yet.
    ListView1_ColumnClick(2);
    ProcTxCmd();
    g().gTxGetOpen = true;
}

// Clears the flag here as well as in closeEvent, because a window can be destroyed without ever
// getting a close event.
FrmTxGet::~FrmTxGet() { g().gTxGetOpen = false; }

QString FrmTxGet::status() const { return panel_->text(); }

void FrmTxGet::closeEvent(QCloseEvent* e)
{
    g().gTxGetOpen = false;
    QWidget::closeEvent(e);
    // Comes last, since it may unload this very window from the forms registry.
    JsManagerClosed(this, QStringLiteral("frmTxGet"));
}

// Fills a new or an existing row alike, so adding, editing and reloading give the same look.
// Colour is set per column because a tree item has no single foreground for the whole row.
void FrmTxGet::setRow(QTreeWidgetItem* it, const JsListRow& r)
{
    for (int c = 0; c < kJsColumns; ++c) {
        it->setText(c, r.col[size_t(c)]);
        it->setForeground(c, r.color);
    }
    it->setIcon(0, JsStyleIcon(r.icon));
    it->setData(0, kTxGetIdRole, r.Id);
}

// Replaces the whole list, so every QTreeWidgetItem pointer taken earlier is invalid afterwards.
// Mode 1 goes with the date range and mode 0 with no range, when both date texts are empty.
void FrmTxGet::GetandDispJsTx(int mode, const QString& category, const QString& from, const QString& to)
{
    std::vector<JsListRow> rows;
    const bool ok = ReadJsRows(mode, category, GlTextToDate(from), GlTextToDate(to), rows);
    ListView1_->clear();
    for (const JsListRow& r : rows) {
        auto* it = new QTreeWidgetItem;
        setRow(it, r);
        ListView1_->addTopLevelItem(it);
    }
    // Rows are added unsorted and sorted once at the end; the tree's own automatic sorting is not
    // turned on, so each change to the rows needs such a call.
    ListView1_->sortItems(sortColumn_, Qt::AscendingOrder);
    if (!ok) {
        panel_->setText(DamageOr(g().gCnLocal, QStringLiteral("记事提醒读取失败"), QStringLiteral("共享冲突,读取记事记录出错!")));
        return;
    }
    lblJsNums_->setText(QString::number(ListView1_->topLevelItemCount()));
}

void FrmTxGet::reloadList()
{
    GetandDispJsTx(optRange_->isChecked() ? 1 : 0, cboLeiBie_->currentText(), txtStart_->text().mid(2),
                   txtEnd_->text().mid(2));
    // The new filter may have emptied the list or filled it again, so the buttons are set after
    // the read.
    ProcTxCmd();
}

// Refills the box and keeps the given category selected by its text. With 工作 and 家庭 stored, the
// entries are kAll, a blank, 工作, 家庭, so 工作 gets index 2. If 工作 has been deleted, findText gives -1
// and the box falls back to index 0, kAll. No reload happens here; the caller must do it if the
// selection has changed.
void FrmTxGet::GetInitLeiBie(const QString& category)
{
    settingCombo_ = true;
    cboLeiBie_->clear();
    cboLeiBie_->addItems({kAll, QStringLiteral(" ")});
    QStringList l;
    const bool ok = ReadJsLeiBie(l);
    cboLeiBie_->addItems(l);
    const int i = cboLeiBie_->findText(category);
    cboLeiBie_->setCurrentIndex(i < 0 ? 0 : i);
    settingCombo_ = false;
    if (!ok)
        panel_->setText(JsLeiBieReadFailure());
}

// Editing, deleting and searching need at least one row. Call it after anything that may change
// the number of rows between none and some.
void FrmTxGet::ProcTxCmd()
{
    const bool rows = ListView1_->topLevelItemCount() > 0;
    for (QWidget* w : {static_cast<QWidget*>(cmdEdit_), static_cast<QWidget*>(cmdDel_),
                       static_cast<QWidget*>(txtFind_), static_cast<QWidget*>(cmdFind_)})
        w->setEnabled(rows);
}

// Sorts ascending even when the same header is clicked again. The chosen column is also the one
// cmdFind_Click searches, which is why the find tooltip changes with it.
void FrmTxGet::ListView1_ColumnClick(int column)
{
    sortColumn_ = column;
    ListView1_->sortItems(column, Qt::AscendingOrder);
    ListView1_->header()->setSortIndicator(column, Qt::AscendingOrder);
    txtFind_->setToolTip(JsFindTip(column));
}

void FrmTxGet::optRange_Click(bool range)
{
    (range ? optRange_ : optAll_)->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(txtStart_), static_cast<QWidget*>(txtEnd_), static_cast<QWidget*>(lblTo_)})
        w->setVisible(range);
    if (!range) {
        txtStart_->clear();
        // Empty boxes are the mark that no range has been chosen yet, so the next switch to the
        // range starts from the default again.
        txtEnd_->clear();
    } else if (txtStart_->text().isEmpty()) {
        // The default is a week on either side of today: on 10 June it runs from 3 to 17 June. A
        // second click on the range option finds the box filled and keeps the user's dates.
        txtStart_->setText(GlDateText(ClockToday().addDays(-7)));
        txtEnd_->setText(GlDateText(ClockToday().addDays(7)));
    }
    reloadList();
}

void FrmTxGet::txtStart_Click()
{
    QString gl = txtStart_->text(), nl;
    const QPoint at = txtStart_->mapToGlobal(QPoint(0, 0));
    // The calendar takes its position in twips, 15 to a pixel at 96 dpi. A box at x = 100, y = 400
    // gives 1650 and 2730, which is a little to the right of the box and well above it. The picked
    // date comes back in gl.
    RunInModalBracket([&] { calendarWindows().showInDate(this, at.x() * 15 + 150, at.y() * 15 - 3270, gl, nl); });
    // Unchanged or empty text means nothing was picked, so the store isn't read again.
    if (gl == txtStart_->text() || gl.isEmpty())
        return;
    // Keeps start no later than end by moving the other box along. With 3 to 17 June shown,
    // picking 20 June as the start makes both boxes 20 June.
    if (GlTextToDate(gl) > GlTextToDate(txtEnd_->text()))
        txtEnd_->setText(gl);
    txtStart_->setText(gl);
    reloadList();
}

void FrmTxGet::txtEnd_Click()
{
    QString gl = txtEnd_->text(), nl;
    const QPoint at = txtEnd_->mapToGlobal(QPoint(0, 0));
    RunInModalBracket([&] { calendarWindows().showInDate(this, at.x() * 15 + 150, at.y() * 15 - 3270, gl, nl); });
    if (gl == txtEnd_->text() || gl.isEmpty())
        return;
    // Mirror of the rule in txtStart_Click: an end before the start pulls the start back to the
    // same day.
    if (GlTextToDate(gl) < GlTextToDate(txtStart_->text()))
        txtStart_->setText(gl);
    txtEnd_->setText(gl);
    reloadList();
}

// Tells whether a stored note may fall outside the current filter. If so, its row can't simply be
// added or updated, and the list must be read again.
bool FrmTxGet::needsReload(const JsTxEditRec& e) const
{
    if (optRange_->isChecked()) {
        // Only the first 14 characters of GlStart are taken as the date; both ends of the range
        // count as inside.
        const QDate start = GlTextToDate(e.GlStart.left(14));
        if (start < GlTextToDate(txtStart_->text()) || start > GlTextToDate(txtEnd_->text()))
            return true;
    }
    const QString cat = cboLeiBie_->currentText();
    // Trimming lets the blank entry match a note that has no category, as both become empty. The
    // comparison ignores case, so "Work" and "work" count as the same category.
    return cat != kAll && !SameWithoutCase(cat.trimmed(), e.strLeiBie.trimmed());
}

void FrmTxGet::afterChange(const QString& message)
{
    // The first note added to an empty list must enable the edit, delete and find controls, and
    // deleting the last one must disable them.
    ProcTxCmd();
    panel_->setText(message);
    JsAfterNotesChanged();
}

void FrmTxGet::cmdAdd_Click()
{
    NotesState& st = js();
    // A new note starts with today's date and the category now shown in the box.
    st.gJsTxEdit = JsNewEdit(ClockToday(), QString(), cboLeiBie_->currentText());
    {
        FrmTxAddEdit dlg(st.gJsTxEdit, this);
        RunModal(&dlg);
    }
    // The rest works on a copy, taken once the editor is destroyed, so later use of the shared
    // record can't alter what is stored and shown.
    const JsTxEditRec e = st.gJsTxEdit;
    if (!e.OK)
        return;
    // A negative id means the note was not stored; any other value becomes the id of the new row.
    const int32_t id = JsStoreNew(e);
    // Told before the categories are read again.
    const QString damage = id < 0 ? TellDamage(g().gCnLocal, e.strTitle + QStringLiteral("记事添加失败")) : QString();
    GetInitLeiBie(cboLeiBie_->currentText());
    if (id < 0) {
        const QString conflict = QStringLiteral("生日数据库共享访问冲突,") + e.strTitle;
        panel_->setText(damage.isEmpty() ? conflict + QStringLiteral("记事提醒增加失败!") : damage);
        RunInModalBracket([&] {
            svc().prompter->msgBox(damage.isEmpty() ? conflict + QStringLiteral("记事添加失败!") : damage,
                                   QStringLiteral("记事增加"));
        });
        return;
    }
    ListView1_->clearSelection();
    if (needsReload(e)) {
        reloadList();
    } else {
        auto* it = new QTreeWidgetItem;
        setRow(it, JsRowFromEdit(id, e));
        ListView1_->addTopLevelItem(it);
        it->setSelected(true);
        ListView1_->scrollToItem(it);
        lblJsNums_->setText(QString::number(ListView1_->topLevelItemCount()));
        // Sorting comes after the insert, as the row was appended at the end; the item pointer and
        // its selection survive it.
        ListView1_->sortItems(sortColumn_, Qt::AscendingOrder);
    }
    afterChange(e.strTitle + QStringLiteral("添加成功!"));
}

void FrmTxGet::cmdEdit_Click(bool dblClick)
{
    QTreeWidgetItem* it = ListView1_->currentItem();
    // The current item can be unselected, for instance after a Ctrl+click on it, and is then
    // refused, so the user never edits a row that isn't highlighted. dblClick changes only the
    // wording of the message.
    if (!it || !it->isSelected()) {
        panel_->setText(dblClick ? QStringLiteral("没有选取记事提醒！") : QStringLiteral("没有选中记事提醒,不能修改!"));
        return;
    }
    JsListRow row;
    row.Id = it->data(0, kTxGetIdRole).toInt();
    for (int c = 0; c < kJsColumns; ++c)
        row.col[size_t(c)] = it->text(c);
    QString remark = row.col[9];
    // Column 9 shows the remark, and a text ending in ">>>" is taken as cut short. The whole
    // remark is then fetched by id; otherwise the editor would start from the cut text and storing
    // it would lose the rest. If the fetch fails, the edit is given up.
    if (remark.endsWith(QStringLiteral(">>>")) && GetJsBeizhuFromMdb(row.Id, remark) < 1) {
        panel_->setText(DamageOr(g().gCnLocal, QStringLiteral("记事提醒读取失败"),
                                 QStringLiteral("共享访问冲突导致获取记事提醒备注出错,") + row.col[0] +
                                     QStringLiteral("记事提醒修改失败!")));
        return;
    }
    NotesState& st = js();
    st.gJsTxEdit = JsEditFromRow(row, remark);
    {
        FrmTxAddEdit dlg(st.gJsTxEdit, this);
        RunModal(&dlg);
    }
    const JsTxEditRec e = st.gJsTxEdit;
    if (!e.OK || e.strTitle.isEmpty())
        return;
    const int16_t r = JsStoreEdit(row.Id, e);
    const QString damage = r < 1 ? TellDamage(g().gCnLocal, e.strTitle + QStringLiteral("记事修改失败")) : QString();
    // Must not reload the list, since the row pointer is still needed below; settingCombo_ sees to
    // that while the box is refilled.
    GetInitLeiBie(cboLeiBie_->currentText());
    if (r < 1) {
        const QString conflict = QStringLiteral("生日数据库共享访问冲突,") + e.strTitle;
        panel_->setText(damage.isEmpty() ? conflict + QStringLiteral("记事提醒修改失败!") : damage);
        RunInModalBracket([&] {
            svc().prompter->msgBox(damage.isEmpty() ? conflict + QStringLiteral("记事修改失败!") : damage,
                                   QStringLiteral("记事修改"));
        });
        return;
    }
    if (needsReload(e)) {
        reloadList();
    } else {
        setRow(it, JsRowFromEdit(row.Id, e));
        ListView1_->sortItems(sortColumn_, Qt::AscendingOrder);
    }
    afterChange(e.strTitle + QStringLiteral("修改成功!"));
}

void FrmTxGet::cmdDel_Click()
{
    const QList<QTreeWidgetItem*> sel = ListView1_->selectedItems();
    if (sel.isEmpty())
        return;
    const QString ask = sel.size() == 1 ? QStringLiteral("确认删除记事提醒'") + sel[0]->text(0) + QStringLiteral("'吗?")
                                        : QStringLiteral("确认删除所选择的") + QString::number(sel.size()) +
                                              QStringLiteral("个记事提醒吗?");
    // The default answer is No, so pressing Enter by reflex deletes nothing.
    if (svc().prompter->msgBox(ask, AppTitle(), MsgIcon::Question, MsgButtons::YesNo, MsgNo) != MsgYes)
        return;
    panel_->setText(QStringLiteral("删除进行中，请稍候..."));
    std::vector<int32_t> ids;
    for (QTreeWidgetItem* it : sel)
        ids.push_back(it->data(0, kTxGetIdRole).toInt());
    // All ids go to the store in one call, and the rows are removed only after it succeeds. On
    // failure the list stays as it was, with its selection.
    if (DelJsFromMdb(ids) < 1) {
        panel_->setText(DamageOr(g().gCnLocal, QStringLiteral("记事提醒删除失败"), QStringLiteral("记事提醒删除失败!")));
        return;
    }
    // Deleting a tree item also takes it out of its tree. The list of selected items is a separate
    // copy, so it doesn't change while it is being walked.
    qDeleteAll(sel);
    lblJsNums_->setText(QString::number(ListView1_->topLevelItemCount()));
    afterChange(QStringLiteral("记事提醒删除成功!"));
}

void FrmTxGet::cmdFind_Click()
{
    const QString text = txtFind_->text().trimmed();
    if (text.isEmpty())
        return;
    const QString label = JsFindLabel(sortColumn_);
    ListView1_->clearSelection();
    int n = 0;
    auto pick = [&](QTreeWidgetItem* it) {
        it->setSelected(true);
        ListView1_->scrollToItem(it);
        ++n;
    };
    // The remark column may show cut text, so remarks are searched in the store. The ids found are
    // then matched with the rows: a note hidden by the current filter is neither selected nor
    // counted.
    if (sortColumn_ == 9) {
        std::vector<int32_t> ids;
        if (!FindJsRemark(text, ids)) {
            panel_->setText(DamageOr(g().gCnLocal, QStringLiteral("记事提醒读取失败"), QStringLiteral("共享冲突,查询记事提醒失败！")));
            return;
        }
        for (int32_t id : ids)
            for (int i = 0; i < ListView1_->topLevelItemCount(); ++i)
                if (ListView1_->topLevelItem(i)->data(0, kTxGetIdRole).toInt() == id)
                    pick(ListView1_->topLevelItem(i));
    } else {
        // Other columns are searched as displayed, and case matters. Every match is selected, so
        // the view ends up at the last one.
        for (int i = 0; i < ListView1_->topLevelItemCount(); ++i)
            if (ListView1_->topLevelItem(i)->text(sortColumn_).contains(text))
                pick(ListView1_->topLevelItem(i));
    }
    panel_->setText(n ? QString(QStringLiteral("按") + label + QStringLiteral(",共找到") + QString::number(n) +
                            QStringLiteral("条记事提醒！"))
                      : QString(QStringLiteral("按") + label + QStringLiteral("没找到相应的记事提醒！")));
    ListView1_->setFocus();
}

void FrmTxGet::cmdLeiBie_Click()
{
    // Cleared before the dialog opens; FrmTxLeiBie sets it on each successful change, so a value
    // left from an earlier visit can't cause a refill.
    js().gLeiBieChanged = false;
    {
        FrmTxLeiBie dlg(this);
        RunModal(&dlg);
    }
    if (!js().gLeiBieChanged)
        return;
    const QString before = cboLeiBie_->currentText();
    GetInitLeiBie(before);
    // The text differs only if the selected category was deleted and the box fell back to kAll.
    // Otherwise the filter is the same and the rows still fit it.
    if (cboLeiBie_->currentText() != before)
        reloadList();
}

void FrmTxGet::mnuHelp_Click()
{
    const QString path = g().dataDir() + QStringLiteral("help5.doc");
    // A missing document and a shell that can't open it end in the same message.
    if (!QFileInfo::exists(path) || !svc().shell->openDocument(path))
        panel_->setText(path + QStringLiteral("不存在，错误代码：") + QStringLiteral("系统找不到指定的文件。"));
}

// Targets: 0 shows the window frmGet, 1 the calendar, 2 runs ShowRzGet, and -1 only closes this
// window.
void FrmTxGet::switchTo(int target) { JsLeaveManager(this, QStringLiteral("frmTxGet"), target, ShowRzGet); }

bool FrmTxGet::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        if (o == txtStart_)
            txtStart_Click();
        else if (o == txtEnd_)
            txtEnd_Click();
    }
    // The press is still passed on after the calendar has closed, so the box handles focus and the
    // cursor as usual.
    return QWidget::eventFilter(o, e);
}

void FrmTxGet::mnuJsIn_Click()
{
    FrmJsVerSelect dlg(
        [this] {
            // Runs as the import window's callback: imported notes may bring new categories, so
            // the box is refilled before the list is read with its selection.
            GetInitLeiBie(cboLeiBie_->currentText());
            reloadList();
        },
        this);
    RunModal(&dlg);
}

void FrmTxGet::mnuJsOut_Click()
{
    FrmJsFileOut dlg(this);
    RunModal(&dlg);
}
