#pragma once
// The modem send queue as the history window's queue view shows it, and the
// cards' counts of the day.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

struct DxQueueRow {
    qint64 stackId = 0;
    QStringList cells;  // 9 cells, see DxQueueHeaders()
};

QStringList DxQueueHeaders();

// Every SjDxStack row in queue order, on the working connection: 1 done,
// -2 network failure, -1 other error (rows read before it stay).
int16_t GetSjDxStackRows(QList<DxQueueRow>& rows);
// Panel 1 after reading the queue.
QString DxQueueResultText(int code);

// The card lines of lstSjHave and their sum: one line per blank-separated
// entry of DxUser in modem mode with a registered channel, none otherwise.
// `countOf` gives a card's count of `today`.
struct DxCardCounts {
    QStringList lines;
    qint64 total = 0;
};
DxCardCounts SjHaveLines(const QString& dxUserFlag, const QString& dxUser, const QString& dxUserCom, bool master,
                         int dayLimit, const QDate& today, const std::function<int32_t(int, const QDate&)>& countOf);
QString SjHaveToolTip(bool master);
