/*
 * Checks how a password is turned into the text kept for it and how typed text is compared with
 * that form. The derivation, Pbkdf2Sha256, is held against known results first. The later tests
 * make a form with LockPasswordStoredForm, try typed text on it with LockPasswordMatches, and ask
 * LockPasswordReadable whether a form can be checked at all. An empty stored form stands for no
 * password and counts as readable.
 */
#include "core/lock_password.h"
#include "core/records.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

struct Vector {
    const char* password;
    const char* salt;
    int rounds;
    int length;
    const char* hex;
};

TEST(LockPassword, Pbkdf2GivesTheStandardVectors)
{
    // The fourth vector asks for 40 bytes where one SHA-256 output gives 32, so it needs a second
    // block of which 8 bytes are used; the first three fit in one block.
    const Vector vectors[] = {
        {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
    };
    for (const Vector& v : vectors)
        EXPECT_EQ(Pbkdf2Sha256(v.password, v.salt, v.rounds, v.length).toHex(), QByteArray(v.hex)) << v.password;
}

TEST(LockPassword, TheEmptyPasswordIsStoredEmptyAndOpensOnlyWithNothingTyped)
{
    EXPECT_EQ(LockPasswordStoredForm(QString()), QString());
    EXPECT_EQ(LockPasswordStoredForm(QStringLiteral("   ")), QString());
    EXPECT_TRUE(LockPasswordMatches(QString(), QString()));
    EXPECT_TRUE(LockPasswordMatches(QStringLiteral("  "), QString()));
    EXPECT_FALSE(LockPasswordMatches(QStringLiteral("a"), QString()));
}

TEST(LockPassword, TheStoredFormIsSaltedFitsItsColumnAndMatchesTheTrimmedText)
{
    const QString pwd = QStringLiteral("云雀生日提醒密码");  // 8 characters, the most a box takes
    const QString a = LockPasswordStoredForm(pwd);
    // The outer blanks are trimmed before the derivation, so b must open with the same password as
    // a although the two texts differ.
    const QString b = LockPasswordStoredForm(QStringLiteral(" ") + pwd + QStringLiteral(" "));
    EXPECT_NE(a, b);  // a new salt every time
    EXPECT_FALSE(a.contains(pwd));
    // The form is measured against strClient's declared width, so a longer salt, key or prefix has
    // to stay within that column.
    EXPECT_LE(a.size(), decltype(SetupRec::strClient)::width);
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(LockPasswordIterations())));
    EXPECT_TRUE(LockPasswordMatches(pwd, a));
    EXPECT_TRUE(LockPasswordMatches(pwd + QStringLiteral("  "), b));
    EXPECT_FALSE(LockPasswordMatches(QStringLiteral("云雀生日提醒密"), a));
    EXPECT_FALSE(LockPasswordMatches(QString(), a));
}

TEST(LockPassword, AnUnreadableStoredFormOpensNothing)
{
    const QString good = LockPasswordStoredForm(QStringLiteral("1234"));
    QString otherKey = good;
    // An A becomes B and anything else becomes A, so the character is sure to change while the
    // form keeps its length and layout.
    otherKey[otherKey.size() - 3] = otherKey[otherKey.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    const QString forms[] = {
        QStringLiteral("1234"),  // a password kept in the clear is not a stored form
        QStringLiteral("md5$1$abc$def"),
        QStringLiteral("pbkdf2-sha256$0$c2FsdA==$AAAA"),
        QStringLiteral("pbkdf2-sha256$x$c2FsdA==$AAAA"),
        QStringLiteral("pbkdf2-sha256$2$!!$AAAA"),
        good.left(good.size() - 4),
        otherKey,
    };
    for (const QString& f : forms)
        EXPECT_FALSE(LockPasswordMatches(QStringLiteral("1234"), f)) << f.toStdString();
    // All but the last are forms this build cannot check; the last is a
    // checkable form of another password.
    for (size_t i = 0; i + 1 < std::size(forms); ++i)
        EXPECT_FALSE(LockPasswordReadable(forms[i])) << forms[i].toStdString();
    EXPECT_TRUE(LockPasswordReadable(otherKey));
    EXPECT_TRUE(LockPasswordReadable(good));
    EXPECT_TRUE(LockPasswordReadable(QString()));
}

}  // namespace
