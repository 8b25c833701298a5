#include "platform/real/heap_reserve.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// How many bytes of mappings within the heap's reach the kernel is asked to
// back with large pages ("hg" among a mapping's flags).
qint64 advisedBytes()
{
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression head(QStringLiteral("^([0-9a-f]+)-([0-9a-f]+) "));
    qint64 size = 0, advised = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QRegularExpressionMatch m = head.match(QString::fromLatin1(line));
        if (m.hasMatch())
            size = m.captured(2).toLongLong(nullptr, 16) - m.captured(1).toLongLong(nullptr, 16);
        else if (line.startsWith("VmFlags:") && line.split(' ').contains("hg"))
            advised += size;
    }
    return advised;
}

}  // namespace

// A reservation asks for large pages until it is released: left asked for,
// the kernel would gather what the release gave back into large pages again.
TEST(HeapReserve, LargePagesAreAskedForUntilReleased)
{
    ReleaseHeap();  // what an earlier reader in this process reserved
    const qint64 before = advisedBytes();
    ASSERT_GE(before, 0);
    if (!ReserveHeap(32u << 20) || !ReserveHeap(32u << 20))
        GTEST_SKIP() << "no large pages on request here";
    EXPECT_GE(advisedBytes() - before, qint64(30) << 20);
    ReleaseHeap();
    EXPECT_EQ(advisedBytes(), before);
}
