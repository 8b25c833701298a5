#pragma once
// Whether a line edit shows a text whole, in its own font and margins.
#include <QLineEdit>
#include <QStyle>

inline bool ShowsWhole(const QLineEdit* box, const QString& text)
{
    const int frame = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) : 0;
    const QMargins m = box->textMargins();
    // QLineEdit keeps 2 pixels beside the text on each side.
    const int room = box->width() - 2 * frame - m.left() - m.right() - 4;
    return box->fontMetrics().horizontalAdvance(text) <= room;
}

// The widest date texts the program writes.
inline QStringList WidestDateTexts()
{
    return {QStringLiteral("公历2088年 08月28日"), QStringLiteral("农历2088年闰08月28日"),
            QStringLiteral("公历2000年 10月30日")};
}
