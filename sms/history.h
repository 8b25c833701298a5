#pragma once
// The SMS history: one dxhistory row per SMS sent, refused, failed or
// cancelled, one DxRcvHist row per SMS received, and the sent marks of note SMS
// (JsTxFlag). History rows are written through gCnWork by the master, whose
// gCnLocal it is.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>

class Db;

// History statuses.
inline QString DxStatusOk() { return QStringLiteral("发送成功"); }
inline QString DxStatusNetErr() { return QStringLiteral("网络故障"); }
inline QString DxStatusFailed() { return QStringLiteral("发送失败"); }
inline QString DxStatusCancelled() { return QStringLiteral("取消发送"); }
// The request left and no answer came: never booked as sent, never sent again
// by itself.
inline QString DxStatusUnknown() { return QStringLiteral("发送结果未知"); }
// Reasons of an unknown outcome: the program or the line stopped meanwhile;
// the modem gave no answer to the SMS.
inline QString DxReasonBroken() { return QStringLiteral("发送中断"); }
inline QString DxReasonNoAnswer() { return QStringLiteral("短信猫无应答"); }
// The program stopped while SMS were handed to the gateway, and the marks of
// what it handed over were lost with their file.
inline QString DxReasonMarksLost() { return QStringLiteral("发送中断,发送标记文件丢失或损坏"); }
// Reason of a note SMS not sent: its time passed more than a day before any
// note pass could hand it over.
inline QString DxReasonTimePassed() { return QStringLiteral("提醒时间过期"); }
// Reason of a request by hand not sent: its occasion went out whole after it
// was written.
inline QString DxReasonSentMeanwhile() { return QStringLiteral("已经发送成功"); }

// The schedule text "YYYY年MM月DD日HH时MM分" as the history stores it,
// "YYYY/MM/DD HH:MM:00"; empty for an empty (or blank) text.
QString HistYyDate(const QString& strYyDate);

// Records one outcome: updates the earlier unsuccessful row of the same SMS,
// else adds a row. A failed write shows "短信发送记录修改失败" /
// "短信发送记录新增失败" on status panel 3 and answers false.
bool SaveDxHist(const QString& strComputer, const QString& strType, int32_t BirthId, int32_t CzId,
                const QDate& StartDate, const QString& Time, const QString& strBirthType, const QString& strTitle,
                const QString& strTel, int intTelNum, const QString& strContent, int intDxNum,
                const QString& strDxUser, const QString& strYyDate, const QString& strStatus, const QString& strFor);
// The row of the same SMS whose status is neither "发送成功" nor of unknown
// outcome; false when none or on error.
bool FindDxHistId(const QString& strComputer, const QString& strType, int32_t BirthId, int32_t CzId,
                  const QDate& StartDate, const QString& Time, const QString& strBirthType, const QString& strTitle,
                  const QString& strTel, int intTelNum, const QString& strContent, int intDxNum,
                  const QString& strDxUser, const QString& strYyDate, int32_t& id);
bool EditDxHistToMdb(int32_t id, const QString& strStatus, const QString& strFor);
bool AddDxHistToMdb(const QString& strComputer, const QString& strType, int32_t BirthId, int32_t CzId,
                    const QDate& StartDate, const QString& Time, const QString& strBirthType,
                    const QString& strTitle, const QString& strTel, int intTelNum, const QString& strContent,
                    int intDxNum, const QString& strDxUser, const QString& strYyDate, const QString& strStatus,
                    const QString& strFor);

// A received SMS.
bool AddDxRcvToMdb(const QDateTime& datRcvDate, const QString& strBirthType, const QString& strTitle,
                   const QString& strTel, const QString& strContent, const QString& strDxUser);
// Category and name of the first contact whose mobile is `tel`: 1 found, 0 none, -1 on error.
int GetTypeAboutByTel(const QString& tel, QString& strBirthType, QString& strTitle);

// Whether the history shows the note SMS of that occasion, whose day lies
// more than DxClockAheadDays ahead of `today`, given to the gateway for a
// time that far ahead: it goes then, that day's. 1, 0 not, -1 unreadable.
int DxNoteGivenFar(Db& db, const QString& strComputer, int32_t JsId, const QDate& StartDate, const QString& Time,
                   int32_t SrId, const QDate& today);

// Sent marks of note SMS, on gCnWork.
bool AddJsTxFlagToMdb(const QString& strComputer, int32_t JsId, const QDate& StartDate, const QString& Time,
                      int32_t SrId);
// 1 marked, 0 not, -1 on error. A mark of a day more than DxClockAheadDays
// ahead of this station's today, which a clock gone wrong for a start wrote,
// is that of the day of the year nearest today (DxDayOfNearYear): what went
// then went on a day of this year, unless the gateway was given it for its
// time that far ahead (DxNoteGivenFar).
int MyJsTxFlagHave(const QString& strComputer, int32_t JsId, const QDate& StartDate, const QString& Time,
                   int32_t SrId);
