/*
 * Shows three password boxes and closes with success only when CheckPasswordChange raises no
 * objection. A refusal keeps the window open, with the message in the status panel and the box
 * concerned selected. The accepted password is merely held in newPwd_ for the caller to read;
 * nothing is stored here.
 */
#include "frmChangePwd.h"

#include "password_lock.h"

#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/skin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

constexpr int kChangePwdWidth = 4440;
constexpr int kChangePwdHeight = 2475;

}  // namespace

FrmChangePwd::FrmChangePwd(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmChangePwd"));
    setWindowTitle(QStringLiteral("修改密码"));
    setFixedSize(tw(kChangePwdWidth), tw(kChangePwdHeight));

    txtOld_ = box("txtOld", QStringLiteral("当前密码:"), 180);
    txtNew_ = box("txtNew", QStringLiteral("新密码:"), 600);
    txtNew1_ = box("txtNew1", QStringLiteral("新密码(确认):"), 1020);

    auto* ok = MakeButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 960, 1530);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &FrmChangePwd::cmdOK_Click);
    auto* no = MakeButton(this, "cmdNo", QStringLiteral("取消(&N)"), 2520, 1530);
    connect(no, &QPushButton::clicked, this, &FrmChangePwd::cmdNo_Click);

    panel_ = MakeStatusPanel(this, kChangePwdWidth, kChangePwdHeight);

    ApplySkin(this);
    CentreOnOwner(this, owner);
}

// The object name matters beyond styling: cmdOK_Click finds the box to correct by it. The y given
// is the top of the edit box, and the label sits 45 units lower.
QLineEdit* FrmChangePwd::box(const char* name, const QString& caption, int y)
{
    auto* label = new QLabel(caption, this);
    label->setGeometry(tw(240), tw(y + 45), tw(1440), tw(300));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(tw(1800), tw(y), tw(2280), tw(360));
    e->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk, shown for each typed character.
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    e->setMaxLength(kLockPasswordMax);
    return e;
}

QString FrmChangePwd::statusText() const { return panel_->text(); }

void FrmChangePwd::cmdOK_Click()
{
    const PasswordRefusal r = CheckPasswordChange(txtOld_->text(), txtNew_->text(), txtNew1_->text());
    if (r.message.isEmpty()) {
        // Kept without leading and trailing blanks, and set before accept() so that it is ready
        // when the dialog returns.
        newPwd_ = txtNew_->text().trimmed();
        accept();
        return;
    }
    panel_->setText(r.message);
    // If no box carries the name in the refusal, the message alone is shown.
    if (auto* e = findChild<QLineEdit*>(r.box)) {
        e->selectAll();
        e->setFocus();
    }
}
