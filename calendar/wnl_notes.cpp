/*
 * Fills the station's per-cell arrays with the notes and work log of one month, and stores what
 * the editors return. Both readers place a day through WnlCellOf, so note lines, counts, log texts
 * and row IDs share one cell index. The storing methods refresh or back up only after the database
 * call has succeeded, and they leave the cell arrays as they are.
 */
#include "wnl_notes.h"

#include "month_grid.h"
#include "wnl_texts.h"

#include "core/database.h"
#include "core/date_text.h"
#include "core/helpers.h"
#include "core/js_line.h"
#include "core/lunar.h"
#include "core/station.h"
#include "platform/db.h"

namespace {

QDate firstOf(int year, int month) { return QDate(year, month, 1); }

}  // namespace

int WnlCellOf(const QDate& day)
{
    // 1 March 2024 is a Friday, column 5, so 10 March lands in cell 5 + 10 - 1 = 14, a Sunday. The
    // highest result is 6 + 31 - 1 = 36, within the 42 cells.
    return GridWeekday(QDate(day.year(), day.month(), 1)) + day.day() - 1;
}

void WnlFillJs(int year, int month, const std::vector<JsTxOccRec>& sorted, std::array<QString, 42>& js,
               std::array<QString, 42>& jsNum)
{
    std::array<int, 42> count{};
    for (QString& s : js)
        s.clear();
    for (const JsTxOccRec& occ : sorted) {
        if (occ.OccDate.year() != year || occ.OccDate.month() != month)
            continue;
        const int cell = WnlCellOf(occ.OccDate);
        // Lines are appended in the order given, so the caller must sort the occurrences first.
        js[size_t(cell)] += WnlJsLine(occ) + kCrLf;
        ++count[size_t(cell)];
    }
    for (size_t i = 0; i < 42; ++i) {
        // Removes the separator after the last line, so CR LF stands only between notes. Cells
        // without notes stay empty and are skipped.
        if (js[i].endsWith(kCrLf))
            js[i].chop(2);
        jsNum[i] = QString::number(count[i]);
    }
}

QString GetandDispWnlJsTx(int year, int month)
{
    Station& s = g();
    const QDate first = firstOf(year, month);
    std::vector<JsTxOccRec> occ;
    NotesServices& notes = notesServices();
    QString damage;
    // The range runs to the last day of the month inclusive. An invalid month and a read result of
    // 0 share this branch.
    if (!first.isValid() || notes.GetJsTxDue(first, first.addMonths(1).addDays(-1), occ) == 0) {
        occ.clear();
        // Told (and boxed once) by the read itself.
        damage = TellDamage(s.gCnLocal, QStringLiteral("记事提醒读取失败"));
    } else {
        notes.SortJsTx(occ);
    }
    // Runs after a failed read too: the emptied list clears the previous month's notes and sets
    // every count to "0".
    WnlFillJs(year, month, occ, s.gWnlJs, s.gWnlJsNum);
    return damage;
}

void GetandDispWnlRz(int year, int month)
{
    Station& s = g();
    // Cleared before the early return, so a closed connection or an invalid month leaves no logs
    // of the month shown before.
    for (size_t i = 0; i < 42; ++i) {
        s.gWnlRz[i].clear();
        s.gWnlRzId[i] = 0;
    }
    const QDate first = firstOf(year, month);
    if (!first.isValid() || !s.gCnLocal.isOpen())
        return;
    Query q(s.gCnLocal, QStringLiteral("SELECT ID, Start, Content FROM Gzrz WHERE Start >= ? AND Start <= ? ORDER BY Start"),
            {DbDateText(first), DbDateText(first.addMonths(1).addDays(-1))});
    while (q.next()) {
        const QDate day = DbParseDate(q.textOrEmpty("Start"));
        const qint64 id = q.integer("ID");
        const QString content = q.textOrEmpty("Content");
        // Tested after the columns are read, so a row that failed while being read is not stored.
        if (!q.ok())
            return;
        if (!day.isValid() || day.month() != month || day.year() != year)
            continue;
        const size_t cell = size_t(WnlCellOf(day));
        // One cell holds one log row: if a day has several, the last one read replaces the others,
        // ID and text together.
        s.gWnlRzId[cell] = int32_t(id);
        s.gWnlRz[cell] = content;
    }
}

// The preset for a single solar note at 08:00 with no end date. Both calendar texts carry the
// weekday in brackets, and OK starts false.
JsTxEditRec WnlNewNotePreset(const QDate& day)
{
    const QString week = QLatin1Char('(') + WeekdayName(day) + QLatin1Char(')');
    JsTxEditRec e;
    e.OK = false;
    e.strIsGl = QStringLiteral("是");
    e.GlStart = GlDateText(day) + week;
    e.NlStart = GlToNl(day) + week;
    e.strTime = QStringLiteral("08:00");
    e.strTitle.clear();
    e.PresetTitle.clear();
    e.strStyle = QStringLiteral("单次");
    e.intNum1 = 0;
    e.intNum2 = 0;
    e.strIsEnd = QStringLiteral("否");
    e.Opt = QStringLiteral("否");
    e.strFlag = QStringLiteral(" ");
    return e;
}

int32_t WnlStoreNewNote(const JsTxEditRec& e)
{
    // Dates in the system's short form.
    const QDate start = GlTextToDate(e.GlStart.mid(2, 12));
    // Without an end date the start date is stored as the end, so the end column still gets a
    // value.
    const QDate end = e.strIsEnd == QStringLiteral("是") ? GlTextToDate(e.GlEnd.mid(2, 12)) : start;
    NotesServices& notes = notesServices();
    const int32_t id =
        notes.AddJsToMdb(e.strTitle, e.strIsGl, DbDateText(start), e.strIsEnd, DbDateText(end), e.strTime,
                         e.strStyle, e.intNum1, e.intNum2, e.Opt, e.strContent, e.strFlag, e.strBeizhu,
                         e.strLeiBie.trimmed(), e.strProcDate, e.strPic);
    // Returns before the lists, reminders and backup are touched, since nothing was stored.
    if (id < 0)
        return id;
    notes.GetJsTxToday();
    notes.ProcJsNotify();
    const Station& s = g();
    if (s.isMaster() || s.gOnLine)
        notes.GetJsDxList();
    // The backup hook is optional and is called only if one is set.
    if (s.ui.autoBackupJs)
        s.ui.autoBackupJs();
    return id;
}

bool WnlStoreRz(int32_t rowId, const QString& gRzEditStart, const QString& gRzEditContent, QString& failText,
                QString& failTitle)
{
    NotesServices& notes = notesServices();
    // 0 is the value GetandDispWnlRz leaves in cells without a log, so it means a new row.
    const bool add = rowId == 0;
    // Only a new row takes the date; editing changes the content of the row and leaves its day
    // alone.
    const int r = add ? notes.AddRzToMdb(DbDateText(GlTextToDate(gRzEditStart.mid(2))), gRzEditContent)
                      : notes.EditRzToMdb(rowId, gRzEditContent);
    if (r < 0) {
        const QString failed = gRzEditStart + (add ? QStringLiteral("工作日志添加失败") : QStringLiteral("工作日志修改失败"));
        failText = DamageOr(g().gCnLocal, failed, QStringLiteral("生日数据库共享访问冲突,") + failed + u'!');
        failTitle = add ? QStringLiteral("日志添加") : QStringLiteral("日志修改");
        return false;
    }
    if (g().ui.autoBackupRz)
        g().ui.autoBackupRz();
    return true;
}
