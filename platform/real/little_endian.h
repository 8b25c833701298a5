#pragma once
// Numbers as the Excel file formats store them, least significant byte
// first, read from bytes the caller has checked are there.
#include <QByteArray>

#include <cstdint>

inline uint16_t LeU16(const char* p) { return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8); }

inline uint32_t LeU32(const char* p) { return uint32_t(LeU16(p)) | uint32_t(LeU16(p + 2)) << 16; }

inline uint16_t LeU16(const QByteArray& b, qsizetype at) { return LeU16(b.constData() + at); }

inline uint32_t LeU32(const QByteArray& b, qsizetype at) { return LeU32(b.constData() + at); }

inline QByteArray LeBytes32(uint32_t v)
{
    const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return QByteArray(bytes, 4);
}
