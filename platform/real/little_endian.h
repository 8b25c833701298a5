#pragma once
// Numbers as the Excel 97-2003 file formats store them, least significant
// byte first, read from bytes the caller has checked are there.
#include <QByteArray>

#include <cstdint>

inline uint16_t LeU16(const QByteArray& b, qsizetype at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

inline uint32_t LeU32(const QByteArray& b, qsizetype at)
{
    return uint32_t(LeU16(b, at)) | uint32_t(LeU16(b, at + 2)) << 16;
}
