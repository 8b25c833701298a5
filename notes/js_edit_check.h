#pragma once
// The note editor's checks before a note may be saved (ChkJsTxInput), in
// their order, without widgets.
#include <QDate>
#include <QString>

struct JsEditInput {
    QString title;       // txtTitle
    QString remark;      // txtBeizhu, line breaks as typed
    QString category;    // cboLeiBie as typed
    QString time;        // cboTime
    QString style;       // cboStyle
    QString procDate;    // txtProcDate, a solar date text or ""
    QDate start;         // the solar start date
    bool isEnd = false;  // chkIsEnd
    QDate end;           // the solar end date
    bool sms = false;    // chkOpt
    QString smsText;     // txtContent
    int recipients = 0;  // lines of lstOpt
    bool workday = false;  // optWorkday ("按天")
    int weeks = 1;         // cboWeek
    int mask = 0;          // the ticked chkWeek boxes, bit 0 Sunday
    int months = 1;        // cboMonth1
    int monthDay = 1;      // cboMonth2 position, 1..31 or 32 "月末"
    QDate today;
};

struct JsEditCheck {
    bool ok = false;
    QString message;  // for status panel 1; "" with ok false: refused silently
    enum Focus { None, Title, Remark, Category, Time, SmsText, CmdOpt } focus = None;
    int selStart = -1;  // what to select in the focused box; -1 none
    int selLength = 0;
};

// Checks the input. Always cleans it first: title without CR, LF, TAB and
// blanks, remark without TAB (the boxes show the cleaned texts); "单次"
// unticks the end date.
JsEditCheck ChkJsTxInput(JsEditInput& in);

// A typed time as the editor takes it: "HH:MM", hours below 24, minutes below
// 60, blanks around allowed.
bool JsTimeTextOk(const QString& time);
