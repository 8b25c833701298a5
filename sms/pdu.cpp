/*
 * Turns one part of an SMS into the hexadecimal text a GSM device takes, and a device's listing
 * back into messages. For sending, BuildSubmitPdu codes the number with TelToPdu and the text with
 * StrToUcs2Hex, then counts the length from the same pieces. For reading, ParseCmglListing cuts
 * the answer into pairs of header and PDU lines, and ReadEntry walks each PDU by computed
 * positions, checking sizes as it goes. Nothing is kept between calls.
 */
#include "pdu.h"

#include "core/helpers.h"

namespace {

// True for an empty string too. ReadEntry runs it over the whole PDU line first, because toInt
// also takes a sign or a blank: Octet alone would read "+5" as 5.
bool IsHex(const QString& s)
{
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f')))
            return false;
    }
    return true;
}

// Two hexadecimal digits at `pos`, -1 when they are not.
int Octet(const QString& s, int pos)
{
    if (pos < 0 || pos + 2 > s.size())
        return -1;
    bool ok = false;
    const int v = s.mid(pos, 2).toInt(&ok, 16);
    return ok ? v : -1;
}

// Pads to two digits but does not cut: a value above 255 would give three and shift all that
// follows. BuildSubmitPdu passes at most 20 (digits) and 140 (two octets for each of 70 code
// units).
QString Hex2(int v) { return QString::number(v, 16).toUpper().rightJustified(2, QLatin1Char('0')); }

// GSM 03.38 default alphabet, septet value to character.
const char16_t kGsm7[128] = {
    u'@', u'£', u'$', u'¥', u'è', u'é', u'ù', u'ì', u'ò', u'Ç', u'\n', u'Ø', u'ø', u'\r', u'Å', u'å',
    u'Δ', u'_', u'Φ', u'Γ', u'Λ', u'Ω', u'Π', u'Ψ', u'Σ', u'Θ', u'Ξ', 0x1B, u'Æ', u'æ', u'ß', u'É',
    u' ', u'!', u'"', u'#', u'¤', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'¡', u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', u'Ä', u'Ö', u'Ñ', u'Ü', u'§',
    u'¿', u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', u'ä', u'ö', u'ñ', u'ü', u'à',
};

char16_t Gsm7Extension(int septet)
{
    // The septet after an escape (0x1B) is looked up here instead of in kGsm7: 0x65 is "e" there
    // and the euro sign here. A code without an entry becomes a space.
    switch (septet) {
    case 0x0A: return u'\f';
    case 0x14: return u'^';
    case 0x28: return u'{';
    case 0x29: return u'}';
    case 0x2F: return u'\\';
    case 0x3C: return u'[';
    case 0x3D: return u'~';
    case 0x3E: return u']';
    case 0x40: return u'|';
    case 0x65: return u'€';
    default: return u' ';
    }
}

// An alphanumeric address: `count` septets packed into the octets of `hex`.
QString UnpackGsm7(const QString& hex, int count)
{
    QList<int> octets;
    for (int i = 0; i + 2 <= hex.size(); i += 2)
        octets << Octet(hex, i);
    QString out;
    bool escape = false;
    for (int i = 0; i < count; ++i) {
        // Septet i starts at bit 7 * i, counted from the lowest bit of the first octet. "C834"
        // with a count of 2: C8 gives 48, "H"; then the top bit of C8 and 34 shifted left by one
        // give 69, "i".
        const int bit = 7 * i, byte = bit / 8, shift = bit % 8;
        if (byte >= octets.size())
            break;
        int v = octets[byte] >> shift;
        // With a shift of 0 or 1 the seven bits lie inside one octet; from 2 on the missing high
        // bits come from the next.
        if (shift > 1 && byte + 1 < octets.size())
            v |= octets[byte + 1] << (8 - shift);
        v &= 0x7F;
        if (escape) {
            out += QChar(Gsm7Extension(v));
            escape = false;
        } else if (v == 0x1B) {
            escape = true;
        } else {
            out += QChar(kGsm7[v]);
        }
    }
    return out;
}

// Reads one entry whose header line and PDU line are given; false when a
// check fails.
bool ReadEntry(const QString& header, const QString& pduLine, ListedSms& e)
{
    if (header.size() <= 10 || pduLine.size() <= 18 || !IsHex(pduLine))
        return false;
    const int firstComma = header.indexOf(QLatin1Char(','));
    bool ok = false;
    e.index = header.mid(7, firstComma - 7).trimmed().toInt(&ok);  // after "+CMGL: "
    if (firstComma < 0 || !ok)
        return false;
    const int length = header.mid(header.lastIndexOf(QLatin1Char(',')) + 1).trimmed().toInt(&ok);
    if (!ok || length <= 0)
        return false;
    const int sca = Octet(pduLine, 0);  // service-centre field: its length octet, then the octets
    // The announced length leaves out the service-centre field, the line includes it: a field of 8
    // octets and a length of 30 need 2 * 9 + 60 = 78 digits.
    if (sca < 0 || pduLine.size() != 2 * (1 + sca) + 2 * length)
        return false;
    const QString rest = pduLine.mid(2 * (1 + sca));
    const int first = Octet(rest, 0);
    const int n = Octet(rest, 2);
    const int toa = Octet(rest, 4);
    if (first < 0 || n < 0 || toa < 0)
        return false;
    // The address fills whole octets, so 13 digits take 14 places. Then p is 20: protocol and
    // coding octets start there, the time stamp at p + 4, the user-data length at p + 18 and the
    // data at p + 20.
    const int s = n + (n % 2);
    const int p = 6 + s;
    if (rest.size() < p + 20 || rest.mid(p, 4) != QLatin1String("0008"))
        return false;
    const int udl = Octet(rest, p + 18);
    QString ud = rest.mid(p + 20);
    if (udl < 0 || ud.size() != 2 * udl)
        return false;
    if (first & 0x40) {  // a user-data header (a part of a concatenated SMS) comes first
        const int udhl = Octet(ud, 0);
        if (udhl < 0 || 2 * (1 + udhl) > ud.size())
            return false;
        // The header's length octet does not count itself: a value of 5 takes off 6 octets, 12
        // digits.
        ud = ud.mid(2 * (1 + udhl));
    }
    if (ud.size() % 4 != 0)
        return false;

    const QString address = rest.mid(6, s);
    if ((toa & 0x70) == 0x50) {  // alphanumeric sender, 7-bit packed
        // Here n counts half octets, not characters: 11 of them hold 44 bits, which is six whole
        // septets.
        e.number = UnpackGsm7(address, n * 4 / 7);
    } else {
        // Cutting to n digits drops the filler "F" that PduToTel leaves at the end of an odd
        // number.
        e.number = PduToTel(address).left(n);
        if (!e.number.isEmpty() && !IsDialDigits(e.number))  // a network may send without a number
            return false;
        if (toa == 0x91 && e.number.startsWith(QLatin1String("86")))
            e.number = e.number.mid(2);
    }
    // Twelve of the stamp's fourteen digits are read; the last two, the time zone, are passed
    // over, so the time stays as the service centre wrote it.
    const QString stamp = PduToTel(rest.mid(p + 4, 12));
    if (!IsDialDigits(stamp))
        return false;
    e.dateText = QLatin1String("20") + stamp.mid(0, 2) + QLatin1Char('-') + stamp.mid(2, 2) + QLatin1Char('-') +
                 stamp.mid(4, 2) + QLatin1Char(' ') + stamp.mid(6, 2) + QLatin1Char(':') + stamp.mid(8, 2) +
                 QLatin1Char(':') + stamp.mid(10, 2);
    e.text.clear();
    for (int i = 0; i < ud.size(); i += 4)
        e.text += QChar(char16_t(ud.mid(i, 4).toUShort(nullptr, 16)));
    e.pdu = pduLine;
    return true;
}

}  // namespace

bool IsDialDigits(const QString& s)
{
    // Compared with the ASCII digits because QChar::isDigit would also let digits of other scripts
    // through.
    for (QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return !s.isEmpty();
}

QString StrToUcs2Hex(const QString& text)
{
    QString out;
    out.reserve(text.size() * 4);
    for (QChar c : text)
        out += QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return out;
}

QString TelToPdu(const QString& digits)
{
    QString out;
    out.reserve(digits.size() + 1);
    int i = 0;
    // "12345" becomes "2143" here and "F5" is added below.
    for (; i + 1 < digits.size(); i += 2)
        out += digits.at(i + 1) + digits.at(i);
    if (i < digits.size())
        out += QLatin1Char('F') + digits.at(i);
    return out;
}

QString PduToTel(const QString& semiOctets)
{
    QString out;
    out.reserve(semiOctets.size());
    int i = 0;
    for (; i + 1 < semiOctets.size(); i += 2)
        out += semiOctets.at(i + 1) + semiOctets.at(i);
    if (i < semiOctets.size())
        out += semiOctets.at(i);
    return out;
}

bool BuildSubmitPdu(const QString& tel, const QString& part, const QString& sjType, SubmitPdu& out)
{
    QString digits = tel.trimmed();
    if (!IsDialDigits(digits) || part.size() > kPduPartUnits)
        return false;
    QString type = QStringLiteral("81");
    if (digits.startsWith(QLatin1Char('1'))) {
        digits = QLatin1String("86") + digits;
        type = QStringLiteral("91");
    }
    // Tested after the "86" is put in front, so a number beginning with "1" may have at most 18
    // digits of its own.
    if (digits.size() > 20)
        return false;
    const QString address = TelToPdu(digits);
    out.pdu = QLatin1String("003100") + Hex2(digits.size()) + type + address + QLatin1String("0008A7") +
              Hex2(2 * part.size()) + StrToUcs2Hex(part);
    // Counts octets after the service-centre "00": the fixed 8 are four before the address and
    // four between it and the text. An 11-digit number beginning with "1" becomes 13 digits in 7
    // octets; with two code units that makes 4 + 7 + 8 = 19.
    out.cmgsLength = 2 * part.size() + address.size() / 2 + 8 + (sjType.trimmed() == QLatin1String("2") ? 1 : 0);
    return true;
}

QList<ListedSms> ParseCmglListing(const QString& answer)
{
    static const QString kTag = QStringLiteral("+CMGL: ");
    QList<ListedSms> entries;
    int at = answer.indexOf(kTag);
    while (at >= 0) {
        const int headerEnd = answer.indexOf(kCrLf, at);
        if (headerEnd < 0)
            break;
        const int pduEnd = answer.indexOf(kCrLf, headerEnd + 2);
        if (pduEnd < 0)
            break;  // a truncated last entry
        const QString header = answer.mid(at, headerEnd - at);
        const QString pduLine = answer.mid(headerEnd + 2, pduEnd - headerEnd - 2);
        ListedSms e;
        // ReadEntry may fill some fields before a check fails, so each entry starts from a fresh
        // ListedSms and is kept only on true.
        if (ReadEntry(header, pduLine, e))
            entries << e;
        // From the end of the header: an entry that lost its PDU line is
        // followed directly by the next header.
        at = answer.indexOf(kTag, headerEnd + 2);
    }
    return entries;
}
