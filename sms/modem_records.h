#pragma once
// The records of the modem card driver: a queue row as a card holds it and
// the state of one card.
#include "send_journal.h"
#include "sms_engine.h"

#include "core/fixed_text.h"
#include "platform/serial_line.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace modem {

// One row of the modem queue SjDxStack, at the widths of its columns: the
// row is what a card holds, and every text the occasion of its SMS is told
// by (the station's name among them) comes whole from it. CsId is -1, or
// DxQueuedByHand for a row a person asked for; rows of an earlier version of
// the program may hold the index of the last part whose PDU was handed to a
// modem.
using SjDxStackRow = ::SjDxStackRow;

struct SjCardState {
    FixedText<16> Card;   // card model
    FixedText<6> Com;     // port name as the settings hold it
    FixedText<1> SjType;  // "0" GSM modem, "1" phone, "2" phone variant
    std::unique_ptr<SerialLine> hCom;  // null while the port is closed
    std::array<bool, 2> Pending{};     // a read (0) or a write (1) outstanding
    int16_t Job = 0;                   // 0 idle, 1 init, 2 send, 3 inbox
    int16_t Step = 0;
    SjDxStackRow Stack;
    QStringList Seg;  // the parts, signature included
    int16_t SegLast = 0;
    int16_t SegCur = 0;
    // What became of each part (send_journal.h); set while a row is held.
    std::optional<SendJournal> Parts;
    // Bytes of the PDU being written that are still queued, as long as none
    // of them was handed to the device; 0 once the PDU left.
    qint64 PduQueued = 0;
    bool ResumeSend = false;
    bool CloseReq = false;
    QDateTime TimeJob;
    bool Broken = false;
    QDateTime TimeSend;
    QDateTime TimeInbox;
    QDateTime TimeInit;
    bool InitDone = false;
    qint64 ReplyDeadline = 0;
    // A send that met the file held by another station goes on from this
    // tick count on.
    qint64 RestUntil = 0;
    // Timers of the card: the I/O pump (20 ms) and the AT dialogue (200 ms).
    bool commOn = false;
    bool appOn = false;
    // Inbox: storage indexes still to delete, and PDUs stored whose deletion
    // failed (not stored again when listed again).
    QList<QPair<int, QString>> toDelete;  // index, PDU
    QStringList storedNotDeleted;
};

}  // namespace modem
