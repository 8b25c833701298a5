#pragma once
// The lock password's checks: the login and the change of the password.
#include <QString>

// Passwords are at most this many characters.
constexpr int kLockPasswordMax = 8;

// Does the typed password open the lock?
bool LoginAccepted(const QString& typed);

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
