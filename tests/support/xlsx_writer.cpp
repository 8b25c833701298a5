#include "support/xlsx_writer.h"

#include <QFile>
#include <QTemporaryFile>

#include <tuple>

#include <minizip/zip.h>
#include <zlib.h>

QByteArray ZipBytes(const ZipParts& parts)
{
    QTemporaryFile tmp;
    if (!tmp.open())
        return {};
    const QByteArray path = QFile::encodeName(tmp.fileName());
    tmp.close();
    zipFile z = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    if (!z)
        return {};
    for (const auto& [name, data] : parts) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(z, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 1);
        zipWriteInFileInZip(z, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(z);
    }
    zipClose(z, nullptr);
    QFile f(QString::fromLocal8Bit(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {

// Calls `patch` with the zip and where each header of the part has its
// checksum, and then its packed and unpacked sizes: beside the part
// ("PK\3\4", checksum at 14, name at 30) and in the directory ("PK\1\2",
// checksum at 16, name at 46).
template <typename Patch>
QByteArray patchHeaders(QByteArray zip, const QString& part, Patch&& patch)
{
    const QByteArray name = part.toUtf8();
    for (const auto& [signature, crcAt, nameAt] :
         {std::tuple<QByteArray, int, int>{QByteArray("PK\x03\x04"), 14, 30}, {QByteArray("PK\x01\x02"), 16, 46}})
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4))
            if (zip.mid(at + nameAt, name.size()) == name)
                patch(zip, at + crcAt);
    return zip;
}

void put32(QByteArray& b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

}  // namespace

QByteArray WithWrongChecksum(QByteArray zip, const QString& part)
{
    return patchHeaders(std::move(zip), part, [](QByteArray& z, qsizetype crc) { z[crc] = char(z[crc] ^ 0x5A); });
}

QByteArray ClaimingPart(QByteArray zip, const QString& part, const QByteArray& claimed)
{
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(claimed.constData()), uInt(claimed.size())));
    return patchHeaders(std::move(zip), part, [&](QByteArray& z, qsizetype at) {
        put32(z, at, crc);
        // A header of the large form keeps its sizes elsewhere.
        if (z.mid(at + 8, 4) != QByteArray(4, '\xFF'))
            put32(z, at + 8, quint32(claimed.size()));
    });
}

ZipParts XlsxParts(const QByteArray& sheetXml, const QByteArray& sharedXml, const QByteArray& stylesXml)
{
    const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                      R"(<Relationship Id="rId1" Type=")" + type + R"(worksheet" Target="worksheets/sheet1.xml"/>)";
    if (!sharedXml.isEmpty())
        rels += R"(<Relationship Id="rId2" Type=")" + type + R"(sharedStrings" Target="sharedStrings.xml"/>)";
    if (!stylesXml.isEmpty())
        rels += R"(<Relationship Id="rId3" Type=")" + type + R"(styles" Target="styles.xml"/>)";
    rels += "</Relationships>";
    ZipParts parts{
        {QStringLiteral("[Content_Types].xml"),
         R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
        {QStringLiteral("xl/workbook.xml"),
         R"(<?xml version="1.0" encoding="UTF-8"?>)"
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
         R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml},
    };
    if (!sharedXml.isEmpty())
        parts.append({QStringLiteral("xl/sharedStrings.xml"), sharedXml});
    if (!stylesXml.isEmpty())
        parts.append({QStringLiteral("xl/styles.xml"), stylesXml});
    return parts;
}

QByteArray SheetXml(const QByteArray& rows)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}
