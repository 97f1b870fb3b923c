// Framed thumbnails: where a picture lands inside its frame, and the frame itself.
#include "data/lists/KLOUIControl.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

namespace {

struct TRectCase
{
    int Size, Frame, W, H;
    QRect Expected;
};

class FramedThumbnailRectTest : public ::testing::TestWithParam<TRectCase>
{
};

TEST_P(FramedThumbnailRectTest, PlacesPictureInsideFrame)
{
    const TRectCase& C = GetParam();
    EXPECT_EQ(FramedThumbnailRect(C.Size, C.Size, C.Frame, C.W, C.H), C.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FramedThumbnailRectTest,
    ::testing::Values(
        // landscape: 164.25 rounds down, the top offset truncates
        TRectCase{225, 3, 400, 300, QRect(3, 30, 219, 164)},
        // portrait: 63.2 -> 63; (158 - 63) / 2 = 47.5 truncates to 47
        TRectCase{160, 1, 200, 500, QRect(48, 1, 63, 158)},
        // 6.67 rounds up, not down
        TRectCase{12, 1, 3, 2, QRect(1, 2, 10, 7)},
        // exactly halfway goes to the even neighbour, both ways
        TRectCase{12, 1, 4, 1, QRect(1, 5, 10, 2)},
        TRectCase{16, 1, 4, 1, QRect(1, 6, 14, 4)},
        TRectCase{12, 1, 1, 4, QRect(5, 1, 2, 10)},
        // squares fill the inner area
        TRectCase{64, 1, 50, 50, QRect(1, 1, 62, 62)},
        TRectCase{225, 3, 1024, 1024, QRect(3, 3, 219, 219)}),
    [](const auto& Info) {
        const TRectCase& C = Info.param;
        return QStringLiteral("W%1H%2At%3Frame%4").arg(C.W).arg(C.H).arg(C.Size).arg(C.Frame).toStdString();
    });

TEST(MakeFramedThumbnailTest, GreyFrameWhiteMarginsAndStretchedPicture)
{
    QImage Picture(400, 300, QImage::Format_RGB32);
    Picture.fill(Qt::red);
    MakeFramedThumbnail(225, 225, 3, &Picture);

    ASSERT_EQ(Picture.size(), QSize(225, 225));
    const QRgb Grey = qRgb(127, 127, 127);
    const QRgb White = qRgb(255, 255, 255);
    const QRgb Red = qRgb(255, 0, 0);
    struct
    {
        int X, Y;
        QRgb Colour;
    } const Points[] = {
        {0, 0, Grey},     {2, 112, Grey},  {224, 224, Grey}, {222, 3, Grey}, // frame, 3 wide
        {3, 3, White},    {110, 29, White}, {110, 194, White},               // margins
        {3, 30, Red},     {221, 193, Red},  {110, 112, Red},                 // picture
    };
    for (const auto& P : Points)
        EXPECT_EQ(QColor(Picture.pixel(P.X, P.Y)), QColor(P.Colour)) << P.X << "," << P.Y;
}

TEST(MakeFramedThumbnailTest, EmptyPictureStaysEmpty)
{
    QImage Empty;
    MakeFramedThumbnail(64, 64, 1, &Empty);
    EXPECT_TRUE(Empty.isNull());
    MakeFramedThumbnail(64, 64, 1, nullptr); // must not crash
}

} // namespace
