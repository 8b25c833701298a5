#pragma once
// The stored form of the lock password (strClient): never the password itself
// but a salted PBKDF2-HMAC-SHA256 text; the empty password is stored as "".
#include <QByteArray>
#include <QString>

// The stored form of `typed` trimmed of blanks, with a new random salt.
QString LockPasswordStoredForm(const QString& typed);
// Does `typed` (trimmed of blanks) give the stored form `stored`? An empty
// stored form is matched by the empty text only; an unreadable one by nothing.
bool LockPasswordMatches(const QString& typed, const QString& stored);
// Is `stored` a form this build can check (the empty form included)? One of
// another scheme or damaged is not.
bool LockPasswordReadable(const QString& stored);

// PBKDF2 with HMAC-SHA256 (RFC 8018), `length` bytes of key.
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

// Rounds of new stored forms; tests lower it, the program never does.
int LockPasswordIterations();
void SetLockPasswordIterations(int rounds);
