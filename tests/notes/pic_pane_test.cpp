#include "notes/pic_pane.h"

#include <gtest/gtest.h>

namespace {

TEST(PicturePane, FitsLargePicturesAndCentresSmallOnes)
{
    // Smaller than the box: natural size, centred, no full-size button.
    PicFit f = FitPicture(QSize(100, 50), QSize(300, 200));
    EXPECT_EQ(f.image, QRect(100, 75, 100, 50));
    EXPECT_FALSE(f.all);
    // Twice as high as wide into a box wider than high: the box's height, centred across.
    f = FitPicture(QSize(400, 800), QSize(300, 200));
    EXPECT_EQ(f.image, QRect(100, 0, 100, 200));
    EXPECT_TRUE(f.all);
    // Wide: the box's width, centred down.
    f = FitPicture(QSize(900, 300), QSize(300, 200));
    EXPECT_EQ(f.image, QRect(0, 50, 300, 100));
    EXPECT_TRUE(f.all);
}

TEST(PicturePane, ScrollAndDragStayInRange)
{
    EXPECT_EQ(PicScrollOffset(0, 1000, 200), 0);
    EXPECT_EQ(PicScrollOffset(30000, 1000, 200), -800);
    EXPECT_EQ(PicScrollOffset(15000, 1000, 200), -400);
    EXPECT_EQ(PicDragValue(29900, 375, 11, 10), 30000);
    EXPECT_EQ(PicDragValue(100, 375, 9, 10), 0);
    EXPECT_EQ(PicDragValue(1000, 375, 10, 10), 625);  // an unchanged position moves towards 0
}

TEST(PicturePane, PathWidthAndStartFolder)
{
    EXPECT_EQ(PicPathRefusal(QString(255, QLatin1Char('a'))), QString());
    EXPECT_EQ(PicPathRefusal(QString(256, QLatin1Char('a'))),
              QStringLiteral("附图路径层次太深，照片路径字符串长度不得多于255字符!"));
    EXPECT_EQ(PicStartFolder(QStringLiteral("/home/a/p.png")), QStringLiteral("/home/a"));
    EXPECT_EQ(PicStartFolder(QStringLiteral("C:\\pics\\p.png")), QStringLiteral("C:\\pics"));
    EXPECT_EQ(PicStartFolder(QStringLiteral("p.png")), QString());
}

}  // namespace
