#pragma once
// The station's notes (JsTx) and note categories (JsTxLeiBie), always through
// the local connection. No routine shows anything: each answers with its code.
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// A note's SMS recipients as the six parallel columns (values joined by one blank).
struct JsRecipients {
    QString strCaption, strSrId, strType, strNichen, strChenhu, strTel;
};

// Reads a recipient list text ("name[ id category nickname address mobile] ...")
// into the six columns; false when it holds no whole item.
bool JsOptToColumns(const QString& list, JsRecipients& out);

// Inserts a note; its new ID, or -1 on a database error. `recipients` "否"
// stores no SMS; any other text must hold at least one recipient.
int32_t AddJsToMdb(const QString& strTitle, const QString& strIsGl, const QDate& datStart, const QString& strIsEnd,
                   const QDate& datEnd, const QString& strTime, const QString& strStyle, int16_t intNum1,
                   uint8_t intNum2, const QString& recipients, const QString& strContent, const QString& strFlag,
                   const QString& strBeizhu, const QString& strLeiBie, const QString& strProcDate,
                   const QString& strPic);
// Rewrites every column of a note; 1 once the statement ran, -1 on error.
int16_t EditJsToMdb(int32_t Id, const QString& strTitle, const QString& strIsGl, const QDate& datStart,
                    const QString& strIsEnd, const QDate& datEnd, const QString& strTime, const QString& strStyle,
                    int16_t intNum1, uint8_t intNum2, const QString& recipients, const QString& strContent,
                    const QString& strFlag, const QString& strBeizhu, const QString& strLeiBie,
                    const QString& strProcDate, const QString& strPic);
// Sets (or with "" clears) a note's processed date; 1 done, -1 on error.
int16_t EditJsProcDate(int32_t Id, const QString& strProcDate);
// Deletes the notes of the given Ids, all or none; 1 done, -1 on error.
int16_t DelJsFromMdb(const std::vector<int32_t>& Ids);
// 1 when a note of this title, start, time and style exists (texts compared
// without regard to the case of Latin letters), 0 none, -1 on error.
int16_t MyJsAboutHave(const QString& strTitle, const QDate& datStart, const QString& strTime,
                      const QString& strStyle);
// The whole remark of a note: 1 found, 0 no such note (remark untouched), -1 on error.
int16_t GetJsBeizhuFromMdb(int32_t Id, QString& remark);
// The recipient list text of a note's columns, or strOpt trimmed ("否").
QString GetJsOptStr(const QString& strOpt, const QString& strCaption, const QString& strSrId,
                    const QString& strType, const QString& strNichen, const QString& strChenhu,
                    const QString& strTel);

// Offers every category the notes carry as a stored category.
void GetJsLeiBieFromJsTx();
// Stores a category; an existing one and every error change nothing.
void AddJsLeiBieToMdb(const QString& category);
// flag 1 inserts the trimmed category, any other flag deletes it; false on a
// database error (a category already stored among them).
bool AddDelJsLeiBieToMdb(int flag, const QString& category);
// Every stored category, trimmed, in ascending order; false on a database
// error, with the ones read before it in `out`.
bool ReadJsLeiBie(QStringList& out);
// What a failed ReadJsLeiBie says: the warning of the damaged page it met,
// else "提取记事类别出错!".
QString JsLeiBieReadFailure();
