/*
 * Works out the check value of a settings line, splits such a line into tag and values, and fits a
 * value list to a length. ParseCfgLine does not verify the check: the field after the tag comes
 * back as the first item, to be compared with GetXorChk by the caller. IsFileOutType stands apart
 * and matches a category against the chosen tabs.
 */
#include "section_lines.h"

#include "platform/ansi_codec.h"

#include <QSet>

QString GetXorChk(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    unsigned char x = 0;
    // "AB" gives 0x41 ^ 0x42 = 0x03, written "3"; equal bytes cancel, so "AA" gives "0" like an
    // empty text.
    for (const char c : ToAnsi(text))
        x ^= static_cast<unsigned char>(c);
    return QString::number(x, 16).toUpper();
}

namespace {

const QSet<QString>& sectionTags()
{
    static const QSet<QString> tags{
        QStringLiteral("[ver5.0]"),      QStringLiteral("[ver5.1]"),      QStringLiteral("[ver5.2]"),
        QStringLiteral("[khclass]"),     QStringLiteral("[tsclass]"),     QStringLiteral("[dlsclass]"),
        QStringLiteral("[gysclass]"),    QStringLiteral("[jrclass]"),     QStringLiteral("[txclass]"),
        QStringLiteral("[pyclass]"),     QStringLiteral("[qtclass]"),     QStringLiteral("[chenhu]"),
        QStringLiteral("[others16]"),    QStringLiteral("[others17]"),    QStringLiteral("[dxcontents19]"),
        QStringLiteral("[dxcontents26]"), QStringLiteral("[dxcz]")};
    return tags;
}

bool isBlank(const QString& s)
{
    for (const QChar c : s)
        if (c != u' ')
            return false;
    return true;
}

QString trimBlanks(QStringView s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ')
        ++a;
    while (b > a && s[b - 1] == u' ')
        --b;
    return s.mid(a, b - a).toString();
}

}  // namespace

bool ParseCfgLine(const QString& line, QString& tag, QStringList& values)
{
    if (line.isEmpty())
        return false;
    // The tag first: a line of no section is not split.
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    tag = trimBlanks(QStringView(line).first(tab < 0 ? line.size() : tab));
    if (tag.isEmpty())
        return false;
    if (sectionTags().contains(tag)) {
        if (tab >= 0) {
            const QStringView rest = QStringView(line).sliced(tab + 1);
            // Fields are one more than the TABs, hence the strict comparison; too long a line
            // empties the list, so no old values stay in it.
            values = rest.count(u'\t') < kCfgLineValues ? rest.toString().split(QLatin1Char('\t')) : QStringList();
        }
        return true;
    }
    return tag == QStringLiteral("[姓名]");
}

void TrimStrAry(int n, QStringList& list)
{
    if (n > 0) {
        while (list.size() > n)
            list.removeLast();
        while (list.size() < n)
            list.append(QString());
        return;
    }
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The items "A", " ", "B" become "A" alone; a blank first item leaves an empty list.
        if (isBlank(list[i])) {
            list = list.mid(0, i);
            return;
        }
    }
}

bool IsFileOutType(const QString& caption, const std::array<bool, 8>& tabs, const std::array<QString, 8>& captions)
{
    for (int i = 0; i < 8; ++i)
        if (tabs[i] && captions[i] == caption)
            return true;
    if (!tabs[7])
        return false;
    // With tab 8 chosen, a caption still stays out when it belongs to a tab that is not chosen.
    for (int i = 0; i < 8; ++i)
        if (!tabs[i] && captions[i] == caption)
            return false;
    return true;
}
