/*
 * Shows the notes of one day in a frameless window and opens a small dialog for the processed date
 * of a double-clicked row. The two share the rows through js(): the list stores the clicked row in
 * gJsProcIdx, and the dialog reads the item and its date at that index. The day itself is parsed
 * from the header text each time. After a successful store the dialog has the list rebuild its
 * rows and then closes.
 */
#include "frmJsContent.h"

#include "frmTxGet.h"
#include "frm_js_common.h"
#include "js_day_list.h"
#include "js_state.h"
#include "js_today.h"

#include "core/database.h"
#include "core/date_text.h"
#include "core/station.h"
#include "platform/services.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/skin.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
constexpr int kJsContentWidth = 5400, kJsContentHeight = 3000;
}  // namespace

FrmJsContent::FrmJsContent(const QString& header, const QStringList& items, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmJsContent"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(tw(kJsContentWidth), tw(kJsContentHeight));
    QPalette p = palette();
    p.setColor(QPalette::Window, SkinColor(14));
    setPalette(p);
    setAutoFillBackground(true);

    lblDate_ = JsLabel(this, header, 60, 45, kJsContentWidth - 420);
    lblDate_->setObjectName(QStringLiteral("lblDate"));
    lblDate_->setToolTip(QStringLiteral("按Esc键或点击窗口右上角的关闭按钮退出"));
    imgClose_ = JsLabel(this, QStringLiteral("×"), kJsContentWidth - 300, 15, 255, 255);
    imgClose_->setObjectName(QStringLiteral("imgClose"));
    imgClose_->setToolTip(QStringLiteral("点击此关闭按钮退出"));
    imgClose_->setStyleSheet(QStringLiteral("QLabel { color: black; font-weight: bold; } QLabel:hover { color: red; }"));
    imgClose_->setAlignment(Qt::AlignCenter);
    // A QLabel has no click signal, so eventFilter watches for mouse presses on it.
    imgClose_->installEventFilter(this);
    lstJsContent_ = new QListWidget(this);
    lstJsContent_->setObjectName(QStringLiteral("lstJsContent"));
    lstJsContent_->setGeometry(tw(60), tw(330), tw(kJsContentWidth - 120), tw(kJsContentHeight - 390));
    lstJsContent_->setToolTip(QStringLiteral("双击提醒弹出提醒处理窗口,按Esc键或点击窗口右上角的关闭按钮退出"));
    imgClose_->raise();
    connect(lstJsContent_, &QListWidget::itemDoubleClicked, this, [this] { lstJsContent_DblClick(); });
    ApplySkin(this);

    // JsLoadRows must come first: DispJsItemStatus is not given the items and builds its rows
    // through DispJsRows from the header's day alone.
    JsLoadRows(items);
    DispJsItemStatus();
}

QString FrmJsContent::header() const { return lblDate_->text(); }

void FrmJsContent::DispJsItemStatus()
{
    // Clearing the list loses the current row, so it is noted before and set again if the rebuilt
    // list still reaches that far. With row 4 current and only 3 rows left, none is selected here.
    const int row = lstJsContent_->currentRow();
    lstJsContent_->clear();
    lstJsContent_->addItems(DispJsRows(JsHeaderDay(header())));
    if (row >= 0 && row < lstJsContent_->count())
        lstJsContent_->setCurrentRow(row);
}

void FrmJsContent::lstJsContent_DblClick()
{
    const int row = lstJsContent_->currentRow();
    const QDate day = JsHeaderDay(header());
    // A day still to come cannot be marked as processed; today and earlier days can. A header that
    // gives no valid day is ignored as well.
    if (row < 0 || !day.isValid() || day > ClockToday())
        return;
    // Must be set before the dialog is constructed, because its constructor looks up the note by
    // this index.
    js().gJsProcIdx = row;
    FrmJsProc dlg(*this, this);
    // gModal is put back to its value from before the dialog, whatever running it leaves there.
    const int before = g().gModal;
    RunPicker(&dlg);
    g().gModal = before;
}

void FrmJsContent::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool FrmJsContent::eventFilter(QObject* o, QEvent* e)
{
    if (o == imgClose_ && e->type() == QEvent::MouseButtonPress)
        reject();
    return QDialog::eventFilter(o, e);
}

// ---- the processed mark ----------------------------------------------------------

FrmJsProc::FrmJsProc(FrmJsContent& list, QWidget* parent) : QDialog(parent), list_(list)
{
    setObjectName(QStringLiteral("frmJsProc"));
    setWindowTitle(list.header());
    const NotesState& st = js();
    const int idx = st.gJsProcIdx;
    const QDate day = JsHeaderDay(list.header());
    // Decides how the whole dialog behaves: for today's notes it has buttons to mark and unmark,
    // for other days a date field to edit.
    today_ = JsProcModeOf(day, ClockToday()) == JsProcMode::Today;
    // value() gives an empty entry for an index out of range instead of failing, so such a row
    // would have no stored date.
    const bool marked = JsProcessedOn(st.gJsProcDate.value(idx), day);

    const int width = 5400;
    int height = 2700;
    lblJsItem_ = JsLabel(this, (marked ? QStringLiteral("√") : QStringLiteral("  ")) + st.gJsProcItem.value(idx), 120,
                         120, width - 240);
    lblJsItem_->setObjectName(QStringLiteral("lblJsItem"));
    auto* lbl = JsLabel(this, QStringLiteral("处理日期:"), 120, 600, 900);
    txtProcDate_ = new QLineEdit(this);
    txtProcDate_->setObjectName(QStringLiteral("txtProcDate"));
    txtProcDate_->setReadOnly(true);
    txtProcDate_->setGeometry(tw(1020), tw(570), tw(2400), tw(315));
    // The field is read-only and QLineEdit has no click signal, so the filter turns a mouse press
    // into opening the date picker.
    txtProcDate_->installEventFilter(this);
    lblProcDateDel_ = JsLabel(this, QStringLiteral("x"), 3480, 600, 200);
    lblProcDateDel_->setObjectName(QStringLiteral("lblProcDateDel"));
    lblProcDateDel_->setStyleSheet(QStringLiteral("QLabel { color: purple; } QLabel:hover { color: black; }"));
    lblProcDateDel_->installEventFilter(this);
    int y = 1080;
    // For today the date row is hidden but still created, as the click handlers use its widgets.
    // The buttons move up from 1080 to 510 and the window shrinks from 2700 to 1845.
    if (today_) {
        lbl->hide();
        txtProcDate_->hide();
        lblProcDateDel_->hide();
        y = 510;
        height = 1845;
    }
    cmdOK_ = JsButton(this, "cmdOK", today_ ? QStringLiteral("处理") : QStringLiteral("确定(&Y)"), 1020, y);
    cmdNo_ = JsButton(this, "cmdNo", today_ ? QStringLiteral("取消处理") : QStringLiteral("取消(&N)"), 2280, y);
    cmdExit_ = JsButton(this, "cmdExit", QStringLiteral("关闭(&E)"), 3540, y);
    cmdExit_->setVisible(today_);
    setFixedSize(tw(width), tw(height));
    panel_ = JsStatusBar(this, width, height);
    ApplySkin(this);

    if (today_) {
        // Just one of the two is enabled: an unmarked note can be marked, a marked one can be
        // unmarked.
        cmdOK_->setEnabled(!marked);
        cmdNo_->setEnabled(marked);
    } else {
        txtProcDate_->setText(JsProcFieldText(st.gJsProcDate.value(idx)));
        // Kept as the starting point for changed(), which enables OK only while the field differs
        // from it. Going back to the first date disables OK again.
        first_ = txtProcDate_->text();
        cmdOK_->setEnabled(false);
    }
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdNo_, &QPushButton::clicked, this, [this] { cmdNo_Click(); });
    connect(cmdExit_, &QPushButton::clicked, this, &QDialog::reject);
}

QString FrmJsProc::status() const { return panel_->text(); }

void FrmJsProc::changed() { cmdOK_->setEnabled(txtProcDate_->text() != first_); }

// The picker works on a copy of the field's text, so a refused date leaves the field as it was. An
// unchanged text ends here without a check.
void FrmJsProc::txtProcDate_Click()
{
    panel_->setText(QString());
    QString gl = txtProcDate_->text(), nl;
    const QPoint at = txtProcDate_->mapToGlobal(QPoint(0, 0));
    const int before = g().gModal;
    // The position is turned from pixels into twips at 15 to the pixel, then moved 150 right and
    // 3270 up. A field at (200, 400) gives 3150 and 2730.
    JsPickSolar(this, at.x() * 15 + 150, at.y() * 15 - 3270, gl, nl);
    g().gModal = before;
    if (gl == txtProcDate_->text())
        return;
    if (JsProcDateAllowed(GlTextToDate(gl.mid(2)), JsHeaderDay(list_.header()), ClockToday()))
        txtProcDate_->setText(gl);
    else
        panel_->setText(QStringLiteral("处理日期应该处于提醒日期和当天之间!"));
    changed();
}

// An empty field counts as a change if a date was there before, so OK becomes available and stores
// an empty text, the same value cmdNo_Click uses to take a mark back.
void FrmJsProc::lblProcDateDel_Click()
{
    txtProcDate_->clear();
    changed();
}

// Takes a bool and so hides QDialog::done(int) instead of overriding it; accept() still goes
// through the base version. It is called only after a successful store, so both lists are reloaded
// from changed data.
void FrmJsProc::done(bool)
{
    list_.DispJsItemStatus();
    // The manager's list shows the processed dates too.
    if (g().gTxGetOpen)
        if (auto* m = dynamic_cast<FrmTxGet*>(forms().find(QStringLiteral("frmTxGet"))))
            m->reloadList();
    accept();
}

void FrmJsProc::cmdOK_Click()
{
    // In today's mode the hidden field is not used and today's date is stored. Otherwise the
    // field's text is stored, which may be empty.
    const QString text = today_ ? GlDateText(ClockToday()) : txtProcDate_->text();
    if (!JsProcStore(text)) {
        // On failure the dialog stays open with the message, and neither list is reloaded.
        panel_->setText(DamageOr(g().gCnLocal, QStringLiteral("处理日期修改失败"), QStringLiteral("处理日期修改失败！")));
        return;
    }
    done(false);
}

void FrmJsProc::cmdNo_Click()
{
    // The button has two meanings: for other days it only closes the dialog, for today it stores
    // an empty date to remove the mark.
    if (!today_) {
        reject();
        return;
    }
    if (!JsProcStore(QString())) {
        panel_->setText(DamageOr(g().gCnLocal, QStringLiteral("取消处理操作失败"), QStringLiteral("取消处理操作失败！")));
        return;
    }
    done(true);
}

bool FrmJsProc::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        if (o == txtProcDate_)
            txtProcDate_Click();
        else if (o == lblProcDateDel_)
            lblProcDateDel_Click();
    }
    return QDialog::eventFilter(o, e);
}
