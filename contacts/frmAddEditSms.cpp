/*
 * Builds the SMS panel, fills its two lists and sends one message. The editor constructs it with
 * pointers to its own input boxes, has readLists() load the history, and calls arrange() to fit
 * the window to what is shown. Each edit of the message passes through txtContent_Change(), which
 * cleans the text, limits its length, updates the counter and re-evaluates the send button.
 * Sending reads the editor's boxes at that moment, fills the name codes and reports the result.
 */
#include "frmAddEditSms.h"

#include "contact_state.h"
#include "editor_sms.h"
#include "frm_contact_common.h"
#include "twips.h"

#include "core/station.h"
#include "platform/services.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>

namespace {

// Twips, relative to the panel. The lists run from 360 to 1760, which leaves 140 free above the
// send row at 1900.
constexpr int kSmsPanelWidth = 11100;
constexpr int kListHeight = 1400;
constexpr int kSendTop = 1900;
constexpr int kSendHeight = 1000;

// Both lists get the same rectangle, so they lie on top of each other and TabStrip2_Click()
// decides which one is seen.
QTreeWidget* list(QWidget* parent, const char* name, const QStringList& headers)
{
    auto* l = new QTreeWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setRootIsDecorated(false);
    l->setHeaderLabels(headers);
    l->setSortingEnabled(false);
    l->setGeometry(TwRect(0, 360, kSmsPanelWidth, kListHeight));
    return l;
}

}  // namespace

// The send row is the lowest part, so its top plus its height, 1900 + 1000 = 2900 twips, is the
// height of the panel.
int FrmAddEditSms::panelHeight() { return kSendTop + kSendHeight; }
int FrmAddEditSms::sendRowHeight() { return kSendHeight; }

// Copies the box pointers, not their contents, so the editor's boxes must exist before the panel
// is made and stay alive while it is used.
FrmAddEditSms::FrmAddEditSms(const AddEditSmsBoxes& boxes, QWidget* parent) : QWidget(parent), boxes_(boxes)
{
    setObjectName(QStringLiteral("smsPanel"));
    TabStrip2 = new QTabBar(this);
    TabStrip2->setObjectName(QStringLiteral("TabStrip2"));
    TabStrip2->addTab(QStringLiteral("已发"));
    TabStrip2->addTab(QStringLiteral("已收"));
    TabStrip2->setGeometry(TwRect(0, 0, 3000, 360));
    // The column order is a contract with GetandDispTelDxHist(): the texts of a line are put into
    // the columns by position. The same holds for ListView3 and GetandDispTelDxRcv().
    ListView1 = list(this, "ListView1",
                     {QStringLiteral("发送日期"), QStringLiteral("站点名称"), QStringLiteral("短信类型"), QStringLiteral("类别"),
                      QStringLiteral("姓名"), QStringLiteral("移动电话"), QStringLiteral("号码数量"), QStringLiteral("短信内容"),
                      QStringLiteral("短信数量"), QStringLiteral("记事提醒日期"),
                      QStringLiteral("记事提醒时间/附加提醒内容"), QStringLiteral("短信账号"), QStringLiteral("预约时间"),
                      QStringLiteral("发送状态"), QStringLiteral("原因")});
    ListView3 = list(this, "ListView3",
                     {QStringLiteral("接收日期"), QStringLiteral("移动电话"), QStringLiteral("类别"), QStringLiteral("姓名"),
                      QStringLiteral("短信内容"), QStringLiteral("短信账号")});
    // tabBarClicked comes from the mouse and not from setCurrentIndex(), so the handler can set
    // the index without calling itself. Qt counts tabs from 0, the handler from 1.
    connect(TabStrip2, &QTabBar::tabBarClicked, this, [this](int i) { TabStrip2_Click(i + 1); });

    sendRow_ = new QWidget(this);
    sendRow_->setObjectName(QStringLiteral("sendRow"));
    sendRow_->setGeometry(TwRect(0, kSendTop, kSmsPanelWidth, kSendHeight));
    TwLabel(sendRow_, QStringLiteral("短信内容:"), 0, 0, 1100, "lblZfNums0");
    txtContent = TextBox(sendRow_);
    txtContent->setObjectName(QStringLiteral("txtContent"));
    txtContent->setToolTip(QStringLiteral("连同【】的短信尾部签名会计算到短信内容长度里,1条短信最多70字符,否则分多条发送"));
    txtContent->setGeometry(TwRect(1100, 0, 7360, 900));
    txtContent->setTabChangesFocus(true);
    TwLabel(sendRow_, QStringLiteral("(字数:"), 8560, 0, 700, "lblZfNums1");
    lblZfNums = TwLabel(sendRow_, QStringLiteral("0"), 9260, 0, 500, "lblZfNums");
    TwLabel(sendRow_, QStringLiteral(")"), 9760, 0, 200, "lblZfNums2");
    static const char* const links[] = {"姓名", "昵称", "称谓"};
    for (int k = 0; k < 3; ++k) {
        auto* l = TwLabel(sendRow_, QStringLiteral("<u>%1</u>").arg(QString::fromUtf8(links[k])), 8560 + k * 650, 330,
                          600);
        l->setObjectName(QStringLiteral("lblName1_%1").arg(k));
        l->setCursor(Qt::PointingHandCursor);
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        // Replaces the underlined text with an anchor, because linkActivated fires only for a real
        // link. The lambda uses its captured k, not the href.
        l->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(k).arg(QString::fromUtf8(links[k])));
        connect(l, &QLabel::linkActivated, this, [this, k] { lblName1_Click(k); });
    }
    cmdSend = new QPushButton(QStringLiteral("发送(&Q)"), sendRow_);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdSend->setGeometry(TwRect(10010, 0, 1090, 400));
    // A push button in a dialog is auto-default unless told otherwise, and Enter could then
    // trigger a send.
    cmdSend->setAutoDefault(false);
    cmdSend->setEnabled(false);
    connect(cmdSend, &QPushButton::clicked, this, [this] { cmdSend_Click(); });
    connect(txtContent, &QPlainTextEdit::textChanged, this, [this] { txtContent_Change(); });
    if (boxes_.txtTel)
        connect(boxes_.txtTel, &QLineEdit::textChanged, this, [this] { ProcSendStatus(); });
    setGeometry(TwRect(120, 0, kSmsPanelWidth, panelHeight()));
    // Starts on the sent list and hides the other one, which would otherwise overlap it.
    TabStrip2_Click(1);
}

void FrmAddEditSms::arrange(bool shown, const QList<QWidget*>& below, QDialog* window)
{
    const Station& s = g();
    const bool sendRow = shown && s.gDxSetup.DxUserFlag.str() == QLatin1String("1") && (s.isMaster() || s.gOnLine);
    setVisible(shown);
    sendRow_->setVisible(sendRow);
    // The height to take away: 2900 twips without the panel, 1000 when only the send row is
    // missing, 0 when everything shows.
    const int shrink = !shown ? panelHeight() : sendRow ? 0 : kSendHeight;
    // The moves and the new window height are relative to the present ones, so a second call would
    // shrink the window again. Call this once per layout.
    for (QWidget* w : below)
        w->move(w->x(), w->y() - tw(shrink));
    if (window)
        window->setFixedSize(window->width(), window->height() - tw(shrink));
    if (sendRow)
        ProcSendStatus();
}

// Appends rows without clearing, so both lists are expected to be empty on entry.
void FrmAddEditSms::readLists(const QString& tel)
{
    QList<EditorSmsLine> sent, rcv;
    const int r1 = GetandDispTelDxHist(tel, sent);
    // Constructing the item with the tree as parent both adds it and gives the tree ownership. The
    // key kept in column 0 is what select() searches for.
    for (const EditorSmsLine& l : sent)
        (new QTreeWidgetItem(ListView1, l.texts))->setData(0, Qt::UserRole, l.key);
    boxes_.setStatus(DxHistStatus(r1));
    // A result of 1 means the list was read. With r1 = 0 and r2 = 1 the first message stays; if
    // both reads fail, the second message replaces it.
    const int r2 = GetandDispTelDxRcv(tel, rcv);
    for (const EditorSmsLine& l : rcv)
        (new QTreeWidgetItem(ListView3, l.texts))->setData(0, Qt::UserRole, l.key);
    // A list that could not be read stays told.
    if (r1 == 1 || r2 != 1)
        boxes_.setStatus(DxRcvStatus(r2));
    const BirthEditRec& e = cs().gBirthEdit;
    if ((e.HistList == 1 || e.HistList == 2) && e.HistId > 0)
        select(e.HistList, e.HistId);
}

// Brings the list to the front before searching it. The key is the letter R and the number, so id
// 42 looks for "R42". Without a match the tab stays switched and no row is current.
void FrmAddEditSms::select(int which, int id)
{
    TabStrip2_Click(which);
    QTreeWidget* l = which == 1 ? ListView1 : ListView3;
    l->clearSelection();
    const QString key = QStringLiteral("R%1").arg(id);
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (l->topLevelItem(i)->data(0, Qt::UserRole).toString() == key) {
            l->setCurrentItem(l->topLevelItem(i));
            l->topLevelItem(i)->setSelected(true);
            l->scrollToItem(l->topLevelItem(i));
            return;
        }
    l->setCurrentItem(nullptr);
}

void FrmAddEditSms::TabStrip2_Click(int tab)
{
    TabStrip2->setCurrentIndex(tab - 1);
    // The arrow marks the chosen tab; an empty icon removes it from the other.
    for (int i = 0; i < 2; ++i)
        TabStrip2->setTabIcon(i, i == tab - 1 ? style()->standardIcon(QStyle::SP_ArrowRight) : QIcon());
    QTreeWidget* front = tab == 1 ? ListView1 : ListView3;
    ListView1->setVisible(tab == 1);
    ListView3->setVisible(tab == 2);
    front->raise();
}

// Uses isHidden() because isVisible() would also be false while the editor's window has not been
// shown yet.
bool FrmAddEditSms::sendEnabled() const { return !isHidden() && !sendRow_->isHidden() && cmdSend->isEnabled(); }

void FrmAddEditSms::ProcSendStatus()
{
    cmdSend->setEnabled(SmsSendEnabled(txtContent->toPlainText(), boxes_.txtTel ? boxes_.txtTel->text() : QString(),
                                       g().gDxSetup.DxUser.str()));
}

// setPlainText() emits textChanged at once, which would enter this handler again in the middle of
// its work; changing_ makes those nested calls return.
void FrmAddEditSms::txtContent_Change()
{
    if (changing_)
        return;
    const QString text = txtContent->toPlainText();
    const QString clean = SmsWithoutBreaks(text);
    if (clean != text) {
        changing_ = true;
        // Cleaning only the text before the caret gives its new position. For "ab", a break and
        // "cd" with the caret after c, position 4 becomes 3 if the break is dropped.
        const int caret = int(SmsWithoutBreaks(text.left(txtContent->textCursor().position())).size());
        txtContent->setPlainText(clean);
        QTextCursor c = txtContent->textCursor();
        c.setPosition(qBound(0, caret, int(clean.size())));
        txtContent->setTextCursor(c);
        changing_ = false;
    }
    // Keeps the first 140 characters; the caret goes to the end because its old place may have
    // been cut off.
    if (clean.size() > 140) {
        changing_ = true;
        txtContent->setPlainText(clean.left(140));
        txtContent->moveCursor(QTextCursor::End);
        changing_ = false;
    }
    // Counts the trimmed text, since cmdSend_Click() trims before sending: "ab" followed by two
    // spaces counts as 2.
    lblZfNums->setText(QString::number(txtContent->toPlainText().trimmed().size()));
    ProcSendStatus();
}

void FrmAddEditSms::lblName1_Click(int k)
{
    QString text = txtContent->toPlainText();
    int caret = txtContent->textCursor().position();
    // text and caret are both updated by the call. setPlainText() resets the caret to the start,
    // so it has to be put back afterwards.
    if (InsertSmsCode(text, caret, k)) {
        txtContent->setPlainText(text);
        QTextCursor c = txtContent->textCursor();
        c.setPosition(caret);
        txtContent->setTextCursor(c);
    }
    txtContent->setFocus();
}

void FrmAddEditSms::cmdSend_Click()
{
    if (svc().prompter->msgBox(QStringLiteral("您确认发送此条短信吗?"), QStringLiteral("短信发送"), MsgIcon::Question,
                               MsgButtons::YesNo, MsgNo) != MsgYes)
        return;
    // Writes the cleaned text back with its codes still in it; the filled version goes only into
    // sms.
    const QString text = SmsWithoutBreaks(txtContent->toPlainText()).trimmed();
    txtContent->setPlainText(text);
    // qobject_cast yields null for a null pointer, so a box that was not supplied reads as empty
    // text.
    auto value = [](QWidget* w) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text().trimmed();
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText().trimmed();
        return QString();
    };
    const QString name = value(boxes_.txtAbout), type = value(boxes_.cboType), tel = value(boxes_.txtTel);
    const QString sms = FillEditorSms(text, name, value(boxes_.txtNichen), value(boxes_.cboChenhu));
    // SendEditorSms() can turn this off, and the message then stays in the box. Clearing it fires
    // textChanged, which resets the counter and the send button.
    bool clear = true;
    const QString result = SendEditorSms(RealEditorSmsPort(), type, name, tel, sms, clear);
    svc().prompter->msgBox(result, QStringLiteral("短信群发"));
    if (clear)
        txtContent->clear();
}
