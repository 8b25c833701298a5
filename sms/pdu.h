#pragma once
// PDU mode of GSM modems and phones: the SMS-SUBMIT of one part of an SMS
// (UCS-2 text) with the length "AT+CMGS=" announces, and the reading of the
// SMS-DELIVER entries that "AT+CMGL=4" lists. Texts of upper-case hexadecimal
// digits, two per octet.
#include <QList>
#include <QString>

// Each UTF-16 code unit as four hexadecimal digits ("A" gives "0041").
QString StrToUcs2Hex(const QString& text);
// Digits as semi-octets: pairs swapped, an odd count ends with "F" and the
// last digit.
QString TelToPdu(const QString& digits);
// Semi-octets back to digits: pairs swapped, the filler "F" kept.
QString PduToTel(const QString& semiOctets);

// One or more of the digits 0 to 9 and nothing else.
bool IsDialDigits(const QString& s);

// Longest part of an SMS, in UTF-16 code units.
constexpr int kPduPartUnits = 70;

struct SubmitPdu {
    QString pdu;          // service-centre octet "00" first
    int cmgsLength = 0;   // the number after "AT+CMGS="
};

// The SMS-SUBMIT of one part to `tel` (a mobile number beginning with "1"
// goes out as "86" + number, international; any other as it is). The length
// is counted on `part` itself, the very text coded into the PDU; device type
// "2" announces one octet more. False when the number is not 1 to 20 digits
// or the part is longer than 70 code units.
bool BuildSubmitPdu(const QString& tel, const QString& part, const QString& sjType, SubmitPdu& out);

// One message of a listing that passed every check.
struct ListedSms {
    int index = 0;      // the device's storage index, for "AT+CMGD="
    QString number;     // sender
    QString dateText;   // "YYYY-MM-DD hh:mm:ss" from the service-centre time stamp
    QString text;
    QString pdu;        // the PDU line as listed
};

// The entries of an answer to "AT+CMGL=4". Entries that fail a check (a
// malformed or truncated line, a wrong length, another coding than UCS-2)
// are left out; the parse goes on with the next "+CMGL: ".
QList<ListedSms> ParseCmglListing(const QString& answer);
