/*
 * Turns stored notes into the manager's list rows and editor hand-overs, and editor results back
 * into stored notes. ReadJsRows fills the cells from the database, JsEditFromRow parses those
 * shown texts back into a hand-over, and JsStoreNew or JsStoreEdit writes the result.
 * JsRowFromEdit then builds the list row without another query. The cell texts are thus data as
 * well as display: changing the width or form of a date cell breaks the fixed positions at which
 * it is cut apart again.
 */
#include "js_manager.h"

#include "js_captions.h"
#include "js_date_texts.h"
#include "js_store.h"
#include "js_today.h"

#include "core/date_text.h"
#include "core/lunar.h"
#include "core/station.h"

namespace {

// Passes on the three known marks, trimmed; any other text shows as an empty cell.
QString shownFlag(const QString& flag)
{
    const QString f = flag.trimmed();
    if (f.isEmpty() || f == QStringLiteral("未收") || f == QStringLiteral("未收清") || f == QStringLiteral("已收"))
        return f;
    return {};
}

const char16_t* const kJsHeaders[kJsColumns] = {u"提醒标题", u"类别",     u"提醒日期/时间", u"方式",
                                              u"循环说明", u"截止日期", u"短信通知",      u"短信内容",
                                              u"标志",     u"备注",     u"附图",          u"处理日期"};
// Differs from kJsHeaders in column 5 alone, 截至日期 against 截止日期. Both tables must keep the order of
// the row cells, and are indexed without a range check, so columns run from 0 to 11.
const char16_t* const kJsManagerLabels[kJsColumns] = {u"提醒标题", u"类别",     u"提醒日期/时间", u"方式",
                                             u"循环说明", u"截至日期", u"短信通知",      u"短信内容",
                                             u"标志",     u"备注",     u"附图",          u"处理日期"};

// Skips the two characters of 公历 and takes the twelve of the date: "公历2024年 05月03日(星期五)" gives
// "2024年 05月03日".
QDate startOf(const JsTxEditRec& e) { return GlTextToDate(e.GlStart.mid(2, 12)); }

}  // namespace

QString JsColumnHeader(int column) { return QString::fromUtf16(kJsHeaders[column]); }

int JsColumnWidth(int column)
{
    // The date and time column holds a whole "公历2024年 05月03日(星期五) 08:00".
    static const int widths[kJsColumns] = {1500, 900, 3600, 700, 2400, 2400, 2600, 1800, 700, 1800, 1500, 1800};
    return widths[column];
}

QString JsFindLabel(int column)
{
    return QLatin1Char('[') + QString::fromUtf16(kJsManagerLabels[column]) + QStringLiteral("]查询");
}

QString JsFindTip(int column)
{
    return QStringLiteral("当前按") + JsFindLabel(column) + QStringLiteral(",输入查找的内容后,回车或点击查找按钮");
}

QString JsShownRemark(const QString& remark)
{
    QString r = remark;
    qsizetype n = r.size();
    // Only trailing blanks go, and before the length is measured: 98 characters followed by ten
    // blanks are shown whole.
    while (n > 0 && r.at(n - 1) == QLatin1Char(' '))
        --n;
    r.truncate(n);
    return r.size() > 100 ? r.left(97) + QStringLiteral(">>>") : r;
}

QColor JsFlagColor(const QString& flag)
{
    const QString f = flag.trimmed();
    if (f == QStringLiteral("未收"))
        return Qt::red;
    if (f == QStringLiteral("未收清"))
        return Qt::magenta;
    if (f == QStringLiteral("已收"))
        return Qt::darkGreen;
    return Qt::black;
}

bool ReadJsRows(int mode, const QString& category, const QDate& from, const QDate& to,
                std::vector<JsListRow>& rows)
{
    rows.clear();
    // The condition that is always true lets each filter below be appended with AND, whether or
    // not another came before it.
    QString sql = QStringLiteral("SELECT * FROM JsTx WHERE 1=1");
    QVariantList params;
    // Two spans meet when each starts no later than the other ends: a note from 1 to 10 May is
    // found for 8 to 20 May. The parameters follow the question marks, so `to` comes first.
    if (mode == 1) {
        sql += QStringLiteral(" AND datStart<=? AND datEnd>=?");
        params << to << from;
    }
    if (category != QStringLiteral("全部类别")) {
        // As the category list compares: a note filed under a spelling the
        // list no longer holds shows under the one it keeps.
        sql += QStringLiteral(" AND trim(ifnull(strLeiBie,''))=? COLLATE NOCASE");
        params << category.trimmed();
    }
    sql += QStringLiteral(" ORDER BY datStart");
    Query q(g().gCnLocal, sql, params);
    while (q.next()) {
        JsListRow r;
        r.Id = int32_t(q.integer("ID"));
        const QString style = q.textOrEmpty("strStyle");
        const bool lunar = q.textOrEmpty("strIsGl") == QStringLiteral("否");
        const QDate start = DbParseDate(q.textOrEmpty("datStart"));
        const QDate end = DbParseDate(q.textOrEmpty("datEnd"));
        r.icon = JsStyleIconNumber(style);
        r.col[0] = q.textOrEmpty("strTitle");
        r.col[1] = q.textOrEmpty("strLeiBie").trimmed();
        r.col[2] = JsDateWeekText(start, lunar, false) + QLatin1Char(' ') + q.textOrEmpty("strTime");
        r.col[3] = style;
        // A missing number counts as 0 in the loop text.
        r.col[4] = GetJsXhsm(style, int(q.isNull("intNum1") ? 0 : q.integer("intNum1")),
                             int(q.isNull("intNum2") ? 0 : q.integer("intNum2")));
        if (q.textOrEmpty("strIsEnd") == QStringLiteral("是"))
            r.col[5] = JsDateWeekText(end, lunar, false);
        r.col[6] = GetJsOptStr(q.textOrEmpty("strOpt"), q.textOrEmpty("strCaption"), q.textOrEmpty("strSrId"),
                               q.textOrEmpty("strType"), q.textOrEmpty("strNichen"), q.textOrEmpty("strChenhu"),
                               q.textOrEmpty("strTel"));
        r.col[7] = q.textOrEmpty("strContent");
        r.col[8] = shownFlag(q.textOrEmpty("strFlag"));
        r.col[9] = JsShownRemark(q.textOrEmpty("strBeizhu"));
        r.col[10] = q.textOrEmpty("strPic").trimmed();
        r.col[11] = q.textOrEmpty("strProcDate");
        r.color = JsFlagColor(r.col[8]);
        // Checked before the row is added, so a row whose values could not be read is not listed
        // half filled.
        if (!q.ok())
            break;
        rows.push_back(r);
    }
    // The loop ends alike after the last row and on an error; only this tells them apart.
    return q.ok();
}

JsListRow JsRowFromEdit(int32_t Id, const JsTxEditRec& e)
{
    JsListRow r;
    r.Id = Id;
    const bool lunar = e.strIsGl != QStringLiteral("是");
    r.icon = JsStyleIconNumber(e.strStyle);
    r.col[0] = e.strTitle;
    r.col[1] = e.strLeiBie.trimmed();
    // The hand-over's date texts already carry calendar name and weekday, so only the time is
    // added to match the cell ReadJsRows makes.
    r.col[2] = (lunar ? e.NlStart : e.GlStart) + QLatin1Char(' ') + e.strTime;
    r.col[3] = e.strStyle;
    r.col[4] = GetJsXhsm(e.strStyle, e.intNum1, e.intNum2);
    if (e.strIsEnd == QStringLiteral("是"))
        r.col[5] = lunar ? e.NlEnd : e.GlEnd;
    r.col[6] = e.Opt;
    r.col[7] = e.strContent;
    r.col[8] = shownFlag(e.strFlag);
    r.col[9] = JsShownRemark(e.strBeizhu);
    r.col[10] = e.strPic;
    r.col[11] = e.strProcDate;
    r.color = JsFlagColor(r.col[8]);
    return r;
}

JsTxEditRec JsNewEdit(const QDate& day, const QString& presetTitle, const QString& category)
{
    JsTxEditRec e;
    e.OK = false;
    e.PresetTitle = presetTitle;
    e.strIsGl = QStringLiteral("是");
    e.strTime = QStringLiteral("08:00");
    e.strStyle = QStringLiteral("单次");
    e.strIsEnd = QStringLiteral("否");
    // A single blank stands for no mark, as in JsEditFromRow.
    e.strFlag = QStringLiteral(" ");
    e.Opt = QStringLiteral("否");
    e.GlStart = JsDateWeekText(day, false, false);
    e.NlStart = JsDateWeekText(day, true, false);
    // 全部类别 is the filter for all notes, not a category, so the new note then starts without one.
    if (category != QStringLiteral("全部类别"))
        e.strLeiBie = category;
    return e;
}

JsTxEditRec JsEditFromRow(const JsListRow& row, const QString& remark)
{
    JsTxEditRec e;
    e.strTitle = row.col[0];
    // Must be set before `pair` runs, which reads it to tell which calendar the row shows.
    e.strIsGl = row.col[2].startsWith(QStringLiteral("公历")) ? QStringLiteral("是") : QStringLiteral("否");
    // One text of a pair comes from the row, the other of the other calendar
    // with the same weekday suffix.
    auto pair = [&e](const QString& shown, QString& gl, QString& nl) {
        // Calendar name and date take 14 characters and the weekday 5. In "公历2024年 05月03日(星期五)
        // 08:00" the cut at 19 drops the time; the end date cell has none.
        const QString text = shown.left(19);
        const QString suffix = text.right(5);
        if (e.strIsGl == QStringLiteral("是")) {
            gl = text;
            nl = GlToNl(GlTextToDate(text.mid(2, 12))) + suffix;
        } else {
            nl = text;
            gl = NlToGl(text.left(14)) + suffix;
        }
    };
    pair(row.col[2], e.GlStart, e.NlStart);
    if (!row.col[5].isEmpty()) {
        e.strIsEnd = QStringLiteral("是");
        pair(row.col[5], e.GlEnd, e.NlEnd);
    } else {
        e.strIsEnd = QStringLiteral("否");
    }
    // Relies on the time being the last five characters of the cell, as in "08:00".
    e.strTime = row.col[2].right(5);
    e.strStyle = row.col[3];
    e.strLeiBie = row.col[1];
    e.strFlag = row.col[8].isEmpty() ? QStringLiteral(" ") : row.col[8];
    e.strPic = row.col[10];
    // Cell 9 may be cut and end in ">>>"; taking the remark from there would lose the rest of it
    // when the note is stored.
    e.strBeizhu = remark;
    GetJsNumFromXhsm(row.col[3], row.col[4], e.intNum1, e.intNum2);
    e.Opt = row.col[6];
    e.strContent = row.col[7];
    e.strProcDate = row.col[11];
    return e;
}

// The days are read from the Gregorian texts alone, even for a lunar note, so GlStart and GlEnd
// must be right for both calendars. Without an end date the start day is stored as the end.
int32_t JsStoreNew(const JsTxEditRec& e)
{
    const QDate start = startOf(e);
    const QDate end = e.strIsEnd == QStringLiteral("是") ? GlTextToDate(e.GlEnd.mid(2, 12)) : start;
    return AddJsToMdb(e.strTitle, e.strIsGl, start, e.strIsEnd, end, e.strTime, e.strStyle, e.intNum1, e.intNum2,
                      e.Opt, e.strContent, e.strFlag, e.strBeizhu, e.strLeiBie.trimmed(), e.strProcDate, e.strPic);
}

// Derives its dates just as JsStoreNew does; a change to one belongs in the other.
int16_t JsStoreEdit(int32_t Id, const JsTxEditRec& e)
{
    const QDate start = startOf(e);
    const QDate end = e.strIsEnd == QStringLiteral("是") ? GlTextToDate(e.GlEnd.mid(2, 12)) : start;
    return EditJsToMdb(Id, e.strTitle, e.strIsGl, start, e.strIsEnd, end, e.strTime, e.strStyle, e.intNum1,
                       e.intNum2, e.Opt, e.strContent, e.strFlag, e.strBeizhu, e.strLeiBie.trimmed(),
                       e.strProcDate, e.strPic);
}

void JsAfterNotesChanged()
{
    Station& s = g();
    GetJsTxToday();
    ProcJsNotify();
    if (s.isMaster() || s.gOnLine)
        GetJsDxList();
    // The backup hook is optional and may be unset.
    if (s.ui.autoBackupJs)
        s.ui.autoBackupJs();
}

// instr compares literally and by case, so % and _ in the text are ordinary characters. It
// searches the stored remark, and so also finds text that the shortened cell hides.
bool FindJsRemark(const QString& text, std::vector<int32_t>& ids)
{
    ids.clear();
    Query q(g().gCnLocal, QStringLiteral("SELECT ID FROM JsTx WHERE instr(strBeizhu, ?) > 0 ORDER BY datStart"),
            {text});
    while (q.next())
        ids.push_back(int32_t(q.integer(0)));
    return q.ok();
}
