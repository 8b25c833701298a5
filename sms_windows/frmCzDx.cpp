/*
 * Lets the user edit the day and text of one growth SMS, starting from the values in gCzEdit().
 * The constructor builds the controls and fills them; OK passes both texts to CheckCzDx, whose
 * verdict either closes the dialog or names the box to correct. The three name links insert
 * placeholders into the text, and the text box's own change handler holds the length limit for
 * typing, pasting and links alike.
 */
#include "frmCzDx.h"

#include "cz_dx_edit.h"
#include "dx_setup_form.h"

#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/skin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {
constexpr int kCzDxWidth = 6300;
constexpr int kCzDxHeight = 3600;
constexpr int kCzDxContentMax = 148;
const char* const kTip = "连同【】的短信尾部签名会计算到短信内容长度里,1条短信最多70字符,否则分多条发送";
}  // namespace

FrmCzDx::FrmCzDx(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmCzDx"));
    const CzEdit& e = gCzEdit();
    // An empty day in the hand-over marks a new SMS; a filled one means an existing SMS is being
    // changed.
    setWindowTitle(e.Day.isEmpty() ? QStringLiteral("新增成长短信") : QStringLiteral("修改成长短信"));
    setFixedSize(tw(kCzDxWidth), tw(kCzDxHeight));

    auto* about = new QLabel(QStringLiteral("出生后第"), this);
    about->setObjectName(QStringLiteral("lblAbout"));
    about->setGeometry(tw(180), tw(165), tw(900), tw(300));
    txtCzDxDay_ = new QLineEdit(e.Day, this);
    txtCzDxDay_->setObjectName(QStringLiteral("txtCzDxDay"));
    txtCzDxDay_->setGeometry(tw(1080), tw(120), tw(900), tw(330));
    txtCzDxDay_->setMaxLength(16);
    txtCzDxDay_->setToolTip(QStringLiteral("成长短信发送天数范围[1-9999]"));
    auto* l2 = new QLabel(QStringLiteral("天发送"), this);
    l2->setObjectName(QStringLiteral("Label2"));
    l2->setGeometry(tw(2040), tw(165), tw(900), tw(300));
    const QStringList names{QStringLiteral("姓名"), QStringLiteral("昵称"), QStringLiteral("称谓")};
    // The index i ties a link to its placeholder: lblNameCz_Click uses it to look up its codes, so
    // both lists need the same order.
    for (int i = 0; i < names.size(); ++i) {
        auto* l = new QLabel(QStringLiteral("<a href=\"x\" style=\"color:#800080\">") + names[i] + QStringLiteral("</a>"), this);
        l->setObjectName(QStringLiteral("lblNameCz_%1").arg(i));
        l->setGeometry(tw(3600 + i * 700), tw(180), tw(650), tw(270));
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        l->setFont(f);
        connect(l, &QLabel::linkActivated, this, [this, i] { lblNameCz_Click(i); });
    }
    auto* l1 = new QLabel(QStringLiteral("成长短信"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    l1->setGeometry(tw(180), tw(600), tw(900), tw(300));
    txtCzDxContent_ = TextBox(this, e.Content);
    txtCzDxContent_->setObjectName(QStringLiteral("txtCzDxContent"));
    txtCzDxContent_->setGeometry(tw(1080), tw(570), tw(5000), tw(1800));
    txtCzDxContent_->setToolTip(QString::fromUtf8(kTip));
    // QPlainTextEdit has no length limit of its own, so the text is cut after the change: of 150
    // pasted characters the first 148 stay. The blocker keeps setPlainText from calling this
    // handler again, and the caret, which setPlainText resets, goes to the end.
    connect(txtCzDxContent_, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = txtCzDxContent_->toPlainText();
        if (t.size() > kCzDxContentMax) {
            QSignalBlocker b(txtCzDxContent_);
            txtCzDxContent_->setPlainText(t.left(kCzDxContentMax));
            txtCzDxContent_->moveCursor(QTextCursor::End);
        }
    });

    auto* ok = MakeButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 1800, 2550);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(MakeButton(this, "cmdNo", QStringLiteral("取消(&N)"), 3300, 2550), &QPushButton::clicked, this,
            [this] { cmdNo_Click(); });

    panel_ = MakeStatusPanel(this, kCzDxWidth, kCzDxHeight);
    ApplySkin(this);
    CentreOnOwner(this, owner);
}

QString FrmCzDx::statusText() const { return panel_->text(); }

void FrmCzDx::cmdOK_Click()
{
    const CzDxVerdict v = CheckCzDx(txtCzDxDay_->text(), txtCzDxContent_->toPlainText());
    // An empty message leaves the text of an earlier refusal standing.
    if (!v.message.isEmpty())
        panel_->setText(v.message);
    if (v.accept) {
        accept();
        return;
    }
    // A focus name other than the day box, an empty one included, leads to the content box.
    if (v.focus == QLatin1String("txtCzDxDay")) {
        txtCzDxDay_->setFocus();
        txtCzDxDay_->selectAll();
    } else {
        txtCzDxContent_->setFocus();
        txtCzDxContent_->selectAll();
    }
}

void FrmCzDx::cmdNo_Click()
{
    gCzEdit().OK = false;
    reject();
}

void FrmCzDx::lblNameCz_Click(int index)
{
    static const char* const codes[] = {"{姓名}", "{昵称}", "{称谓}"};
    QTextCursor c = txtCzDxContent_->textCursor();
    QString t = txtCzDxContent_->toPlainText();
    int start = c.selectionStart();
    // InsertPlaceholder works on the copies t and start; when it refuses, the box keeps its text,
    // selection and caret.
    if (!InsertPlaceholder(t, start, c.selectionEnd() - c.selectionStart(), QString::fromUtf8(codes[index])))
        return;
    txtCzDxContent_->setPlainText(t);
    c = txtCzDxContent_->textCursor();
    // setPlainText has just run the change handler, which may have cut the text, so the caret
    // position is limited to the length that is left.
    c.setPosition(std::min<int>(start, int(txtCzDxContent_->toPlainText().size())));
    txtCzDxContent_->setTextCursor(c);
}
