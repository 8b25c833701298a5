/*
 * Plays the modem's side of the serial line without a thread of its own: commands are read and
 * answered only inside poll(). That call gathers bytes in in_, cuts them into command lines or a
 * PDU according to pduMode_, and hands them to handleLine() or handlePdu(). These take the next
 * matching script and call answer(), which queues timed pieces in due_. The same poll() then
 * writes the pieces whose time has come, so a delayed answer needs the clock moved on and another
 * poll(). receive() fills the store that AT+CMGL=4 lists.
 */
#include "sim_modem.h"

#include "platform/services.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

QString Hex2(int v) { return QString::number(v, 16).toUpper().rightJustified(2, QLatin1Char('0')); }

// Swaps the digits of each pair, as phone numbers stand in a PDU; an odd last digit is paired with
// F. "8613912345678" becomes "683119325476F8".
QString Swap(const QString& digits)
{
    QString out;
    int i = 0;
    for (; i + 1 < digits.size(); i += 2)
        out += digits.at(i + 1) + digits.at(i);
    if (i < digits.size())
        out += QLatin1Char('F') + digits.at(i);
    return out;
}

QString Ucs2(const QString& t)
{
    QString out;
    for (QChar c : t)
        out += QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return out;
}

// Packs 7-bit characters into octets, lowest bits first. For "AB", 0x41 | 0x42 << 7 is 0x2141: the
// octet 41 goes out, the six bits left over become 21, and the result is "4121".
QString Pack7(const QString& t)
{
    QByteArray octets;
    int acc = 0, bits = 0;
    for (QChar c : t) {
        acc |= (c.unicode() & 0x7F) << bits;
        bits += 7;
        while (bits >= 8) {
            octets.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0)
        octets.append(char(acc & 0xFF));
    return QString::fromLatin1(octets.toHex().toUpper());
}

qint64 Now() { return svc().clock->msecs(); }

}  // namespace

SimModem::SimModem()
{
    // Non-blocking, so that the read loops in poll() and drain() end when the line is empty
    // instead of waiting.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
        path_ = QString::fromLatin1(ptsname(master_));
    // Held until the end, so that the pseudo-terminal's number is not given to
    // another test's modem while a card may still open this path.
    if (!path_.isEmpty())
        hold_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK);
}

SimModem::~SimModem()
{
    hangUp();
    if (hold_ >= 0)
        ::close(hold_);
}

// Closes the master side only; hold_ stays open until the destructor. Calling it again does
// nothing.
void SimModem::hangUp()
{
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
}

// Unsent answers in due_ are dropped too, but scripts, the log and the store stay.
void SimModem::drain()
{
    char buf[4096];
    while (master_ >= 0 && ::read(master_, buf, sizeof buf) > 0) {
    }
    in_.clear();
    pduMode_ = false;
    due_.clear();
}

void SimModem::script(const QString& prefix, Script s, int times)
{
    for (int i = 0; i < times; ++i)
        scripts_[prefix].push_back(s);
}

// Takes the first script whose prefix fits, trying prefixes in the map's sorted order: while "AT"
// has scripts left, they are used before those for "AT+CMGS". A used-up prefix is passed over, and
// without a match the default Script gives the normal answer. The case of the command counts here.
SimModem::Script SimModem::next(const QString& command)
{
    for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
        if (command.startsWith(it.key()) && !it.value().empty()) {
            Script s = it.value().front();
            it.value().pop_front();
            return s;
        }
    }
    return {};
}

void SimModem::inject(const QByteArray& bytes)
{
    if (master_ >= 0 && ::write(master_, bytes.constData(), bytes.size()) < 0)
        hangUp();
}

void SimModem::poll()
{
    if (master_ < 0)
        return;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            break;
        const QByteArray got(buf, int(n));
        // Echoed before the bytes are parsed, so "ATE0" itself still comes back.
        if (echo && !pduMode_)
            inject(got);
        in_ += got;
    }
    // The mode is looked at anew for each piece, because a line just handled may have begun a PDU
    // whose text is already in in_.
    for (;;) {
        if (pduMode_) {
            // ESC cancels the SMS being entered; the modem answers OK.
            const int esc = in_.indexOf('\x1B');
            const int z = in_.indexOf('\x1A');
            if (esc >= 0 && (z < 0 || esc < z)) {
                in_.remove(0, esc + 1);
                pduMode_ = false;
                log << QStringLiteral("ESC");
                answer("\r\nOK\r\n", Script{});
                continue;
            }
            // Without its end mark the PDU is incomplete; its bytes stay in in_ for the next
            // poll().
            if (z < 0)
                break;
            const QByteArray pdu = in_.left(z);
            in_.remove(0, z + 1);
            pduMode_ = false;
            handlePdu(pdu);
        } else {
            const int cr = in_.indexOf('\r');
            if (cr < 0)
                break;
            const QByteArray line = in_.left(cr).trimmed();
            in_.remove(0, cr + 1);
            if (!line.isEmpty())
                handleLine(line);
        }
    }
    const qint64 now = Now();
    // Strictly in queue order: an answer that is already due waits behind an earlier one with a
    // longer delay. A hang-up among them ends the loop.
    while (!due_.empty() && due_.front().at <= now && master_ >= 0) {
        const Due d = due_.front();
        due_.pop_front();
        if (d.hangUp)
            hangUp();
        else
            inject(d.bytes);
    }
}

void SimModem::answer(const QByteArray& normal, const Script& s)
{
    QByteArray out;
    switch (s.reply) {
    case Reply::Normal: out = normal; break;
    case Reply::Ok: out = "\r\nOK\r\n"; break;
    case Reply::Error: out = "\r\nERROR\r\n"; break;
    case Reply::CmsError: out = "\r\n+CMS ERROR: 500\r\n"; break;
    case Reply::Silence: return;
    case Reply::Garbage:
        for (int i = 0; i < 300; ++i)
            out.append(char((i * 73 + 11) & 0xFF));
        // Keeps the noise from holding a final OK by chance.
        out.replace("\r\nOK\r\n", "");
        break;
    case Reply::LongLine: out = QByteArray(2000, 'x'); break;
    case Reply::PromptNoCrLf: out = "> "; break;
    case Reply::HangUp: due_.push_back({Now() + s.delayMs, {}, true}); return;
    }
    const int chunks = qMax(1, s.chunks);
    // Rounded up so that no byte is lost, which may give fewer pieces than asked: 6 bytes in 4
    // chunks make size 2, hence three pieces at 0, 20 and 40 ms after the delay.
    const int size = (out.size() + chunks - 1) / chunks;
    for (int i = 0; i < chunks && i * size < out.size(); ++i)
        due_.push_back({Now() + s.delayMs + 20 * i, out.mid(i * size, size)});
}

void SimModem::handleLine(const QByteArray& raw)
{
    const QString line = QString::fromLatin1(raw);
    log << line;
    const Script s = next(line);
    const QString up = line.toUpper();
    if (up == QLatin1String("ATE0")) {
        if (s.reply == Reply::Normal || s.reply == Reply::Ok)
            echo = false;
        answer("\r\nOK\r\n", s);
    } else if (up.startsWith(QLatin1String("AT+CMGS="))) {
        announced_ = up.mid(8).toInt();
        // Only a prompt opens PDU entry; after any other reply the next bytes are read as a
        // command line again.
        if (s.reply == Reply::Normal || s.reply == Reply::PromptNoCrLf)
            pduMode_ = true;
        answer("\r\n> ", s);
    } else if (up == QLatin1String("AT+CMGL=4")) {
        QByteArray list = "\r\n";
        for (auto it = store_.begin(); it != store_.end(); ++it) {
            // The length leaves out the service-centre field, which is its length octet and the
            // octets that counts. A stored line of 66 digits beginning "08" gives (66 - 2 * 9) / 2
            // = 24.
            const int length = (it.value().size() - 2 * (1 + it.value().left(2).toInt(nullptr, 16))) / 2;
            list += "+CMGL: " + QByteArray::number(it.key()) + ",0,," + QByteArray::number(length) + "\r\n" +
                    it.value().toLatin1() + "\r\n";
        }
        answer(list + "\r\nOK\r\n", s);
    } else if (up.startsWith(QLatin1String("AT+CMGD="))) {
        if (s.reply == Reply::Normal || s.reply == Reply::Ok) {
            const QString arg = up.mid(8);
            if (arg.endsWith(QLatin1String(",4")))
                store_.clear();
            else
                store_.remove(arg.toInt());
            deleted << arg;
        }
        answer("\r\nOK\r\n", s);
    } else if (up == QLatin1String("AT") || up.startsWith(QLatin1String("AT+"))) {
        answer("\r\nOK\r\n", s);
    } else {
        answer("\r\nERROR\r\n", s);
    }
}

void SimModem::handlePdu(const QByteArray& raw)
{
    const QString pdu = QString::fromLatin1(raw);
    log << QStringLiteral("PDU ") + pdu;
    const Script s = next(QStringLiteral("PDU"));
    const int sca = pdu.left(2).toInt(nullptr, 16);
    // Counted as for AT+CMGL, without the service-centre field: 66 digits beginning "08" make 33 -
    // 1 - 8 = 24, so 24 must have been announced, or 25 with cmgsExtra at 1. The script is already
    // taken by then, even if the PDU is refused.
    const int octets = pdu.size() / 2 - 1 - sca;
    if (announced_ - cmgsExtra != octets) {
        ++badLengthPdus;
        answer("\r\n+CMS ERROR: 304\r\n", Script{});
        return;
    }
    if (s.reply == Reply::Normal || s.reply == Reply::Ok || s.reply == Reply::Silence) {
        sentPdus << pdu;  // a silent modem may still have sent it
        if (!sentLogPath.isEmpty()) {
            QFile log(sentLogPath);
            if (log.open(QIODevice::Append))
                log.write(raw + '\n');
        }
    }
    // The reference is kept to one octet: it starts at 1 and goes from 255 to 0.
    answer("\r\n+CMGS: " + QByteArray::number(++reference_ & 0xFF) + "\r\n\r\nOK\r\n", s);
}

// Builds the PDU line of a message and stores it without announcing it on the line; the program
// finds it when it lists the store.
int SimModem::receive(const Incoming& m)
{
    // The length octet does not count itself: 9 gives "08", "91" and 14 digits, while 1 gives just
    // "00".
    QString sca = Hex2(m.scaOctets - 1);
    if (m.scaOctets > 1)
        sca += QStringLiteral("91") + QString(2 * (m.scaOctets - 2), QLatin1Char('1'));
    QString address;
    if (!m.number.isEmpty() && m.number.at(0).isLetter()) {
        const QString packed = Pack7(m.number);
        // The address length counts half-octets in use, rounded up: 5 letters are 35 bits, so (35
        // + 3) / 4 = 9.
        address = Hex2((m.number.size() * 7 + 3) / 4) + QStringLiteral("D0") + packed;
    } else {
        const QString digits = m.number.startsWith(QLatin1Char('1')) ? QStringLiteral("86") + m.number : m.number;
        address = Hex2(digits.size()) + (m.number.startsWith(QLatin1Char('1')) ? QStringLiteral("91") : QStringLiteral("81")) +
                  Swap(digits);
    }
    QString ud = m.ucs2 ? Ucs2(m.text) : Pack7(m.text);
    if (m.concatHeader)
        ud = QStringLiteral("0500030A0101") + ud;
    // UCS2 text is counted in octets with its header, so two characters after the 6-octet header
    // give 10. Plain 7-bit text is counted in characters, not in packed octets.
    const int udl = m.ucs2 ? ud.size() / 2 : m.text.size();
    const QString tpdu = (m.concatHeader ? QStringLiteral("44") : QStringLiteral("04")) + address +
                         QStringLiteral("00") + (m.ucs2 ? QStringLiteral("08") : QStringLiteral("00")) + m.stamp +
                         Hex2(udl) + ud;
    // An index is not given out again after its message is deleted.
    const int index = nextIndex_++;
    store_[index] = sca + tpdu;
    return index;
}
