/*
 * Builds the settings lines from the station's records in memory and from tables read through
 * gCnWork. SettingsBlockLines fixes their order: tabs, class tables, forms of address, general
 * settings, SMS contents and, where there are any, growth SMS. Each goes through SettingsLine,
 * which cleans the values before it computes the check. A table that is empty or cannot be read
 * gives no line, and the block goes on without it.
 */
#include "settings_block.h"

#include "section_lines.h"

#include "core/cz_dx.h"
#include "core/database.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "core/text_file.h"

#include "platform/db.h"

namespace {

// A value as a settings line writes it: without the blanks around it, nor the
// TABs and line breaks there that a line cannot hold.
QString trimmed(const QString& v) { return OneLineTrimmed(v).toString(); }

// Rows are gathered in a list of their own and handed over only after the query ended without
// error, so a failure halfway leaves the caller's list as it was.
bool readColumn(const QString& sql, QStringList& list)
{
    QStringList values;
    Query q(*g().gCnWork, sql);
    while (q.next())
        values << q.textOrEmpty(0);
    if (!q.ok() || values.isEmpty())
        return false;
    list = values;
    return true;
}

QString num(int v) { return QString::number(v); }

// Packs the general settings into 17 values, some of them comma-joined groups. Meaning goes by
// position alone, so a value added, dropped or moved shifts what follows it for whoever reads the
// line.
QStringList others17()
{
    const Station& s = g();
    const SetupRec& u = s.gSetup;
    const DxSetupRec& d = s.gDxSetup;
    int16_t int100Days = 1, intTc = 10;
    QString strJfLw;
    // Any result but 1 puts the three values back to their defaults, whatever the call had already
    // written into them.
    if (GetJfRuleFromMdb(int100Days, strJfLw, intTc) != 1) {
        int100Days = 1;
        intTc = 10;
        strJfLw.clear();
    }
    // Two of these 25 numbers, int100Days and intTc, come from the rule read above and not from
    // the setup record.
    const QStringList general{num(u.intQipao),   num(u.intQpInit),  num(u.intQpTime),    u.strQpTime.str(),
                              num(u.intQpTx),    num(u.intFudong),  num(u.intFdInit),    num(u.intFdTime),
                              u.strFdTime.str(), num(u.intFdTx),    trimmed(u.strFdTxTime), num(u.intMusic),
                              num(u.intMcInit),  num(u.intMcTime),  u.strMcTime.str(),   num(u.intMcTx),
                              num(u.intManyue),  num(int100Days),   num(u.intNowSkin),   num(u.intAutoBkup),
                              num(u.intAutoBkupJs), num(u.intAutoBkupRz), num(u.intFindBirth), num(u.intStartBirth),
                              num(intTc)};
    const QStringList festivals{num(u.intCj), num(u.intYx), num(u.intQm), num(u.intDw), num(u.intZq), num(u.intCy),
                                num(u.intJs), num(u.intMq), num(u.intFq), num(u.intFl), num(u.intEt), num(u.intLd),
                                num(u.intGq), num(u.intQx), num(u.intQr), num(u.intSd), num(u.intNums)};
    QStringList flags, days;
    for (const auto& f : d.DxTxFlags)
        flags << f.str();
    for (const int16_t n : d.DxTxTqDays)
        days << num(n);
    const QStringList limits{num(d.DxTxRetryNums), d.DxSendTime.str(), num(d.intSjHourLim), num(d.intSjDayLim),
                             num(d.intSjStackKeep)};
    const QChar comma(u',');
    return {general.join(comma),      festivals.join(comma),     trimmed(u.strMcFile),       trimmed(u.strMcFile1),
            trimmed(u.strInitType),    trimmed(u.strAutoBkup),    trimmed(u.strAutoBkupJs),   trimmed(u.strAutoBkupRz),
            d.DxUserFlag.str(),        trimmed(d.DxUser),         trimmed(d.DxUserCom),       trimmed(d.DxUserSjErr),
            trimmed(d.DxTail),         flags.join(comma),         days.join(comma),           limits.join(comma),
            strJfLw};
}

}  // namespace

bool MyGetClassList(const QString& table, QStringList& list)
{
    // The name goes into the statement, so only the fixed names are taken.
    for (const char* t : kClassTables)
        if (table == QLatin1String(t))
            return readColumn(QStringLiteral("SELECT Class FROM ") + table + QStringLiteral(" ORDER BY rowid"), list);
    return false;
}

bool MyGetChenhuList(QStringList& list)
{
    return readColumn(QStringLiteral("SELECT Name FROM Chenhu ORDER BY rowid"), list);
}

QString SettingsLine(const QString& tag, const QStringList& values)
{
    // Each value on the one line, as record fields are, so that a TAB or a
    // line break in a template cannot split the line and fail its check.
    QStringList kept;
    kept.reserve(values.size());
    for (const QString& v : values) {
        QString one;
        AppendOneLine(one, v);
        kept << one;
    }
    // The check covers the cleaned values run together without their TABs, so a reader must join
    // the split fields with nothing between them. The values "A" and "B" under [chenhu] give the
    // check "3" and the line [chenhu], 3, A, B, parted by TABs.
    return tag + QLatin1Char('\t') + GetXorChk(kept.join(QString())) + QLatin1Char('\t') +
           kept.join(QLatin1Char('\t'));
}

QStringList SettingsBlockLines()
{
    const Station& s = g();
    QStringList lines;
    QStringList tabs;
    // Entries count from 1 here, and each tab puts two values side by side, so the line holds 16.
    for (size_t n = 1; n <= 8; ++n)
        tabs << s.gTabType[1][n] << s.gTabType[2][n];
    lines << SettingsLine(QStringLiteral("[ver5.2]"), tabs);
    QStringList list;
    // The table's name in brackets is the tag. One list serves all tables, as it is used only
    // after a successful read has replaced it.
    for (const char* t : kClassTables)
        if (MyGetClassList(QLatin1String(t), list))
            lines << SettingsLine(QLatin1Char('[') + QLatin1String(t) + QLatin1Char(']'), list);
    if (MyGetChenhuList(list))
        lines << SettingsLine(QStringLiteral("[chenhu]"), list);
    lines << SettingsLine(QStringLiteral("[others17]"), others17());
    QStringList contents;
    for (const auto& c : s.gDxSetup.DxTxContent)
        contents << trimmed(c);
    lines << SettingsLine(QStringLiteral("[dxcontents26]"), contents);
    if (s.gCzDxHave) {
        QStringList cz;
        // Day and content alternate, two values to a record.
        for (const CzDxRec& c : s.gCzDx)
            cz << num(c.CzDxDay) << trimmed(c.CzDxContent);
        lines << SettingsLine(QStringLiteral("[dxcz]"), cz);
    }
    return lines;
}
