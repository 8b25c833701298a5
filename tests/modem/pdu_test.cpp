/*
 * Checks the coding of outgoing SMS and the reading of a modem's listing against fixed hex
 * strings. The first tests call the hex helpers and BuildSubmitPdu(); the later ones wrap PDUs
 * with Entry() and Listing() and pass them to ParseCmglListing(). In both directions the length
 * that goes with a PDU counts its octets without the service-centre field, and many expected
 * numbers rest on that.
 */
#include "sms/pdu.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(PduCoding, Ucs2HexAndSemiOctets)
{
    EXPECT_EQ(StrToUcs2Hex(QStringLiteral("A")), QStringLiteral("0041"));
    EXPECT_EQ(StrToUcs2Hex(QString()), QString());
    EXPECT_EQ(StrToUcs2Hex(QStringLiteral("你好")), QStringLiteral("4F60597D"));
    EXPECT_EQ(StrToUcs2Hex(QString(QChar(0x9FA5))), QStringLiteral("9FA5"));    // above U+7FFF
    EXPECT_EQ(StrToUcs2Hex(QString::fromUcs4(U"\U0001F600")), QStringLiteral("D83DDE00"));
    EXPECT_EQ(TelToPdu(QStringLiteral("12345")), QStringLiteral("2143F5"));
    EXPECT_EQ(TelToPdu(QStringLiteral("1234")), QStringLiteral("2143"));
    // Only the digits of each pair are swapped, so the filler F of an odd-length number is still
    // in the result. The same swap reads a timestamp: 41 20 31 becomes 14 02 13.
    EXPECT_EQ(PduToTel(QStringLiteral("2143F5")), QStringLiteral("12345F"));
    EXPECT_EQ(PduToTel(QStringLiteral("412031805400")), QStringLiteral("140213084500"));
}

TEST(PduCoding, SubmitToAMobileNumber)
{
    SubmitPdu s;
    ASSERT_TRUE(BuildSubmitPdu(QStringLiteral(" 13912345678 "), QStringLiteral("A"), QStringLiteral("0"), s));
    EXPECT_EQ(s.pdu, QStringLiteral("0031000D91683119325476F80008A7020041"));
    // The number with 86 put before it takes 7 octets and the fixed fields 8, which makes 15; one
    // code unit adds 2, so 17.
    EXPECT_EQ(s.cmgsLength, 2 * 1 + 15);
    // Without its service-centre octet the PDU has exactly that many octets.
    EXPECT_EQ(s.pdu.size() / 2 - 1, s.cmgsLength);
    ASSERT_TRUE(BuildSubmitPdu(QStringLiteral("13912345678"), QStringLiteral("A"), QStringLiteral("2"), s));
    // The third argument takes part in the length: the same number and text gave 17 with "0".
    EXPECT_EQ(s.cmgsLength, 18);
}

TEST(PduCoding, SubmitToALandline)
{
    SubmitPdu s;
    ASSERT_TRUE(BuildSubmitPdu(QStringLiteral("01088886666"), QStringLiteral("你好"), QStringLiteral("1"), s));
    EXPECT_EQ(s.pdu, QStringLiteral("0031000B811080886866F60008A7044F60597D"));
    // No country code is added here: 11 digits and a filler take 6 octets, so 4 + 6 + 8 = 18.
    EXPECT_EQ(s.cmgsLength, 2 * 2 + 6 + 8);
    EXPECT_EQ(s.pdu.size() / 2 - 1, s.cmgsLength);
}

TEST(PduCoding, SubmitLengthCountsCodeUnitsOfTheCodedText)
{
    SubmitPdu s;
    const QString part = QString::fromUcs4(U"\U0001F600") + QStringLiteral("x");  // 3 code units
    ASSERT_TRUE(BuildSubmitPdu(QStringLiteral("13912345678"), part, QStringLiteral("0"), s));
    EXPECT_EQ(s.pdu.size() / 2 - 1, s.cmgsLength);
    // The emoji is a surrogate pair, so the text is 3 units or 6 octets and its length octet is
    // 06; counting characters would give 04.
    EXPECT_TRUE(s.pdu.endsWith(QStringLiteral("06D83DDE000078")));
}

TEST(PduCoding, SubmitRefusesWhatCannotBeCoded)
{
    SubmitPdu s;
    // Spaces around a number are accepted, but not a carriage return inside it, which would end an
    // AT command line early.
    EXPECT_FALSE(BuildSubmitPdu(QStringLiteral("139\r1234"), QStringLiteral("A"), QStringLiteral("0"), s));
    EXPECT_FALSE(BuildSubmitPdu(QString(), QStringLiteral("A"), QStringLiteral("0"), s));
    EXPECT_FALSE(BuildSubmitPdu(QStringLiteral("+8613912345678"), QStringLiteral("A"), QStringLiteral("0"), s));
    // One SMS carries 140 octets, which is 70 code units, so 71 is the first length refused.
    EXPECT_FALSE(BuildSubmitPdu(QStringLiteral("13912345678"), QString(71, QLatin1Char('a')), QStringLiteral("0"), s));
    EXPECT_TRUE(BuildSubmitPdu(QStringLiteral("13912345678"), QString(70, QLatin1Char('a')), QStringLiteral("0"), s));
}

// SMS-DELIVER from +86 139 1234 5678, 你好, stamped 2014-02-13 08:45:00, behind
// a service-centre field of 9 octets.
const QString kSca9 = QStringLiteral("0891683108200105F0");
// 24 octets: 1 for the first, 9 for the sender, 2 for protocol and coding, 7 for the stamp, 1 for
// the text length and 4 for the text.
const QString kDeliver = QStringLiteral("040D91683119325476F8000841203180540023044F60597D");

QString Listing(const QString& entries) { return QStringLiteral("\r\n") + entries + QStringLiteral("\r\nOK\r\n"); }
// The length is passed apart from the PDU so that a test can make the two disagree.
QString Entry(int index, int length, const QString& pdu)
{
    return QStringLiteral("+CMGL: %1,0,,%2\r\n%3\r\n").arg(index).arg(length).arg(pdu);
}

TEST(PduListing, ReadsAWorkedEntry)
{
    const QList<ListedSms> e = ParseCmglListing(Listing(Entry(3, 24, kSca9 + kDeliver)));
    ASSERT_EQ(e.size(), 1);
    EXPECT_EQ(e[0].index, 3);
    EXPECT_EQ(e[0].number, QStringLiteral("13912345678"));
    EXPECT_EQ(e[0].dateText, QStringLiteral("2014-02-13 08:45:00"));
    EXPECT_EQ(e[0].text, QStringLiteral("你好"));
}

TEST(PduListing, ServiceCentreOfAnyLength)
{
    // The fields take 1 and 8 octets, yet both entries state 24; a reader that counted the field
    // or assumed 9 octets would fail here.
    const QList<ListedSms> e = ParseCmglListing(Listing(Entry(1, 24, QStringLiteral("00") + kDeliver) +
                                                        Entry(2, 24, QStringLiteral("07911326040000F0") + kDeliver)));
    ASSERT_EQ(e.size(), 2);
    EXPECT_EQ(e[0].text, QStringLiteral("你好"));
    EXPECT_EQ(e[1].index, 2);
}

struct SenderCase {
    const char* address;  // length, type, semi-octets
    const char* number;
};
// GoogleTest finds this by the argument's namespace and shows the address of a failing case.
void PrintTo(const SenderCase& c, std::ostream* os) { *os << c.address; }

class PduSender : public testing::TestWithParam<SenderCase> {};

TEST_P(PduSender, IsReadByItsType)
{
    const QString addr = QString::fromLatin1(GetParam().address);
    // The rest of the PDU is the same for all senders; its length is computed below because the
    // address varies in size.
    const QString tpdu = QStringLiteral("04") + addr + QStringLiteral("000841203180540023024F60");
    const QList<ListedSms> e = ParseCmglListing(Listing(Entry(1, tpdu.size() / 2, QStringLiteral("00") + tpdu)));
    ASSERT_EQ(e.size(), 1);
    EXPECT_EQ(e[0].number, QString::fromUtf8(GetParam().number));
}

// The address length counts semi-octets, for letters too: 08 is 32 bits and holds 4 septets, 09 is
// 36 bits and holds 5, stored in 5 whole octets.
INSTANTIATE_TEST_SUITE_P(
    Types, PduSender,
    testing::Values(SenderCase{"0D91683119325476F8", "13912345678"},  // +86: country code dropped
                    SenderCase{"0B917148123456F7", "17842143657"},    // +1: kept
                    SenderCase{"0B811080886866F6", "01088886666"},    // national
                    SenderCase{"0A811080130038", "0108310083"},       // even count
                    SenderCase{"08D0D4F29C0E", "Test"},               // alphanumeric, 7-bit
                    SenderCase{"09D04374DA1D06", "China"},
                    SenderCase{"0081", ""},                           // a network that sends no number
                    SenderCase{"0091", ""}));

TEST(PduListing, UserDataHeaderIsSkipped)
{
    // A part of a concatenated SMS: first octet with the header bit, header 05 00 03 2A 02 01.
    const QString tpdu = QStringLiteral("440D91683119325476F8000841203180540023080500032A02014F60");
    // Of the 8 octets of user data the header takes 6, its own length octet included, which leaves
    // 2 for one character.
    const QList<ListedSms> e = ParseCmglListing(Listing(Entry(5, tpdu.size() / 2, QStringLiteral("00") + tpdu)));
    ASSERT_EQ(e.size(), 1);
    EXPECT_EQ(e[0].text, QStringLiteral("你"));
}

struct BadListing {
    const char* name;
    QString answer;
};

TEST(PduListing, RefusesBadEntriesAndReadsOn)
{
    const QString good = Entry(9, 24, kSca9 + kDeliver);
    // The odd user data comes with a matching length of 23, and ZZ replaces the last octet so that
    // 24 still fits; neither can be refused for its length alone.
    const QList<BadListing> cases = {
        {"7-bit coding", Entry(1, 24, kSca9 + QStringLiteral("040D91683119325476F8000041203180540023044F60597D"))},
        {"wrong length", Entry(1, 25, kSca9 + kDeliver)},
        {"truncated PDU", Entry(1, 24, QString(kSca9 + kDeliver).left(40))},
        {"odd user data", Entry(1, 23, kSca9 + QStringLiteral("040D91683119325476F8000841203180540023034F6059"))},
        {"not hexadecimal", Entry(1, 24, kSca9 + kDeliver.left(46) + QStringLiteral("ZZ"))},
        {"no index", QStringLiteral("+CMGL: x,0,,24\r\n") + kSca9 + kDeliver + QStringLiteral("\r\n")},
        {"no tag", QStringLiteral("+CMGL:1,0,,24\r\n") + kSca9 + kDeliver + QStringLiteral("\r\n")},
        {"lost PDU line", QStringLiteral("+CMGL: 1,0,,24\r\n")},
        {"garbage", QStringLiteral("+CMGL: \x01\x02\xff,,,,\r\n\x7f\x80\r\n")},
    };
    for (const BadListing& c : cases) {
        SCOPED_TRACE(c.name);
        // The good entry follows directly, so a reader that took its header as the lost PDU line,
        // or gave up at the garbage, would miss index 9.
        const QList<ListedSms> e = ParseCmglListing(Listing(c.answer + good));
        ASSERT_EQ(e.size(), 1);
        EXPECT_EQ(e[0].index, 9);
    }
    // A truncated last entry gives nothing and ends the listing.
    EXPECT_TRUE(ParseCmglListing(QStringLiteral("\r\n+CMGL: 1,0,,24\r\n") + kSca9).isEmpty());
    // An empty store and an answer that is no listing look the same to the caller: both give an
    // empty list.
    EXPECT_TRUE(ParseCmglListing(QStringLiteral("\r\nOK\r\n")).isEmpty());
    EXPECT_TRUE(ParseCmglListing(QString(2000, QLatin1Char('x'))).isEmpty());
}

}  // namespace
