#pragma once
// A GSM modem simulated on a pseudo-terminal pair: the program opens the
// slave side as its serial port, the simulation answers on the master side.
// It echoes until "ATE0", answers each command as scripted (or as a modem
// does), checks the length announced by "AT+CMGS=" against the PDU it gets,
// keeps a store of received messages and logs what it received. Time is the
// clock service's, so scripted delays follow the fake clock.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <deque>

class SimModem {
public:
    enum class Reply {
        Normal,        // what a working modem answers
        Ok,
        Error,
        CmsError,      // "+CMS ERROR: 500"
        Silence,
        Garbage,       // binary noise, no final answer
        LongLine,      // 2,000 bytes without a line end
        PromptNoCrLf,  // "> " alone, for AT+CMGS
        HangUp,        // the line goes dead
    };
    struct Script {
        Reply reply = Reply::Normal;
        qint64 delayMs = 0;  // the answer starts this late
        int chunks = 1;      // and comes in this many pieces, 20 ms apart
    };

    SimModem();
    ~SimModem();
    SimModem(const SimModem&) = delete;
    SimModem& operator=(const SimModem&) = delete;

    // The device path the program opens.
    QString path() const { return path_; }

    // Scripts for the next commands beginning with `prefix` ("AT+CMGS",
    // "ATE0"), one per command in order; "PDU" scripts the answer to a PDU.
    void script(const QString& prefix, Script s, int times = 1);
    // Drops the scripts left for `prefix`: its commands are answered normally.
    void unscript(const QString& prefix) { scripts_.remove(prefix); }

    // Reads what arrived and writes the answers that are due.
    void poll();
    // Writes bytes at once (an unsolicited line).
    void inject(const QByteArray& bytes);
    void hangUp();
    // Drops whatever waits on the line and forgets a PDU in progress.
    void drain();
    bool hungUp() const { return master_ < 0; }

    // A received message in the store; returns its storage index.
    struct Incoming {
        QString number = QStringLiteral("13912345678");  // "1…" goes out as +86, letters as alphanumeric
        QString text = QStringLiteral("你好");
        QString stamp = QStringLiteral("41203180540023");  // 2014-02-13 08:45:00 +08
        int scaOctets = 9;     // service-centre field, its length octet included; 1 = none
        bool ucs2 = true;      // false: 7-bit coding
        bool concatHeader = false;
    };
    int receive(const Incoming& m);
    QList<int> storedIndexes() const { return store_.keys(); }

    // Device type "2" counts one octet more in AT+CMGS.
    int cmgsExtra = 0;
    bool echo = true;

    QStringList log;        // commands as received (without CR), PDUs as "PDU " + text
    QStringList sentPdus;   // PDUs the modem accepted and sent
    QString sentLogPath;    // when set, each sent PDU is also appended there (survives a fork)
    QStringList deleted;    // AT+CMGD arguments that removed a message
    int badLengthPdus = 0;  // PDUs refused because AT+CMGS announced another length

private:
    void handleLine(const QByteArray& line);
    void handlePdu(const QByteArray& pdu);
    void answer(const QByteArray& normal, const Script& s);
    Script next(const QString& command);

    int master_ = -1;
    int hold_ = -1;
    QString path_;
    QByteArray in_;
    bool pduMode_ = false;
    int announced_ = 0;
    int nextIndex_ = 1;
    int reference_ = 0;
    QMap<int, QString> store_;  // index -> PDU line
    QMap<QString, std::deque<Script>> scripts_;
    struct Due {
        qint64 at;
        QByteArray bytes;
        bool hangUp = false;
    };
    std::deque<Due> due_;
};
