#pragma once
// The tray's texts travel in fixed byte fields of the code page: the tooltip
// holds 127 bytes, a balloon 255 and its title 63 (each plus its NUL).
#include <QString>

constexpr int kTrayTipBytes = 127;
constexpr int kBalloonBytes = 255;
constexpr int kBalloonTitleBytes = 63;

// The longest prefix of whole characters that fits `bytes` bytes.
QString CutToAnsiBytes(const QString& text, int bytes);
