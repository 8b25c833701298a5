/*
 * Turns a typed password into a text of four parts joined by "$": scheme, rounds, salt and derived
 * key, the last two in Base64. LockPasswordStoredForm writes it; LockPasswordMatches takes it
 * apart with parse and derives the key again from the salt and rounds found there. A change of
 * gRounds therefore touches new forms only. Both sides must prepare the typed text alike, trimmed
 * and as UTF-8, or existing forms stop matching.
 */
#include "lock_password.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QLatin1String kScheme("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
int gRounds = 310000;

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Goes through all bytes without an early exit, so the time taken doesn't tell where the first
    // difference lies.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= uchar(a[i]) ^ uchar(b[i]);
    return diff == 0;
}

QString storedForm(const QByteArray& password, const QByteArray& salt, int rounds)
{
    return kScheme + QLatin1Char('$') + QString::number(rounds) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') +
           QString::fromLatin1(Pbkdf2Sha256(password, salt, rounds, kKeyBytes).toBase64());
}

}  // namespace

int LockPasswordIterations() { return gRounds; }

// Stay within 10000000, the most that parse accepts in a stored form.
void SetLockPasswordIterations(int rounds) { gRounds = rounds > 0 ? rounds : 1; }

QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    QByteArray out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    // Each block adds the 32 bytes of a SHA-256 result: kKeyBytes needs one block, a length of 40
    // two, cut from 64. The count starts at 1 as the standard demands.
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray u = salt;
        // The block number goes in with its highest byte first.
        u.append(char(block >> 24)).append(char(block >> 16)).append(char(block >> 8)).append(char(block));
        // Clears the message but keeps the key, so `mac` serves all rounds.
        mac.reset();
        mac.addData(u);
        u = mac.result();
        QByteArray t = u;
        // Starts at 1 because the result above is already the first round.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        out.append(t);
    }
    return out.left(length);
}

QString LockPasswordStoredForm(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QString();
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // fillRange counts 32-bit words, here 4. kSaltBytes must stay a multiple of 4, or the last
    // bytes would remain uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    return storedForm(text.toUtf8(), salt, gRounds);
}

namespace {

// The parts of a stored form this build can check; false for any other.
bool parse(const QString& form, int& rounds, QByteArray& salt, QByteArray& key)
{
    const QStringList parts = form.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    rounds = parts[1].toInt(&ok);
    // The upper bound keeps a damaged count from tying up the check for very long.
    if (!ok || rounds < 1 || rounds > 10000000)
        return false;
    const auto s = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto k = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The key length must equal what LockPasswordMatches derives, as sameBytes refuses unequal
    // sizes.
    if (!s || !k || s.decoded.isEmpty() || k.decoded.size() != kKeyBytes)
        return false;
    // Set only once all parts have passed, whereas `rounds` may already be changed when parse
    // fails.
    salt = s.decoded;
    key = k.decoded;
    return true;
}

}  // namespace

bool LockPasswordReadable(const QString& stored)
{
    const QString form = stored.trimmed();
    int rounds = 0;
    QByteArray salt, key;
    return form.isEmpty() || parse(form, rounds, salt, key);
}

bool LockPasswordMatches(const QString& typed, const QString& stored)
{
    const QString text = typed.trimmed();
    const QString form = stored.trimmed();
    if (form.isEmpty())
        return text.isEmpty();
    int rounds = 0;
    QByteArray salt, key;
    if (!parse(form, rounds, salt, key))
        return false;
    return sameBytes(Pbkdf2Sha256(text.toUtf8(), salt, rounds, kKeyBytes), key);
}
