/*
 * Asks for the lock password in a small dialog and closes as accepted once TryLogin opens the
 * lock. The constructor builds the fields, asks LoginNotice for a message to show at once and
 * places the window. A wrong entry keeps the dialog open with the reason in the status panel;
 * cancelling rejects it.
 */
#include "frmLogin.h"

#include "password_lock.h"

#include "core/database.h"
#include "core/helpers.h"
#include "platform/services.h"
#include "ui/controls.h"
#include "ui/skin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

constexpr int kLoginWidth = 4665;
constexpr int kLoginHeight = 1995;

}  // namespace

// With CustomizeWindowHint only the hints named here apply, so the title bar comes without a close
// button.
FrmLogin::FrmLogin(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(AppTitle() + QStringLiteral("[登录]"));
    setFixedSize(tw(kLoginWidth), tw(kLoginHeight));

    auto* label = new QLabel(QStringLiteral("密码:"), this);
    label->setGeometry(tw(360), tw(375), tw(720), tw(300));
    txtPwd_ = new QLineEdit(this);
    txtPwd_->setObjectName(QStringLiteral("txtPwd"));
    txtPwd_->setGeometry(tw(1080), tw(330), tw(3105), tw(360));
    txtPwd_->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk, shown in place of each typed character.
    txtPwd_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    txtPwd_->setMaxLength(kLockPasswordMax);

    auto* ok = MakeButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 1080, 900);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &FrmLogin::cmdOK_Click);
    auto* no = MakeButton(this, "cmdNo", QStringLiteral("取消(&N)"), 2970, 900);
    connect(no, &QPushButton::clicked, this, &FrmLogin::cmdNo_Click);

    panel_ = MakeStatusPanel(this, kLoginWidth, kLoginHeight);
    // A stored form that cannot be checked is told at once; the box then
    // takes the database key, which may be longer than a password.
    const QString notice = LoginNotice();
    if (!notice.isEmpty()) {
        panel_->setText(notice);
        // Has to come after the shorter limit set above, which would cut a long key off.
        txtPwd_->setMaxLength(32767);
    }

    // Comes after all the child widgets are made, so the skin finds them.
    ApplySkin(this);

    // The right edge of the screen, the bottom edge on the taskbar's top.
    const QRect screen = svc().screen->geometry();
    // On a screen 1920 wide starting at x 0, a window 311 wide goes to x 1609.
    move(screen.x() + screen.width() - width(), screen.y() + screen.height() - height() - GetTaskbarHeight());
}

QString FrmLogin::statusText() const { return panel_->text(); }

void FrmLogin::cmdOK_Click()
{
    const LoginOutcome r = TryLogin(txtPwd_->text());
    if (r.open) {
        accept();
        return;
    }
    // The rejected text is selected, so the next typing replaces it.
    txtPwd_->selectAll();
    txtPwd_->setFocus();
    panel_->setText(r.status);
}
