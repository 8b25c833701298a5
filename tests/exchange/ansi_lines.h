#pragma once
// A text file as the old versions wrote it: ANSI, CRLF after every line.
#include "platform/ansi_codec.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

// Writes the lines to `path`; returns the path.
inline QString WriteAnsiLines(const QString& path, const QStringList& lines)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ToAnsi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return path;
}
