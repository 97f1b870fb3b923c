/*
 * Checks TKLOImage, a widget that holds one picture and shows it centred at natural size over a
 * background colour, white by default. PictureOrigin() gives where the picture's top-left corner
 * lands, which is negative when the picture is larger than the widget and gets cut. Pictures are
 * kept in RGB32 or premultiplied ARGB32 form. Band fills, copies and resizes work on the held
 * picture, clipped to its bounds, without altering the caller's image.
 */
#include "controls/KLOImage.h"

#include <gtest/gtest.h>

namespace {

QImage Solid(int W, int H, const QColor& C, QImage::Format Format = QImage::Format_RGB32)
{
    QImage I(W, H, Format);
    I.fill(C);
    return I;
}

// A picture whose every pixel tells its position.
QImage Positions(int W, int H)
{
    QImage I(W, H, QImage::Format_RGB32);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            I.setPixel(X, Y, qRgb(X, Y, 7));
    return I;
}

// The shot is rendered over black, so unpainted pixels would differ from the white background.
QImage Render(TKLOImage& Image)
{
    QImage Shot(Image.size(), QImage::Format_RGB32);
    Shot.fill(Qt::black);
    Image.render(&Shot);
    return Shot;
}

const QRgb kWhite = qRgb(255, 255, 255);

} // namespace

// Centred at natural size with the background around it; a larger picture is
// cut evenly at its edges, never scaled.
TEST(KLOImage, ShowsThePictureCentredAndCutsWhatDoesNotFit)
{
    TKLOImage Image;
    Image.resize(50, 40);
    Image.SetPicture(Positions(30, 20));
    // (50 - 30) / 2 = 10 and (40 - 20) / 2 = 10.
    EXPECT_EQ(Image.PictureOrigin(), QPoint(10, 10));
    QImage Shot = Render(Image);
    EXPECT_EQ(Shot.pixel(9, 10), kWhite);
    EXPECT_EQ(Shot.pixel(10, 10), qRgb(0, 0, 7));
    EXPECT_EQ(Shot.pixel(39, 29), qRgb(29, 19, 7));
    EXPECT_EQ(Shot.pixel(40, 29), kWhite);
    EXPECT_EQ(Shot.pixel(39, 30), kWhite);

    Image.SetPicture(Positions(81, 61));
    // (50 - 81) / 2 = -15 and (40 - 61) / 2 = -10, truncated toward zero, so the shot's first
    // pixel is picture pixel (15, 10).
    EXPECT_EQ(Image.PictureOrigin(), QPoint(-15, -10));
    Shot = Render(Image);
    EXPECT_EQ(Shot.pixel(0, 0), qRgb(15, 10, 7));
    EXPECT_EQ(Shot.pixel(49, 39), qRgb(64, 49, 7));

    Image.SetColor(QColor(1, 2, 3));
    Image.SetPicture(QImage());
    EXPECT_EQ(Render(Image).pixel(25, 20), qRgb(1, 2, 3));
}

TEST(KLOImage, KeepsPicturesInAPaintReadyForm)
{
    TKLOImage Image;
    Image.SetPicture(Solid(4, 3, Qt::red, QImage::Format_RGB888));
    EXPECT_EQ(Image.Picture().format(), QImage::Format_RGB32);
    Image.SetPicture(Solid(4, 3, QColor(255, 0, 0, 128), QImage::Format_ARGB32));
    EXPECT_EQ(Image.Picture().format(), QImage::Format_ARGB32_Premultiplied);
    // A picture already in that form is shared, not copied.
    const QImage Ready = Solid(4, 3, Qt::blue);
    Image.SetPicture(Ready);
    // Identical data pointers show that the picture was shared rather than copied.
    EXPECT_EQ(Image.Picture().constBits(), Ready.constBits());
}

// Band operations clip to the picture, and never touch the caller's copy.
TEST(KLOImage, BandOperationsStayInsideThePicture)
{
    TKLOImage Image;
    const QImage Old = Positions(20, 10);
    Image.SetPicture(Old);
    // The fill is clipped to x 15..19, y 0..4, and the copy's rectangle is clipped to x 0..4, y
    // 8..9.
    Image.FillPictureRect(QRect(15, -5, 10, 10), kWhite);
    Image.CopyPictureRect(Solid(20, 10, Qt::green, QImage::Format_RGB888), QRect(-10, 8, 15, 10));
    const QImage& P = Image.Picture();
    EXPECT_EQ(P.pixel(15, 0), kWhite);
    EXPECT_EQ(P.pixel(19, 4), kWhite);
    EXPECT_EQ(P.pixel(19, 5), Old.pixel(19, 5));
    EXPECT_EQ(P.pixel(14, 0), Old.pixel(14, 0));
    EXPECT_EQ(P.pixel(0, 8), qRgb(0, 255, 0));
    EXPECT_EQ(P.pixel(4, 9), qRgb(0, 255, 0));
    EXPECT_EQ(P.pixel(5, 9), Old.pixel(5, 9));
    EXPECT_EQ(P.pixel(0, 7), Old.pixel(0, 7));
    // The caller's image keeps its original pixels.
    EXPECT_EQ(Old.pixel(15, 0), qRgb(15, 0, 7));
}

// Growing adds white, shrinking cuts; the shared part stays.
TEST(KLOImage, ResizeKeepsTheSharedPart)
{
    TKLOImage Image;
    Image.SetPicture(Positions(20, 10));
    // Rows 10..14 are new and white, and columns 12..19 are cut.
    Image.ResizePicture(QSize(12, 15), QImage::Format_RGB32);
    const QImage& P = Image.Picture();
    ASSERT_EQ(P.size(), QSize(12, 15));
    EXPECT_EQ(P.pixel(11, 9), qRgb(11, 9, 7));
    EXPECT_EQ(P.pixel(0, 10), kWhite);
    EXPECT_EQ(P.pixel(11, 14), kWhite);

    Image.ResizePicture(QSize(12, 15), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(Image.Picture().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(Image.Picture().pixel(3, 4), qRgb(3, 4, 7));

    // A zero size leaves a null picture, and growing from null gives an all-white picture.
    Image.ResizePicture(QSize(0, 0), QImage::Format_RGB32);
    EXPECT_TRUE(Image.Picture().isNull());
    Image.ResizePicture(QSize(3, 2), QImage::Format_RGB32);
    EXPECT_EQ(Image.Picture(), Solid(3, 2, Qt::white));
}
