#pragma once
// The lock password's checks: the login and the change of the password.
#include <QString>

// Passwords are at most this many characters.
constexpr int kLockPasswordMax = 8;

// Does the typed password open the lock?
bool LoginAccepted(const QString& typed);

// The login window's OK: whether the lock opens and, when it does not, the
// window's status text. A stored form this build cannot check is opened by
// the database key only (the installation's setting, which whoever may open
// the file holds): that entry clears the stored form, so the password is
// empty, saves the settings and tells so on status panel 1.
struct LoginOutcome {
    bool open = false;
    QString status;
};
LoginOutcome TryLogin(const QString& typed);
// What the login window says as it opens: "" unless the stored form cannot be
// checked.
QString LoginNotice();

// The change window's checks in order, every text trimmed. An empty message
// accepts; otherwise `box` names the box to select and focus.
struct PasswordRefusal {
    QString message;
    QString box;
};
PasswordRefusal CheckPasswordChange(const QString& txtOld, const QString& txtNew, const QString& txtNew1);

// Stores the new password's form in the settings and saves them; the text for
// status panel 1.
QString SaveNewLockPassword(const QString& newPwd);
