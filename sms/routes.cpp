/*
 * Turns SMS texts and times into the forms the sending routes share, and writes and looks up relay
 * requests in CS_jsdx through gCnWork. A text is cut by SmsPieces, and DxParts leaves room in each
 * piece for the signature it then prepends. The schedule text has fixed character positions, which
 * both its parser and the gateway form rely on. Insert and lookup cut their values to the same
 * widths, so the two must change together.
 */
#include "routes.h"

#include "send_journal.h"

#include "core/database.h"
#include "core/dx_setup.h"
#include "core/fixed_text.h"
#include "core/station.h"

#include "platform/services.h"

bool IsModemMode() { return !g().gDxSetup.DxUserCom.trimmed().isEmpty(); }

QString DxSignature() { return DxSignature(g().gDxSetup.DxTail.str()); }

// `room` must be at least 1: with 0 the position would never advance and the loop would not end.
QStringList SmsPieces(const QString& text, qsizetype room)
{
    QStringList pieces;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype n = qMin(room, text.size() - at);
        // With room 66 and a high surrogate at index 65 of a longer text, the first piece takes 65
        // units and the next starts with the whole pair. The n > 1 test keeps the step from
        // falling to 0.
        if (n > 1 && at + n < text.size() && text.at(at + n - 1).isHighSurrogate())
            --n;
        pieces << text.mid(at, n);
        at += n;
    }
    return pieces;
}

QStringList DxParts(const QString& content, const QString& signature)
{
    // A signature of 4 units leaves 66, so a text of 100 gives pieces of 66 and 34, sent as parts
    // of 70 and 38. The signature must be shorter than 70; an empty text gives no part at all, not
    // even the signature alone.
    QStringList parts = SmsPieces(content, 70 - signature.size());
    for (QString& p : parts)
        p.prepend(signature);
    return parts;
}

QString YyDateText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy年MM月dd日HH时mm分"));
}

QDateTime YyDateTime(const QString& yy)
{
    // In 2024年03月05日08时30分 the numbers start at 0, 5, 8, 11 and 14. The separators between them
    // are not checked; a text too short leaves an empty piece, which fails toInt.
    bool ok[5] = {};
    const int y = yy.mid(0, 4).toInt(&ok[0]);
    const int mo = yy.mid(5, 2).toInt(&ok[1]);
    const int d = yy.mid(8, 2).toInt(&ok[2]);
    const int h = yy.mid(11, 2).toInt(&ok[3]);
    const int mi = yy.mid(14, 2).toInt(&ok[4]);
    for (bool b : ok)
        if (!b)
            return QDateTime();
    // Numbers can parse and still be out of range, such as month 13 or hour 25. Without the time
    // check QDateTime would take an invalid time as midnight.
    const QDate date(y, mo, d);
    const QTime time(h, mi);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

// Copies by position without checking: 2024年03月05日08时30分 gives 20240305083000, and an empty text
// gives just "00".
QString YySendTime(const QString& yy)
{
    return yy.mid(0, 4) + yy.mid(5, 2) + yy.mid(8, 2) + yy.mid(11, 2) + yy.mid(14, 2) + QStringLiteral("00");
}

bool DxRequestByHand(const QString& strType, const QString& Flag)
{
    const QString kind = strType.trimmed();
    // A note (记事短信) counts as asked for by hand only through its flag, whatever DxRecomposed says
    // of it.
    return Flag.trimmed() == DxByHandFlag() || (DxRecomposed(kind) && kind != QStringLiteral("记事短信"));
}

int AddCsJsdxToMdb(const QString& strComputer, const QString& strType, const QString& strBirthType,
                   const QString& strTitle, const QString& strTel, int intTelNum, const QString& strContent,
                   const QString& strYyDate, int32_t JsId, int32_t SrId, const QDate& StartDate,
                   const QString& Time, const QString& Flag)
{
    // The invalid time makes the other function take the clock's.
    return AddCsJsdxToMdbAt(QDateTime(), strComputer, strType, strBirthType, strTitle, strTel, intTelNum, strContent,
                            strYyDate, JsId, SrId, StartDate, Time, Flag);
}

int AddCsJsdxToMdbAt(const QDateTime& written, const QString& strComputer, const QString& strType,
                     const QString& strBirthType, const QString& strTitle, const QString& strTel, int intTelNum,
                     const QString& strContent, const QString& strYyDate, int32_t JsId, int32_t SrId,
                     const QDate& StartDate, const QString& Time, const QString& Flag)
{
    Db& db = *g().gCnWork;
    const QDateTime now = DxToSecond(written.isValid() ? written : svc().clock->now());
    if (db.exec(QStringLiteral("INSERT INTO CS_jsdx (strComputer, datSendTime, strType, strBirthType, strTitle, "
                               "strTel, intTelNum, strContent, strYyDate, JsId, SrId, StartDate, Time, Flag) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {CutToWidth(strComputer, 64), now, CutToWidth(strType, 10), CutToWidth(strBirthType, 10),
                 CutToWidth(strTitle, 255), CutToWidth(strTel, 255), intTelNum, strContent,
                 CutToWidth(strYyDate, 17), JsId, SrId, StartDate, CutToWidth(Time, 22), CutToWidth(Flag, 1)}))
        return 1;
    return AdoErrorCode(db);
}

int MyCsJsdxHave(const QString& strComputer, const QString& strType, const QString& strBirthType,
                 const QString& strTitle, const QString& strTel, int intTelNum, const QString& strContent,
                 int32_t JsId, int32_t SrId, const QDate& StartDate, const QString& Time)
{
    // The schedule text, Flag and writing time are not compared, so a request differing only in
    // those counts as already there.
    Query q(*g().gCnWork,
            QStringLiteral("SELECT 1 FROM CS_jsdx WHERE strComputer = ? AND strType = ? AND strBirthType = ? "
                           "AND strTitle = ? AND strTel = ? AND intTelNum = ? AND strContent = ? AND JsId = ? "
                           "AND SrId = ? AND date(StartDate) = date(?) AND Time = ? LIMIT 1"),
            {CutToWidth(strComputer, 64), CutToWidth(strType, 10), CutToWidth(strBirthType, 10),
             CutToWidth(strTitle, 255), CutToWidth(strTel, 255), intTelNum, strContent, JsId, SrId, StartDate,
             CutToWidth(Time, 22)});
    if (q.next())
        return q.ok() ? 1 : -1;
    return q.ok() ? 0 : -1;
}
