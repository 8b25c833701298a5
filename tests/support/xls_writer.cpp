/*
 * Turns lists of cell values into the bytes of a binary Excel workbook, wraps such bytes in a
 * compound file of 512-byte sectors, and can encrypt them in between. XlsStream builds the
 * records, XlsFile and CompoundBytes put streams into a container, and XlsBytes goes from cells to
 * a finished file in one call. XlsEncrypted works on the bare record stream, so it has to run
 * after XlsStream and before XlsFile. Bytes are mostly appended through the little-endian buffer
 * Biff, so the order of the calls is the layout of the result. Nothing is kept between calls.
 */
#include "support/xls_writer.h"

#include <QCryptographicHash>
#include <QDate>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

// Fields can only be appended, in the order the format wants them. Integers go out lowest byte
// first and bits beyond the field's width are dropped: u16(0x0600) gives 00 06.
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
    // The double's memory is copied as it stands, so the bytes come out in the order of the
    // machine that runs the tests, which must be little-endian to match the integers.
    void f64(double d)
    {
        char raw[8];
        memcpy(raw, &d, 8);
        b.append(raw, 8);
    }
    // Characters of one byte each when every one fits, else of two; the
    // byte of flags first.
    void chars(QStringView s)
    {
        // One character above 0xFF makes the whole view wide: "ab" takes 1 + 2 bytes, and with a
        // Chinese character added 1 + 3 * 2. The count of characters is left to the caller, since
        // it is one byte for a sheet's name and two elsewhere.
        const bool wide = std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xFF; });
        u8(wide ? 1 : 0);
        for (QChar c : s)
            wide ? u16(c.unicode()) : u8(c.unicode());
    }
    void record(int type, const QByteArray& data) { b += XlsRecord(type, data); }
};

// The data that opens a substream, 16 bytes for either kind: 0x0005 begins the globals and 0x0010
// a sheet.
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

QByteArray xf(int format)
{
    // Only the number format differs between the styles; the first field and the padding up to 20
    // bytes stay zero.
    Biff x;
    x.u16(0);
    x.u16(format);
    while (x.b.size() < 20)
        x.u8(0);
    return x.b;
}

// The shared string table in records of at most `piece` bytes.
QByteArray sstRecords(const QStringList& sst, int piece)
{
    QList<QByteArray> records;
    Biff cur;
    cur.u32(quint32(sst.size()));
    cur.u32(quint32(sst.size()));
    auto flush = [&] {
        records << cur.b;
        cur.b.clear();
    };
    // The 5 in the test below is two bytes of count, one of flags and two for one wide character.
    // With that much left, a string can start in the current record; otherwise it starts in a new
    // one.
    for (const QString& s : sst) {
        // A string's count and flags stay with its first character.
        if (cur.b.size() + 5 > piece)
            flush();
        cur.u16(int(s.size()));
        QStringView rest(s);
        bool first = true;
        // The `first` lets an empty string through once, so that it still gets its byte of flags
        // after its count of 0.
        while (!rest.isEmpty() || first) {
            const bool wide = std::any_of(rest.begin(), rest.end(), [](QChar c) { return c.unicode() > 0xFF; });
            // The 1 is the byte of flags each part begins with. The width is judged from all that
            // remains, so the room is never overestimated: chars() may find the part itself narrow
            // and use half of it. With 10 bytes already in a record of 8224, wide text has room
            // for (8224 - 10 - 1) / 2 = 4106 characters.
            const qsizetype room = (piece - cur.b.size() - 1) / (wide ? 2 : 1);
            if (!first && room <= 0) {
                flush();
                continue;
            }
            const QStringView part = rest.left(std::max<qsizetype>(room, 0));
            cur.chars(part);
            rest = rest.mid(part.size());
            first = false;
            // What is left of the string has to begin a new record, because a second byte of flags
            // is only understood at the start of one.
            if (!rest.isEmpty())
                flush();
        }
    }
    flush();
    QByteArray out;
    // The first record carries the table's own type and the others the CONTINUE type, so a reader
    // joins them in this order.
    for (qsizetype i = 0; i < records.size(); ++i)
        out += XlsRecord(i == 0 ? 0x00FC : 0x003C, records[i]);
    return out;
}

QByteArray workbookStream(const XlsBook& book)
{
    // Equal texts share one entry. The index is taken from the list's size just before the text is
    // appended, so it is the text's position in the table, which the cells below refer to.
    QStringList sst;
    QHash<QString, quint32> index;
    for (const XlsSheet& s : book.sheets)
        for (const auto& row : s.cells)
            for (const QVariant& v : row)
                if (v.typeId() == QMetaType::QString && !index.contains(v.toString())) {
                    index.insert(v.toString(), quint32(sst.size()));
                    sst << v.toString();
                }
    // Called twice: first without offsets to learn the length, then with the real ones. That works
    // because each offset fills four bytes whatever its value, so both results are equally long.
    auto globals = [&](const QList<quint32>& offsets) {
        Biff g;
        g.record(0x0809, bof(0x0005));
        Biff cp;
        cp.u16(0x04B0);
        g.record(0x0042, cp.b);
        Biff format;
        format.u16(176);
        const QString code = QStringLiteral("yyyy\"年\"m\"月\"d\"日\"");
        format.u16(int(code.size()));
        format.chars(code);
        g.record(0x041E, format.b);
        // The order of these three gives the styles their indexes, and must stay that of XlsStyle:
        // general, built-in date, then the custom format 176 defined above.
        g.record(0x00E0, xf(0));
        g.record(0x00E0, xf(14));
        g.record(0x00E0, xf(176));
        for (int i = 0; i < book.sheets.size(); ++i) {
            Biff bs;
            // In the first call the list is empty and value() gives 0 in place of an offset.
            bs.u32(offsets.value(i));
            bs.u16(0);
            bs.u8(int(book.sheets[i].name.size()));
            bs.chars(book.sheets[i].name);
            g.record(0x0085, bs.b);
        }
        g.b += sstRecords(sst, book.sstPiece);
        for (const QByteArray& r : book.globals)
            g.b += r;
        g.record(0x000A, {});
        return g.b;
    };
    QList<QByteArray> bodies;
    for (const XlsSheet& s : book.sheets) {
        Biff w;
        w.record(0x0809, bof(0x0010));
        // Rows may differ in length; the longest one gives the column count.
        int cols = 0;
        for (const auto& row : s.cells)
            cols = std::max(cols, int(row.size()));
        Biff dim;
        // Each pair is a first index and the one past the last, so 3 rows are written as 0 and 3.
        // A claimed dimension replaces only the ends and leaves the cells alone.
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
                if (v.typeId() == QMetaType::QString) {
                    cell.u16(kXlsGeneral);
                    cell.u32(index.value(v.toString()));
                    w.record(0x00FD, cell.b);
                } else if (v.typeId() == QMetaType::Int) {
                    cell.u16(kXlsGeneral);
                    // The short form keeps the whole number in the upper 30 bits, and the bit of
                    // value 2 marks it as an integer: 5 becomes 5 << 2 | 2 = 22. Numbers that need
                    // more than 30 bits with their sign don't fit.
                    cell.u32(quint32(v.toInt()) << 2 | 2);
                    w.record(0x027E, cell.b);
                } else if (v.typeId() == QMetaType::QDate) {
                    cell.u16(kXlsDate);
                    // A date is the count of days since this base, so the day after it is 1.0;
                    // only the style tells it from a plain number.
                    cell.f64(double(QDate(1899, 12, 30).daysTo(v.toDate())));
                    w.record(0x0203, cell.b);
                } else if (v.isValid()) {
                    // Any other valid value goes out as a double. An invalid one gets no record at
                    // all, which is how an empty cell looks in the file.
                    cell.u16(kXlsGeneral);
                    cell.f64(v.toDouble());
                    w.record(0x0203, cell.b);
                }
            }
        for (const QByteArray& r : s.records)
            w.b += r;
        w.record(0x000A, {});
        bodies << w.b;
    }
    // Offsets count from the start of the stream. With globals of 400 bytes and sheets of 60 and
    // 80, they are 400 and 460.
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

QByteArray XlsRecord(int type, const QByteArray& data)
{
    // The length field has 16 bits, so longer data must be split by the caller, as sstRecords
    // does.
    Biff r;
    r.u16(type);
    r.u16(int(data.size()));
    r.b += data;
    return r.b;
}

QByteArray XlsStream(const XlsBook& book) { return workbookStream(book); }

QByteArray XlsFile(const QByteArray& workbook, const QString& streamName, XlsContainer container)
{
    // The only stream is also the last one, so `container` applies to it.
    return CompoundBytes({{streamName, workbook}}, container);
}

// In the file's order: the allocation table and the sectors that list its
// sectors past the header's 109, the directory, the table of the mini
// sectors and the mini stream (when the last stream is in it), then each
// stream padded to a whole sector, but for the last one when unpadded.
QByteArray CompoundBytes(const QList<CompoundStream>& streams, XlsContainer container)
{
    // `free` marks an unused place in a sector table and `none` a missing neighbour or child in
    // the directory; they have the same value but are not the same idea.
    const quint32 end = 0xFFFFFFFE, free = 0xFFFFFFFF, none = 0xFFFFFFFF;
    const auto sectorsOf = [](qsizetype bytes) { return int((bytes + 511) / 512); };
    // The list must not be empty. A last stream of 4096 bytes or more gets ordinary sectors even
    // when the mini stream is asked for.
    const bool mini = container == XlsContainer::MiniStream && streams.last().data.size() < 4096;
    // What each stream declares: at least the 4096 bytes that keep it out of
    // the mini stream, but for one in it.
    QList<quint32> sizes;
    for (const CompoundStream& s : streams)
        sizes << quint32(std::max<qsizetype>(s.data.size(), 4096));
    // Mini sectors have 64 bytes: 1000 bytes need 16 of them, which fill 1024 bytes and so two
    // ordinary sectors.
    const int minis = mini ? int((streams.last().data.size() + 63) / 64) : 0;
    if (mini)
        sizes.last() = quint32(streams.last().data.size());
    QStringList storages;
    for (const CompoundStream& s : streams)
        if (!s.storage.isEmpty() && !storages.contains(s.storage))
            storages << s.storage;
    // A directory entry has 128 bytes, four to a sector; the 1 is the root's.
    const int dirSectors = sectorsOf((streams.size() + storages.size() + 1) * 128);
    // One sector is enough: it describes 128 mini sectors, and a stream below 4096 bytes needs at
    // most 64.
    const int miniFatSectors = mini ? 1 : 0;
    const int miniSectors = sectorsOf(minis * 64);
    QList<int> streamSectors;
    for (int i = 0; i < streams.size(); ++i)
        streamSectors << (mini && i == streams.size() - 1 ? 0 : sectorsOf(sizes[i]));
    int rest = dirSectors + miniFatSectors + miniSectors;
    for (int n : streamSectors)
        rest += n;
    // One sector of the table describes 128 sectors, its own and those of
    // the list past the header's 109 among them.
    int fatSectors = 1, difSectors = 0;
    // The table has to describe its own sectors too, so its size is found by trying. With 200
    // other sectors, one sector covers 128 of the 201 needed, while two cover 256 of 202.
    for (;; ++fatSectors) {
        difSectors = fatSectors > 109 ? (fatSectors - 109 + 126) / 127 : 0;
        if (fatSectors * 128 >= fatSectors + difSectors + rest)
            break;
    }
    const int dirStart = fatSectors + difSectors, miniFatStart = dirStart + dirSectors;
    const int miniStart = miniFatStart + miniFatSectors;
    QList<int> streamStart;
    for (int i = 0, at = miniStart + miniSectors; i < streams.size(); at += streamSectors[i++])
        streamStart << at;

    // Where each sector of the last stream lies among its sectors in the
    // file, and which of its sectors each place holds.
    const int lastSectors = streamSectors.last();
    // The two lists are inverses. Scattered over 8 sectors, the places hold sectors 0, 3, 6, 1, 4,
    // 7, 2, 5; in the other containers both lists count straight up.
    QList<int> place(lastSectors), held(lastSectors);
    for (int k = 0; k < lastSectors; ++k)
        place[k] = k;
    if (container == XlsContainer::Scattered) {
        int at = 0;
        for (int first = 0; first < 3; ++first)
            for (int k = first; k < lastSectors; k += 3)
                place[k] = at++;
    }
    for (int k = 0; k < lastSectors; ++k)
        held[place[k]] = k;

    // An entry's position is the number of the sector it describes, so the chains must be appended
    // in exactly the order the sectors have in the file.
    Biff fat;
    auto chain = [&](int from, int count) {
        for (int i = 0; i < count; ++i)
            fat.u32(i + 1 < count ? quint32(from + i + 1) : end);
    };
    for (int i = 0; i < fatSectors; ++i)
        fat.u32(0xFFFFFFFD);
    for (int i = 0; i < difSectors; ++i)
        fat.u32(0xFFFFFFFC);
    chain(dirStart, dirSectors);
    chain(miniFatStart, miniFatSectors);
    chain(miniStart, miniSectors);
    for (int i = 0; i + 1 < streams.size(); ++i)
        chain(streamStart[i], streamSectors[i]);
    // Walks the places in the file, not the stream. In the 8-sector example, place 2 holds sector
    // 6, whose successor 7 lies at place 5, so the entry is the stream's start plus 5.
    for (int p = 0; p < lastSectors; ++p)
        fat.u32(held[p] + 1 < lastSectors ? quint32(streamStart.last() + place[held[p] + 1]) : end);
    while (fat.b.size() < fatSectors * 512)
        fat.u32(free);
    // The table's sectors past the header's 109, 127 a sector and the next one's number.
    Biff dif;
    // The table's sectors come first in the file, so the k-th one is simply sector k, and this
    // list begins at sector fatSectors.
    for (int d = 0; d < difSectors; ++d) {
        for (int i = 0; i < 127; ++i) {
            const int k = 109 + d * 127 + i;
            dif.u32(k < fatSectors ? quint32(k) : free);
        }
        dif.u32(d + 1 < difSectors ? quint32(fatSectors + d + 1) : end);
    }

    // The fields add up to 512 bytes, 76 before the list of 109 sector numbers and 436 in it.
    // Sector 0 begins right after, so sector n lies at byte (n + 1) * 512.
    Biff h;
    h.b.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.b.append(QByteArray(16, '\0'));
    h.u16(0x003E);
    h.u16(0x0003);
    h.u16(0xFFFE);
    // Sector sizes are given as powers of two: 1 << 9 is 512 and 1 << 6 is 64.
    h.u16(9);
    h.u16(6);
    h.b.append(QByteArray(6, '\0'));
    h.u32(0);
    h.u32(quint32(fatSectors));
    h.u32(quint32(dirStart));
    h.u32(0);
    h.u32(4096);
    h.u32(mini ? quint32(miniFatStart) : end);
    h.u32(quint32(miniFatSectors));
    h.u32(difSectors > 0 ? quint32(fatSectors) : end);
    h.u32(quint32(difSectors));
    for (int i = 0; i < 109; ++i)
        h.u32(i < fatSectors ? quint32(i) : free);

    // The entries of a storage (the root's, or another's after the streams)
    // are each other's right siblings, in order.
    auto entry = [&](const QString& name, int type, quint32 right, quint32 child, quint32 start, quint32 length) {
        // Adds up to 128 bytes. The name field holds 64 with its closing zero, so a name can have
        // at most 31 characters; its length counts that zero in bytes: "Workbook" gives (8 + 1) *
        // 2 = 18.
        Biff e;
        for (QChar c : name)
            e.u16(c.unicode());
        e.b.append(QByteArray(64 - e.b.size(), '\0'));
        e.u16(name.isEmpty() ? 0 : int(name.size() + 1) * 2);
        e.u8(type);
        e.u8(1);
        e.u32(none);
        e.u32(right);
        e.u32(child);
        e.b.append(QByteArray(16 + 4 + 16, '\0'));
        e.u32(start);
        e.u32(length);
        e.u32(0);
        return e.b;
    };
    // Entries are numbered by their place in the directory: 0 the root, then the streams from 1,
    // then the storages. With two streams in the root and a third in a storage, the root's members
    // are 1, 2 and 4.
    QList<QList<quint32>> members(storages.size() + 1);  // the root's first
    for (int i = 0; i < streams.size(); ++i)
        members[streams[i].storage.isEmpty() ? 0 : storages.indexOf(streams[i].storage) + 1] << quint32(i + 1);
    for (int k = 0; k < storages.size(); ++k)
        members[0] << quint32(streams.size() + 1 + k);
    QHash<quint32, quint32> right;
    for (const auto& m : members)
        for (int i = 0; i + 1 < m.size(); ++i)
            right.insert(m[i], m[i + 1]);
    // The root entry's start and length describe the mini stream itself, whose length is counted
    // in whole mini sectors.
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, none, members[0].value(0, none), mini ? quint32(miniStart) : end,
                           quint32(minis * 64));
    for (int i = 0; i < streams.size(); ++i) {
        const bool last = i == streams.size() - 1;
        // A stream in the mini stream is located by mini sector, and being alone there it starts
        // at 0.
        const quint32 start = mini && last ? 0 : quint32(streamStart[i] + (last && lastSectors > 0 ? place[0] : 0));
        dir += entry(streams[i].name, 2, right.value(quint32(i + 1), none), none, start, sizes[i]);
    }
    for (int k = 0; k < storages.size(); ++k)
        dir += entry(storages[k], 1, right.value(quint32(streams.size() + 1 + k), none), members[k + 1].value(0, none), 0, 0);
    while (dir.size() < dirSectors * 512)
        dir += entry(QString(), 0, none, none, 0, 0);

    Biff miniFat;
    for (int i = 0; i < miniFatSectors * 128; ++i)
        miniFat.u32(i < minis ? (i + 1 < minis ? quint32(i + 1) : end) : free);

    auto padded = [](QByteArray data, qsizetype size) {
        data.append(QByteArray(size - data.size(), '\0'));
        return data;
    };
    // This order has to match the sector numbers worked out above; a block moved here would leave
    // the chains pointing at the wrong data.
    QByteArray file = h.b + fat.b + dif.b + dir + miniFat.b;
    if (mini)
        file += padded(streams.last().data, miniSectors * 512);
    for (int i = 0; i < streams.size(); ++i) {
        if (mini && i == streams.size() - 1)
            continue;
        // The unpadded stream ends at its declared size: one of 5000 bytes fills nine sectors and
        // 392 bytes of the tenth.
        const bool last = i == streams.size() - 1 && container == XlsContainer::Unpadded;
        const QByteArray data = padded(streams[i].data, last ? qsizetype(sizes[i]) : streamSectors[i] * 512);
        if (i + 1 < streams.size() || container != XlsContainer::Scattered) {
            file += data;
            continue;
        }
        // Sectors are written by place, each fetched from where it lies in the stream, to agree
        // with the chain written for them.
        for (int p = 0; p < lastSectors; ++p)
            file += data.mid(qsizetype(held[p]) * 512, 512);
    }
    return file;
}

QByteArray XlsEncrypted(const QByteArray& stream, XlsCipher cipher, const QString& password)
{
    // Fixed salt and verifier: the same bytes every run.
    const QByteArray salt = QByteArray::fromHex("0123456789abcdeffedcba9876543210");
    const QByteArray verifier = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    QByteArray pw;
    // Two bytes for each character, the low one first, which is the form both hashes take the
    // password in.
    for (QChar c : password)
        pw += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
    const auto md5 = [](const QByteArray& d) { return QCryptographicHash::hash(d, QCryptographicHash::Md5); };
    const auto sha1 = [](const QByteArray& d) { return QCryptographicHash::hash(d, QCryptographicHash::Sha1); };
    const int keyBits = cipher == XlsCipher::CryptoApi40 ? 40 : 128;
    // Five bytes of the password's hash and 16 of salt are repeated 16 times, 336 bytes, and
    // hashed again; five bytes of the result go into every block's key.
    const QByteArray h97 = md5(QByteArray(md5(pw).left(5) + salt).repeated(16)).left(5);
    const QByteArray hApi = sha1(salt + pw);
    // Each block number gives a key of its own. The result has 16 bytes in every case: a 40-bit
    // key is five bytes of hash followed by 11 zeros.
    auto key = [&](quint32 block) {
        Biff b;
        b.u32(block);
        if (cipher == XlsCipher::Rc4)
            return md5(h97 + b.b);
        QByteArray k = sha1(hApi + b.b).left(keyBits / 8);
        return keyBits == 40 ? k + QByteArray(11, '\0') : k;
    };
    // The key stream of one key, from its start.
    auto keyStream = [](const QByteArray& key, qsizetype n) {
        // The key first shuffles the table of 256 values, being repeated as needed, and then each
        // further swap yields one byte of output.
        quint8 s[256];
        for (int i = 0; i < 256; ++i)
            s[i] = quint8(i);
        for (int i = 0, j = 0; i < 256; ++i) {
            j = (j + s[i] + quint8(key[i % key.size()])) & 0xFF;
            std::swap(s[i], s[j]);
        }
        QByteArray out;
        for (int i = 0, j = 0, k = 0; k < n; ++k) {
            i = (i + 1) & 0xFF;
            j = (j + s[i]) & 0xFF;
            std::swap(s[i], s[j]);
            out += char(s[(s[i] + s[j]) & 0xFF]);
        }
        return out;
    };
    auto xored = [](QByteArray data, const QByteArray& with) {
        for (qsizetype i = 0; i < data.size(); ++i)
            data[i] = char(data[i] ^ with[i]);
        return data;
    };
    const QByteArray check = cipher == XlsCipher::Rc4 ? md5(verifier) : sha1(verifier);
    // Verifier and check are encrypted in one run of block 0's key stream: bytes 0 to 15 for the
    // verifier, the next 16 (MD5) or 20 (SHA-1) for its hash. A reader tests a password by
    // decrypting both and comparing.
    const QByteArray head = keyStream(key(0), 16 + check.size());
    const QByteArray encryptedVerifier = xored(verifier, head.left(16));
    const QByteArray encryptedCheck = xored(check, head.mid(16));
    Biff pass;
    pass.u16(1);
    if (cipher == XlsCipher::Rc4) {
        pass.u16(1);
        pass.u16(1);
        pass.b += salt + encryptedVerifier + encryptedCheck;
    } else {
        const QString provider = QStringLiteral("Microsoft Enhanced Cryptographic Provider v1.0");
        Biff header;
        for (quint32 v : {0x04u, 0u, 0x6801u, 0x8004u, quint32(keyBits), 1u, 0u, 0u})
            header.u32(v);
        for (QChar c : provider)
            header.u16(c.unicode());
        header.u16(0);
        pass.u16(4);
        pass.u16(2);
        pass.u32(0x04);
        pass.u32(quint32(header.b.size()));
        pass.b += header.b;
        pass.u32(16);
        pass.b += salt + encryptedVerifier;
        pass.u32(20);
        pass.b += encryptedCheck;
    }
    const QByteArray filePass = XlsRecord(0x002F, pass.b);
    // The first record's length plus its 4-byte header; for a stream from XlsStream that is 16 + 4
    // = 20.
    const int first = 4 + (uint8_t(stream[2]) | uint8_t(stream[3]) << 8);
    QByteArray out = stream.left(first) + filePass + stream.mid(first);
    // Every record after it: the sheets' places move by its length; the
    // data is encrypted, but for the records that stay clear and the place
    // a sheet record begins with.
    QByteArray stream1024;
    // No block has this number, so the first encrypted byte makes its key stream; after that one
    // is made only when the block changes.
    qsizetype block = -1;
    for (qsizetype at = first + filePass.size(); at + 4 <= out.size();) {
        const int type = uint8_t(out[at]) | uint8_t(out[at + 1]) << 8;
        const int size = uint8_t(out[at + 2]) | uint8_t(out[at + 3]) << 8;
        const bool clear = type == 0x0809 || type == 0x002F || type == 0x0194 || type == 0x0195 || type == 0x00E1 ||
                           type == 0x0196 || type == 0x0138;
        if (type == 0x0085) {
            // The sheet's offset is still clear here and is rewritten in place. With the 58-byte
            // record of the MD5 form inserted, an offset of 400 becomes 458.
            quint32 place = 0;
            for (int i = 3; i >= 0; --i)
                place = place << 8 | uint8_t(out[at + 4 + i]);
            place += quint32(filePass.size());
            for (int i = 0; i < 4; ++i)
                out[at + 4 + i] = char(place >> (8 * i));
        }
        for (qsizetype i = type == 0x0085 ? 4 : 0; !clear && i < size; ++i) {
            // The position counts from the start of the whole stream, headers and clear records
            // included, so skipped bytes use up key stream as well. Byte 2500 takes byte 452 of
            // block 2.
            const qsizetype p = at + 4 + i;
            if (p / 1024 != block) {
                block = p / 1024;
                stream1024 = keyStream(key(quint32(block)), 1024);
            }
            out[p] = char(out[p] ^ stream1024[p % 1024]);
        }
        // Headers are never encrypted, so type and length can still be read on the way through.
        at += 4 + size;
    }
    return out;
}

QByteArray XlsBytes(const XlsBook& book) { return XlsFile(workbookStream(book)); }

QByteArray XlsBytes(const QList<XlsSheet>& sheets) { return XlsBytes(XlsBook{sheets, {}, 8224}); }
