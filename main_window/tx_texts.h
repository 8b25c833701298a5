#pragma once
// The upcoming-event texts every reminder is cut from: the contacts' coming
// dates and the coming festivals, in a long form (items ended by CR) and a
// short form (items ended by a blank, contact items prefixed "Id|").
#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

// Kinds of contact event, in their order within a day.
enum class TxKind { Sr, Hr, My, Bai, Bs, Hf, Fj };

struct TxItem {
    int32_t id = 0;
    QString name;  // the name text: About + kind word, or About + the extra date's name
    TxKind kind = TxKind::Sr;
    int days = 0;  // days ahead
    QString tel, type, cls;
    int number = 0;  // age or years where the kind has one
};

// Every upcoming item of the cached contacts, from one anniversary pass.
std::vector<TxItem> CollectTxItems(const QDate& today);
// The items in bucket order (days ahead, then kind) in one form.
QString FormatTxItems(const std::vector<TxItem>& items, bool longForm);

QString GetTxText(bool longForm);
QString GetJrTxStr(bool longForm);
QString GetJrTxStr(bool longForm, const QDate& today);

// "公历YYYY年MM月DD日(星期X) " + the lunar text with zodiac, blanks removed,
// + " " + today's solar term.
QString TxDateLine(const QDate& today);

struct TxTexts {
    QString longText;   // contacts CR festivals
    QString shortText;  // contacts, blank, festivals; also gTxToday
    QString dateLine;
    QString balloon;    // first three lines of the long text
    QString ticker;     // first three items of the short text, without Ids
    // The tray tooltip: the ticker text, or the date line when there is nothing.
    QString trayTip() const { return shortText.isEmpty() ? dateLine : ticker; }
};

// All the texts of one run of the main loop (or of the load), for today.
TxTexts BuildTxTexts();
TxTexts BuildTxTexts(const QDate& today);
