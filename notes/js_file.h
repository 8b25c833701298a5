#pragma once
// The note file: one note per line, 22 TAB-separated fields in the JsTx
// column order, no header. Its line writer and its line reader.
#include <QDate>
#include <QString>
#include <cstdint>

// The 22 fields of one line, as texts but for the two numbers.
struct JsFileRow {
    QString strTitle, strIsGl, datStart, strIsEnd, datEnd, strTime, strStyle;
    int16_t intNum1 = 0;
    uint8_t intNum2 = 0;
    QString strOpt, strCaption, strSrId, strType, strNichen, strChenhu, strTel, strContent;
    QString strFlag, strBeizhu, strLeiBie, strProcDate, strPic;
};

// The line of a row (no line end). Each value stays on its line: a TAB is
// written as a blank, a line break as ">>".
QString JsFileLine(const JsFileRow& row);

// "HH:MM" with surrounding blanks allowed, hours below 24, minutes below 60.
bool IsHourMin(const QString& text);

enum class JsLine {
    NotNote,    // passed over
    Note,       // `out` filled
    BadNumber,  // field 8 or 9 is not a number of its width: the file fails
};
// Reads one line with every check of a note. The caller hands in an emptied
// row: a missing optional field leaves its value as it was.
JsLine ParseJsLine(const QString& line, JsFileRow& out);
