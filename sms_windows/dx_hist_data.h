#pragma once
// What the SMS history window reads and deletes: the sent history (dxhistory)
// and the received history (DxRcvHist), always on the working connection.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// One row of the sent list: the fifteen cells as shown, its Id and whether
// the row takes the success picture.
struct DxHistRow {
    qint64 id = 0;
    QStringList cells;  // 15 cells, see DxHistHeaders()
    bool sent = false;  // trimmed strStatus is "发送成功"
};

// One row of the received list (six cells).
struct DxRcvRow {
    qint64 id = 0;
    QStringList cells;
};

QStringList DxHistHeaders();
QStringList DxRcvHeaders();
QStringList DxTypeEntries();    // cboDxType, "所有" first
QStringList DxStatusEntries();  // cboDxStatus, "所有" first
QStringList DxComputerEntries();

// Column numbers the commands read.
namespace DxHistCol {
constexpr int Computer = 1, Type = 2, BirthType = 3, Title = 4, Tel = 5, TelNum = 6, Content = 7, YyDate = 12,
              Status = 13;
}
namespace DxRcvCol {
constexpr int Tel = 1, BirthType = 2, Title = 3, Content = 4;
}

// The range of a query: start 00:00 to end 00:00, both included. An empty
// chosen date means "最早" (2011-01-01) or "现在" (tomorrow).
struct DxHistRange {
    QString from;  // "YYYY-MM-DD 00:00:00"
    QString to;
};
DxHistRange MakeDxHistRange(const QString& chosenStart, const QString& chosenEnd, const QDate& today);

// The filters of the sent list; an empty text is a filter left at "所有".
struct DxHistFilter {
    QString computer;  // gComputer when "本站" is chosen
    QString type;
    QString status;
};

// The date picker's text ("公历2024年 05月03日") as "YYYY-MM-DD"; empty stays empty.
QString DxChosenDate(const QString& pickerText);

// A content cell: trimmed, cut to 130 characters followed by "..." when longer.
QString DxContentCell(const QString& content);

// 1 done, -2 network failure, -1 other error. Rows read before an error stay.
int16_t GetandDispDxHist(const DxHistRange& range, const DxHistFilter& filter, QList<DxHistRow>& rows);
int16_t GetandDispDxRcv(const DxHistRange& range, QList<DxRcvRow>& rows);
// One statement each; rows already gone are not reported.
int16_t DelDxHistFromMdb(const QList<qint64>& ids);
int16_t DelDxRcvFromMdb(const QList<qint64>& ids);
// Every row of the table, of every station. tab 1 sent, 2 received.
int16_t ClearDxHistTable(int tab);
// Whom and for which occasion a history row's SMS went: its contact, its
// growth, extra-date or note number, its note day and time.
struct DxHistOccasion {
    int32_t BirthId = -1;
    int32_t CzId = -1;
    QDate StartDate;
    QString Time;
    QDateTime written;  // datSdDate: when the master wrote the row or last changed it
};
// 1 with the full strContent (and the row's occasion when asked), 0 no such
// row, -2 / -1 errors.
int16_t GetHistDxContent(qint64 id, QString& text, DxHistOccasion* occasion = nullptr);

// Panel 1 after a query of tab 1 or 2 with result `code`.
QString DxQueryResultText(int tab, int code);
// The row key "R<Id>" and back.
QString DxRowKey(qint64 id);
qint64 DxRowId(const QString& key);

// Questions and results of deleting selected rows (n of them) and of clearing
// the table of tab 1 (sent) or 2 (received).
QString DxDelAskText(int tab, int n);
QString DxDelProgressText(int tab);
QString DxDelDoneText(int tab);
QString DxDelFailText(int tab, int code);
QString DxClearAskText(int tab);
QString DxClearDoneText(int tab);
QString DxClearFailText(int tab, int code);
