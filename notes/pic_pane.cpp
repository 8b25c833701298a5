/*
 * Works out where a picture stands in its box, how far a scrolled image shifts, and which paths
 * are accepted, from the arguments alone.
 */
#include "pic_pane.h"

#include <algorithm>

PicFit FitPicture(const QSize& pic, const QSize& box)
{
    PicFit f;
    const int w = pic.width(), h = pic.height(), W = box.width(), H = box.height();
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return f;
    if (h > H || w > W) {
        f.all = true;
        const double r = double(h) / w;
        // The steeper of the two ratios decides which side fills the box: 400x200 in 100x100 gives
        // 0.5 against 1.0, so the width fills it and the height becomes 50, placed at y 25.
        if (r >= double(H) / W) {
            const int width = int(H / r);
            f.image = QRect((W - width) / 2, 0, width, H);
        } else {
            const int height = int(W * r);
            f.image = QRect(0, (H - height) / 2, W, height);
        }
    } else {
        f.image = QRect((W - w) / 2, (H - h) / 2, w, h);
    }
    return f;
}

int PicScrollOffset(int value, int image, int box)
{
    // Value 15000 with image 500 and box 300 gives -100, half the overhang.
    return -int(double(value) / kPicScrollMax * (image - box));
}

int PicDragValue(int value, int step, int pos, int lastPos)
{
    return pos > lastPos ? std::min(kPicScrollMax, value + step) : std::max(0, value - step);
}

QString PicPathRefusal(const QString& path)
{
    if (path.size() <= kPicPathWidth)
        return {};
    return QStringLiteral("附图路径层次太深，照片路径字符串长度不得多于%1字符!").arg(kPicPathWidth);
}

QString PicStartFolder(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? QString() : path.left(slash);
}
