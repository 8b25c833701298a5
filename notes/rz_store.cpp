/*
 * Runs the work log's statements on the local connection and converts its text between forms.
 * RzStoredText turns the editor's text into one line with >> for each line break, RzEditText turns
 * it back, and RzShownText shortens it for the list. RzEditorCheck has to see the raw editor text,
 * before RzStoredText puts in marks of its own.
 */
#include "rz_store.h"

#include "core/delete_ids.h"
#include "core/date_text.h"
#include "core/like.h"
#include "core/station.h"

#include <QStringList>

namespace {

Db& localCn() { return g().gCnLocal; }

// A TAB would break the work-log file's lines.
QString withoutTabs(QString s) { return s.remove(QLatin1Char('\t')); }

}  // namespace

int MyRzHave(const QDate& day)
{
    Query q(localCn(), QStringLiteral("SELECT count(*) FROM Gzrz WHERE Start=?"), {day});
    // A count gives a row even when nothing matches, so a missing row is an error and not a free
    // day.
    if (!q.next() || !q.ok())
        return -1;
    return q.integer(0) > 0 ? 1 : 0;
}

int32_t AddRzToMdb(const QDate& day, const QString& text)
{
    if (!localCn().exec(QStringLiteral("INSERT INTO Gzrz (Start, Content) VALUES (?, ?)"), {day, withoutTabs(text)}))
        return -1;
    return int32_t(localCn().lastInsertId());
}

int EditRzToMdb(int32_t id, const QString& text)
{
    return localCn().exec(QStringLiteral("UPDATE Gzrz SET Content=? WHERE ID=?"), {withoutTabs(text), id}) ? 1 : -1;
}

int DelRzFromMdb(const std::vector<int32_t>& ids)
{
    return DeleteByIds(localCn(), QStringLiteral("Gzrz"), ids) ? 1 : -1;
}

QString RzShownText(const QString& stored)
{
    qsizetype n = stored.size();
    while (n > 0 && stored.at(n - 1) == QLatin1Char(' '))
        --n;
    // Trailing blanks matter only to this test: 100 letters and 20 blanks come back unchanged,
    // while 101 letters become 97 plus the three marks.
    if (n <= 100)
        return stored;
    return stored.left(97) + QStringLiteral(">>>");
}

QString RzStoredText(const QString& edited)
{
    QString s = withoutTabs(edited);
    // The pair must go first, since replacing its halves singly would turn one line break into two
    // marks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(">>"));
    s.replace(QLatin1Char('\n'), QStringLiteral(">>"));
    s.replace(QLatin1Char('\r'), QStringLiteral(">>"));
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString RzEditText(const QString& stored) { return QString(stored).replace(QStringLiteral(">>"), QStringLiteral("\n")); }

RzCheck RzEditorCheck(const QString& dateText, const QString& content)
{
    RzCheck r;
    const QString bad = QStringLiteral("日志内容不能出现'>>'或'>>>'这类组合字符！");
    if (dateText.isEmpty()) {
        r.message = QStringLiteral("日期必须输入！");
        r.focus = RzCheck::Date;
        return r;
    }
    // The longer mark is tried first so that it is selected whole; a search for >> would also hit
    // it and select two of its three characters.
    for (const QString& pair : {QStringLiteral(">>>"), QStringLiteral(">>")}) {
        const qsizetype at = content.indexOf(pair);
        if (at >= 0) {
            r.message = bad;
            r.focus = RzCheck::Content;
            r.selStart = int(at);
            r.selLength = int(pair.size());
            return r;
        }
    }
    if (QString(content).remove(QLatin1Char(' ')).isEmpty()) {
        r.message = QStringLiteral("内容不能为空！");
        r.focus = RzCheck::Content;
        return r;
    }
    r.ok = true;
    return r;
}

bool ReadRzRows(std::vector<RzListRow>& rows)
{
    rows.clear();
    Query q(localCn(), QStringLiteral("SELECT ID, Start, Content FROM Gzrz"));
    while (q.next()) {
        RzListRow r;
        r.Id = int32_t(q.integer(0));
        r.date = GlDateText(DbParseDate(q.textOrEmpty(1)));
        r.text = RzShownText(q.textOrEmpty(2));
        // A row that failed while its columns were read is left out, and the return value reports
        // the failure.
        if (!q.ok())
            break;
        rows.push_back(r);
    }
    return q.ok();
}

bool RzFindMatch(const QString& shown, const QString& findText)
{
    // The pattern sees only the text passed in: with the shortened text of a list row, words
    // beyond the 97th character of a long entry are not found.
    return Like(shown, QLatin1Char('*') + findText + QLatin1Char('*'));
}
