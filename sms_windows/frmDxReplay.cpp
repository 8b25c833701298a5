/*
 * Shows one reply as a small form and passes its text on to SendDxReply. The constructor copies
 * the handed-over record into read-only boxes, and sending reads those boxes back, so the record
 * is not needed once the window is built. Each text change runs through txtContent_Change, which
 * removes line breaks, updates the counter and decides whether Send is enabled.
 */
#include "frmDxReplay.h"

#include "dx_reply.h"
#include "dx_send_rules.h"

#include "contacts/birth_edit_rec.h"
#include "core/helpers.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/skin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// In the layout units that tw() turns into pixels, like the coordinates below.
constexpr int kDxReplayWidth = 6720;
constexpr int kDxReplayHeight = 4020;

// The trimmed text is also what gets sent, because cmdSend_Click reads these boxes and not the
// record.
QLineEdit* Box(QWidget* parent, const char* name, const QString& text, int x, int y, int w)
{
    auto* b = new QLineEdit(TrimBlanks(text), parent);
    b->setObjectName(QLatin1String(name));
    b->setReadOnly(true);
    b->setGeometry(tw(x), tw(y), tw(w), tw(345));
    return b;
}

}  // namespace

FrmDxReplay::FrmDxReplay(const BirthEditRec& e, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmDxReplay"));
    setWindowTitle(QStringLiteral("短信回复"));
    setFixedSize(tw(kDxReplayWidth), tw(kDxReplayHeight));

    Label(this, QStringLiteral("移动电话:"), 120, 180, 1000, "Label3");
    txtTel_ = Box(this, "txtTel", e.Tel, 1140, 150, 2100);
    Label(this, QStringLiteral("类别:"), 3420, 180, 700, "Label4");
    txtType_ = Box(this, "txtType", e.Type, 4140, 150, 2460);
    Label(this, QStringLiteral("姓名:"), 120, 600, 1000, "Label5");
    txtAbout_ = Box(this, "txtAbout", e.About, 1140, 570, 2100);

    Label(this, QStringLiteral("短信内容:"), 120, 1050, 1000, "Label1");
    Label(this, QStringLiteral("(字数:"), 1140, 1050, 700, "lblZfNums1");
    lblZfNums_ = Label(this, QStringLiteral("0"), 1800, 1050, 420, "lblZfNums");
    lblZfNums_->setAlignment(Qt::AlignCenter);
    Label(this, QStringLiteral(")"), 2220, 1050, 200, "Label2");
    // The link markup makes the label emit linkActivated; its target "x" is never opened.
    lblName1_ = Label(this, QStringLiteral("<a href=\"x\" style=\"color:#800080\">姓名</a>"), 5940, 1050, 660,
                      "lblName1");
    lblName1_->setToolTip(QStringLiteral("{姓名}"));
    connect(lblName1_, &QLabel::linkActivated, this, [this] { lblName1_Click(); });
    lblName1_->setVisible(!TrimBlanks(e.About).isEmpty());

    txtContent_ = TextBox(this);
    txtContent_->setObjectName(QStringLiteral("txtContent"));
    txtContent_->setGeometry(tw(120), tw(1410), tw(kDxReplayWidth - 240), tw(1890));
    txtContent_->setToolTip(
        QStringLiteral("连同【】的短信尾部签名会计算到短信内容长度里,1条短信最多70字符,否则分多条发送"));
    connect(txtContent_, &QPlainTextEdit::textChanged, this, [this] { txtContent_Change(); });

    cmdSend_ = MakeButton(this, "cmdSend", QStringLiteral("发送(&Q)"), 3900, 3480, 1260);
    cmdSend_->setDefault(true);
    cmdSend_->setEnabled(false);
    connect(cmdSend_, &QPushButton::clicked, this, [this] { cmdSend_Click(); });
    auto* no = MakeButton(this, "cmdNo", QStringLiteral("取消(&N)"), 5340, 3480, 1260);
    // Otherwise Cancel would take over as the default button while it has the focus.
    no->setAutoDefault(false);
    connect(no, &QPushButton::clicked, this, [this] { cmdNo_Click(); });

    ApplySkin(this);
    // The boxes above only show the hand-over: the user starts typing at once.
    txtContent_->setFocus();
    CentreOnOwner(this, owner);
}

void FrmDxReplay::txtContent_Change()
{
    const QString t = txtContent_->toPlainText();
    const QString clean = WithoutLineBreaks(t);
    if (clean != t) {
        const int caret = txtContent_->textCursor().position();
        // Counts the characters dropped to the left of the caret, so it stays beside the same
        // letter: with the caret at 5 and one break before it, it goes to 4.
        const int removed = int(t.left(caret).size() - WithoutLineBreaks(t.left(caret)).size());
        // setPlainText would otherwise emit textChanged and enter this handler again.
        QSignalBlocker b(txtContent_);
        txtContent_->setPlainText(clean);
        QTextCursor c = txtContent_->textCursor();
        c.setPosition(caret - removed);
        txtContent_->setTextCursor(c);
    }
    const int n = ReplyLength(clean);
    lblZfNums_->setText(QString::number(n));
    cmdSend_->setEnabled(n > 0);
}

void FrmDxReplay::lblName1_Click()
{
    QString t = txtContent_->toPlainText();
    int caret = txtContent_->textCursor().position();
    if (InsertReplyName(t, caret)) {
        // This resets the caret, so the position returned by InsertReplyName is set afterwards; it
        // also fires txtContent_Change, which refreshes the counter.
        txtContent_->setPlainText(t);
        QTextCursor c = txtContent_->textCursor();
        c.setPosition(caret);
        txtContent_->setTextCursor(c);
    }
    txtContent_->setFocus();
}

void FrmDxReplay::cmdSend_Click()
{
    QString t = txtContent_->toPlainText();
    SendDxReply(txtType_->text(), txtAbout_->text(), txtTel_->text(), t);
    // SendDxReply can change t. The box is rewritten only when it did, since setPlainText loses
    // the caret and the undo history.
    if (t != txtContent_->toPlainText())
        txtContent_->setPlainText(t);
}
