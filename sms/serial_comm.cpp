/*
 * Thin helpers over the serial line service, in which the unique_ptr owns the open port and empty
 * text or bytes skip the code page conversion.
 */
#include "serial_comm.h"

#include "platform/ansi_codec.h"

std::unique_ptr<SerialLine> OpenComm(const QString& name) { return serialLines().open(name.trimmed()); }

void CloseComm(std::unique_ptr<SerialLine>& handle) { handle.reset(); }

void PurgeCommBuffer(SerialLine* handle, bool receive, bool transmit)
{
    // A null handle or a call with neither direction chosen does nothing.
    if (handle && (receive || transmit))
        handle->purge(receive, transmit);
}

QByteArray StrToBytes(const QString& text) { return text.isEmpty() ? QByteArray() : ToAnsi(text); }

QString BytesToStr(const QByteArray& bytes) { return bytes.isEmpty() ? QString() : FromAnsi(bytes); }
