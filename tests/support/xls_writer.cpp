#include "support/xls_writer.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

struct Biff {
    QByteArray b;
    void u8(int v) { b.append(char(v & 0xFF)); }
    void u16(int v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(quint32 v)
    {
        u16(int(v & 0xFFFF));
        u16(int(v >> 16));
    }
    void f64(double d)
    {
        char raw[8];
        memcpy(raw, &d, 8);
        b.append(raw, 8);
    }
    void record(int type, const QByteArray& data)
    {
        u16(type);
        u16(int(data.size()));
        b.append(data);
    }
};

QByteArray bof(int kind)
{
    Biff d;
    d.u16(0x0600);
    d.u16(kind);
    d.u16(0x0DBB);
    d.u16(0x07CC);
    d.u32(0);
    d.u32(6);
    return d.b;
}

QByteArray workbookStream(const QList<XlsSheet>& sheets)
{
    QStringList sst;
    for (const XlsSheet& s : sheets)
        for (const auto& row : s.cells)
            for (const QVariant& v : row)
                if (v.typeId() == QMetaType::QString && !sst.contains(v.toString()))
                    sst << v.toString();
    auto globals = [&](const QList<quint32>& offsets) {
        Biff g;
        g.record(0x0809, bof(0x0005));
        Biff cp;
        cp.u16(0x04B0);
        g.record(0x0042, cp.b);
        Biff xf;
        for (int i = 0; i < 20; ++i)
            xf.u8(0);
        g.record(0x00E0, xf.b);
        for (int i = 0; i < sheets.size(); ++i) {
            Biff bs;
            bs.u32(offsets.value(i));
            bs.u16(0);
            bs.u8(int(sheets[i].name.size()));
            bs.u8(1);  // UTF-16
            for (QChar c : sheets[i].name)
                bs.u16(c.unicode());
            g.record(0x0085, bs.b);
        }
        Biff t;
        t.u32(quint32(sst.size()));
        t.u32(quint32(sst.size()));
        for (const QString& s : sst) {
            t.u16(int(s.size()));
            t.u8(1);
            for (QChar c : s)
                t.u16(c.unicode());
        }
        g.record(0x00FC, t.b);
        g.record(0x000A, {});
        return g.b;
    };
    QList<QByteArray> bodies;
    for (const XlsSheet& s : sheets) {
        Biff w;
        w.record(0x0809, bof(0x0010));
        int cols = 0;
        for (const auto& row : s.cells)
            cols = std::max(cols, int(row.size()));
        Biff dim;
        dim.u32(0);
        dim.u32(s.dimension ? s.dimension->first : quint32(s.cells.size()));
        dim.u16(0);
        dim.u16(s.dimension ? s.dimension->second : cols);
        dim.u16(0);
        w.record(0x0200, dim.b);
        for (int r = 0; r < s.cells.size(); ++r)
            for (int c = 0; c < s.cells[r].size(); ++c) {
                const QVariant& v = s.cells[r][c];
                Biff cell;
                cell.u16(r);
                cell.u16(c);
                cell.u16(0);
                if (v.typeId() == QMetaType::QString) {
                    cell.u32(quint32(sst.indexOf(v.toString())));
                    w.record(0x00FD, cell.b);
                } else if (v.isValid()) {
                    cell.f64(v.toDouble());
                    w.record(0x0203, cell.b);
                }
            }
        w.record(0x000A, {});
        bodies << w.b;
    }
    QList<quint32> offsets;
    quint32 at = quint32(globals({}).size());
    for (const QByteArray& body : bodies) {
        offsets << at;
        at += quint32(body.size());
    }
    QByteArray stream = globals(offsets);
    for (const QByteArray& body : bodies)
        stream += body;
    return stream;
}

}  // namespace

// The compound file around the stream "Workbook": FAT in sector 0, the
// stream from sector 1 (at least 4096 bytes, so no mini stream), the
// directory last.
QByteArray XlsBytes(const QList<XlsSheet>& sheets)
{
    QByteArray stream = workbookStream(sheets);
    const quint32 size = quint32(std::max<qsizetype>(stream.size(), 4096));
    stream.append(QByteArray(size - stream.size(), '\0'));
    const int n = int((size + 511) / 512);
    stream.append(QByteArray(n * 512 - stream.size(), '\0'));
    const quint32 dirSector = quint32(n + 1);
    const quint32 end = 0xFFFFFFFE, free = 0xFFFFFFFF, none = 0xFFFFFFFF;

    Biff h;
    h.b.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.b.append(QByteArray(16, '\0'));
    h.u16(0x003E);
    h.u16(0x0003);
    h.u16(0xFFFE);
    h.u16(9);
    h.u16(6);
    h.b.append(QByteArray(6, '\0'));
    h.u32(0);
    h.u32(1);
    h.u32(dirSector);
    h.u32(0);
    h.u32(4096);
    h.u32(end);
    h.u32(0);
    h.u32(end);
    h.u32(0);
    h.u32(0);
    for (int i = 1; i < 109; ++i)
        h.u32(free);

    Biff fat;
    fat.u32(0xFFFFFFFD);
    for (int i = 1; i <= n; ++i)
        fat.u32(i < n ? quint32(i + 1) : end);
    fat.u32(end);
    while (fat.b.size() < 512)
        fat.u32(free);

    auto entry = [&](const QString& name, int type, quint32 child, quint32 start, quint32 length) {
        Biff e;
        for (QChar c : name)
            e.u16(c.unicode());
        e.b.append(QByteArray(64 - e.b.size(), '\0'));
        e.u16(name.isEmpty() ? 0 : int(name.size() + 1) * 2);
        e.u8(type);
        e.u8(1);
        e.u32(none);
        e.u32(none);
        e.u32(child);
        e.b.append(QByteArray(16 + 4 + 16, '\0'));
        e.u32(start);
        e.u32(length);
        e.u32(0);
        return e.b;
    };
    const QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, end, 0) +
                           entry(QStringLiteral("Workbook"), 2, none, 1, size) + entry(QString(), 0, none, 0, 0) +
                           entry(QString(), 0, none, 0, 0);
    return h.b + fat.b + stream + dir;
}
