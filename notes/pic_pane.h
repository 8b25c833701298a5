#pragma once
// The note picture pane's geometry and path rules, without widgets.
#include <QRect>
#include <QSize>
#include <QString>

constexpr int kPicPathWidth = 255;  // the widened strPic column
constexpr int kPicScrollMax = 30000;

struct PicFit {
    QRect image;      // where the image stands inside the box, and its size
    bool all = false; // the picture is larger than the box: "原图" offered
};
// Fits a picture of natural size `pic` into a box of size `box`.
PicFit FitPicture(const QSize& pic, const QSize& box);
// The image's offset for a scroll value: -(value / 30000) * (image - box).
int PicScrollOffset(int value, int image, int box);
// A drag step of a scroll bar: one small step towards larger values when the
// mouse moved that way, else towards 0, inside 0..30000.
int PicDragValue(int value, int step, int pos, int lastPos);
// The message for a chosen path that is too long, "" when it fits.
QString PicPathRefusal(const QString& path);
// The folder the browse dialog starts in: the path's folder, or "" for the
// current folder.
QString PicStartFolder(const QString& path);
