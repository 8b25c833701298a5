/*
 * Builds an occurrence's texts, WnlJsLine extending WnlJsTitle; MyJsLineMark relies on the "["
 * that opens the title.
 */
#include "js_line.h"

QString WnlJsTitle(const JsTxOccRec& occ)
{
    QString title = QLatin1Char('[') + occ.strTime.trimmed() + QLatin1Char(']') + occ.strTitle.trimmed();
    // TABs in strCaption become commas: "A\tB" ends the title with "(A,B)".
    if (occ.strOpt.trimmed() == QStringLiteral("是"))
        title += QLatin1Char('(') + occ.strCaption.trimmed().replace(QLatin1Char('\t'), QLatin1Char(',')) +
                 QLatin1Char(')');
    return title;
}

QString WnlJsLine(const JsTxOccRec& occ)
{
    return QString(occ.strProcDate).remove(QLatin1Char(' ')) + QLatin1Char('|') + QString::number(occ.Id) +
           WnlJsTitle(occ);
}
