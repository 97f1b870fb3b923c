/*
 * Tests LoadJpegToBitmap and ApplyExifOrientation against fixture files and against files written
 * during the test by WriteTestJpeg. Most inputs hold the same 64 x 48 four-colour picture, so one
 * check, ExpectQuarters, covers both colour conversion and turning upright. Colours are compared
 * with a tolerance because JPEG is lossy. The failure tests require that the output image is left
 * untouched, that the reason names the cause (and mostly the file), and that the refusal comes
 * quickly.
 */
#include "management/JpegLoader.h"

#include "TestJpegWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTransform>

#include <sys/stat.h>

namespace {

QString Fixture(const QString& Name)
{
    // KLO_PICTURE_FIXTURES_DIR is a string-literal macro, joined to "/" by literal concatenation.
    return QStringLiteral(KLO_PICTURE_FIXTURES_DIR "/") + Name;
}

bool NearBy(const QColor& A, const QColor& B, int Tolerance)
{
    // Each colour channel is compared separately; alpha is ignored.
    return qAbs(A.red() - B.red()) <= Tolerance && qAbs(A.green() - B.green()) <= Tolerance &&
           qAbs(A.blue() - B.blue()) <= Tolerance;
}

bool Near(const QColor& A, const QColor& B)
{
    return NearBy(A, B, 40);
}

// The fixtures' picture upright: 64 x 48, red and green above, blue and yellow below.
void ExpectQuarters(const QImage& Picture)
{
    // Each colour is sampled at the centre of its quarter, away from the edges where compression
    // blurs colours together.
    ASSERT_EQ(Picture.size(), QSize(64, 48));
    EXPECT_EQ(Picture.format(), QImage::Format_RGB32);
    EXPECT_PRED2(Near, Picture.pixelColor(16, 12), QColor(255, 0, 0));
    EXPECT_PRED2(Near, Picture.pixelColor(48, 12), QColor(0, 255, 0));
    EXPECT_PRED2(Near, Picture.pixelColor(16, 36), QColor(0, 0, 255));
    EXPECT_PRED2(Near, Picture.pixelColor(48, 36), QColor(255, 255, 0));
}

QImage Quarters()
{
    QImage Picture(64, 48, QImage::Format_RGB32);
    Picture.fill(Qt::red);
    for (int Y = 0; Y < 48; ++Y)
        for (int X = 0; X < 64; ++X)
            if (X >= 32 || Y >= 24)
                Picture.setPixelColor(X, Y, Y < 24 ? QColor(0, 255, 0) : X < 32 ? QColor(0, 0, 255) : QColor(255, 255, 0));
    return Picture;
}

TEST(LoadJpegToBitmap, DecodesEveryColourLayout)
{
    for (const char* Name : {"baseline.jpg", "progressive.jpg", "ycck-adobe.jpg"}) {
        SCOPED_TRACE(Name);
        QImage Picture;
        QString Why;
        ASSERT_TRUE(LoadJpegToBitmap(Fixture(QLatin1String(Name)), Picture, Why)) << Why.toStdString();
        ExpectQuarters(Picture);
    }
    QTemporaryDir Dir;
    const QString Cmyk = Dir.filePath(QStringLiteral("cmyk-adobe.jpg"));
    // The CMYK case is generated at run time from Quarters, so it is checked the same way as the
    // fixtures.
    ASSERT_TRUE(WriteTestJpeg(Cmyk, Quarters(), TTestJpegKind::AdobeCmyk));
    QImage Picture;
    QString Why;
    ASSERT_TRUE(LoadJpegToBitmap(Cmyk, Picture, Why)) << Why.toStdString();
    ExpectQuarters(Picture);

    // Grey levels of the four colours.
    ASSERT_TRUE(LoadJpegToBitmap(Fixture(QStringLiteral("grayscale.jpg")), Picture, Why)) << Why.toStdString();
    ASSERT_EQ(Picture.size(), QSize(64, 48));
    // The expected greys are the usual luma weights applied to full colours: 0.299, 0.587 and
    // 0.114 of 255 give 76, 150 and 29, and red plus green gives 226.
    EXPECT_PRED3(NearBy, Picture.pixelColor(16, 12), QColor(76, 76, 76), 12);
    EXPECT_PRED3(NearBy, Picture.pixelColor(48, 12), QColor(150, 150, 150), 12);
    EXPECT_PRED3(NearBy, Picture.pixelColor(16, 36), QColor(29, 29, 29), 12);
    EXPECT_PRED3(NearBy, Picture.pixelColor(48, 36), QColor(226, 226, 226), 12);
}

TEST(LoadJpegToBitmap, TurnsEveryExifOrientationUpright)
{
    const QStringList Names = {"orientation-1.jpg", "orientation-2.jpg", "orientation-3.jpg",
                               "orientation-4.jpg", "orientation-5.jpg", "orientation-6.jpg",
                               "orientation-7.jpg", "orientation-8.jpg", "orientation-6-motorola.jpg"};
    for (const QString& Name : Names) {
        SCOPED_TRACE(Name.toStdString());
        QImage Picture;
        QString Why;
        ASSERT_TRUE(LoadJpegToBitmap(Fixture(Name), Picture, Why)) << Why.toStdString();
        ExpectQuarters(Picture);
    }
}

TEST(LoadJpegToBitmap, OrientationMovesEveryPixelWhereTheTagSays)
{
    // Stored 3 x 2 pixels, each its own colour; where upright pixel (u, v)
    // comes from in the stored picture, by the tag's definition.
    QImage Stored(3, 2, QImage::Format_RGB32);
    for (int Y = 0; Y < 2; ++Y)
        for (int X = 0; X < 3; ++X)
            Stored.setPixel(X, Y, qRgb(10 + X, 20 + Y, 0));
    // Maps an upright position to a stored one, where W and H are the upright size. For example,
    // with tag 6 the upright picture is 2 x 3 and (0,0) comes from stored (0, 1).
    const auto From = [](int O, int u, int v, int W, int H) -> QPoint {
        switch (O) {
        case 2: return {W - 1 - u, v};
        case 3: return {W - 1 - u, H - 1 - v};
        case 4: return {u, H - 1 - v};
        case 5: return {v, u};
        case 6: return {v, W - 1 - u};
        case 7: return {H - 1 - v, W - 1 - u};
        case 8: return {H - 1 - v, u};
        default: return {u, v};
        }
    };
    // 0 and 9 lie outside the tag's range, so they must leave the picture as it was (the default
    // case).
    for (int O = 0; O <= 9; ++O) {
        SCOPED_TRACE(O);
        const QImage Upright = ApplyExifOrientation(Stored, O);
        // Tags 5 to 8 swap width and height.
        const bool Turned = O >= 5 && O <= 8;
        ASSERT_EQ(Upright.size(), Turned ? QSize(2, 3) : QSize(3, 2));
        for (int v = 0; v < Upright.height(); ++v)
            for (int u = 0; u < Upright.width(); ++u)
                EXPECT_EQ(Upright.pixel(u, v), Stored.pixel(From(O, u, v, Upright.width(), Upright.height())))
                    << u << "," << v;
    }
}

TEST(LoadJpegToBitmap, APhotoSizedPictureOutlivesTheDecoderAndTurnsUpright)
{
    // Large enough for the decoder's own picture buffer.
    QImage Upright(1600, 1400, QImage::Format_RGB32);
    for (int Y = 0; Y < Upright.height(); ++Y)
        for (int X = 0; X < Upright.width(); ++X)
            Upright.setPixel(X, Y, qRgb(X * 255 / 1600, Y * 255 / 1400, 90));
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("photo-turned.jpg"));
    // The picture is stored turned by 270 degrees with tag 6, so the loader has to turn it back to
    // match Upright.
    ASSERT_TRUE(WriteTestJpeg(Path, Upright.transformed(QTransform().rotate(270)), TTestJpegKind::Baseline, 6));

    QImage Picture;
    QString Why;
    ASSERT_TRUE(LoadJpegToBitmap(Path, Picture, Why)) << Why.toStdString();
    ASSERT_EQ(Picture.size(), Upright.size());
    for (const QPoint P : {QPoint(5, 5), QPoint(1590, 8), QPoint(800, 700), QPoint(10, 1390), QPoint(1595, 1395)})
        EXPECT_PRED3(NearBy, Picture.pixelColor(P), Upright.pixelColor(P), 6) << P.x() << "," << P.y();

    // Stored upright, the decoder's buffer is the picture itself: copies and
    // changes must leave it sound after the decoder is gone.
    ASSERT_TRUE(WriteTestJpeg(Path, Upright, TTestJpegKind::Baseline, 1));
    ASSERT_TRUE(LoadJpegToBitmap(Path, Picture, Why)) << Why.toStdString();
    // Changing the copy must leave Picture unchanged. After Picture is released, the copy must
    // still read the right colours.
    QImage Copy = Picture;
    Copy.setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_NE(Picture.pixel(0, 0), Copy.pixel(0, 0));
    Picture = QImage();
    EXPECT_PRED3(NearBy, Copy.pixelColor(800, 700), Upright.pixelColor(800, 700), 6);
}

TEST(LoadJpegToBitmap, RefusesDamagedAndForeignFilesWithAReason)
{
    QTemporaryDir Dir;
    // Opening a named pipe for reading waits for a writer, so the time limit below shows it is
    // refused by its kind before any open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Dir.filePath(QStringLiteral("pipe.jpg"))).constData(), 0600), 0);
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("folder.jpg")));
    struct TCase { QString Path; QStringList Says; };
    // Every listed part must appear in the reason.
    const TCase Cases[] = {
        {Fixture(QStringLiteral("truncated.jpg")), {"truncated.jpg", "已经损坏"}},
        {Fixture(QStringLiteral("corrupt-data.jpg")), {"corrupt-data.jpg", "已经损坏"}},
        {Fixture(QStringLiteral("huge-header-20000x100.jpg")), {"huge-header-20000x100.jpg", "20000 × 100", "太大"}},
        {Fixture(QStringLiteral("huge-area-12000x9000.jpg")), {"12000 × 9000", "太大"}},
        {Fixture(QStringLiteral("not-a-jpeg.jpg")), {"not-a-jpeg.jpg", "不是 JPEG 图片"}},
        {Fixture(QStringLiteral("empty.jpg")), {"不是 JPEG 图片"}},
        {Dir.filePath(QStringLiteral("missing.jpg")), {"找不到文件"}},
        {Dir.filePath(QStringLiteral("pipe.jpg")), {"不是一个普通文件"}},
        {Dir.filePath(QStringLiteral("folder.jpg")), {"不是一个普通文件"}},
    };
    // A non-null 5 x 5 picture, so any change made on failure shows up in the comparison.
    const QImage Kept(5, 5, QImage::Format_RGB32);
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Path.toStdString());
        QImage Picture = Kept;
        QString Why;
        QElapsedTimer Clock;
        Clock.start();
        EXPECT_FALSE(LoadJpegToBitmap(C.Path, Picture, Why));
        EXPECT_LT(Clock.elapsed(), 2000); // refused from the header or the file's kind, never by waiting
        EXPECT_EQ(Picture, Kept);
        for (const QString& Part : C.Says)
            EXPECT_TRUE(Why.contains(Part)) << Why.toStdString();
    }
}

TEST(LoadJpegToBitmap, StopsAProgressiveFileWithAbsurdlyManyScans)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("progressive-many-scans.jpg"));
    QImage Detail(256, 256, QImage::Format_RGB32);
    for (int Y = 0; Y < 256; ++Y)
        for (int X = 0; X < 256; ++X)
            Detail.setPixel(X, Y, qRgb((X * 7 + Y) & 255, (X ^ Y) & 255, (X * Y) & 255));
    ASSERT_TRUE(WriteTestJpeg(Path, Detail, TTestJpegKind::ManyScans));
    // Above 2000 scans, so the decoder's scan limit must come into play.
    ASSERT_GT(ManyScansCount(), 2000);

    QImage Picture;
    QString Why;
    QElapsedTimer Clock;
    Clock.start();
    EXPECT_FALSE(LoadJpegToBitmap(Path, Picture, Why));
    EXPECT_LT(Clock.elapsed(), 2000);
    EXPECT_TRUE(Why.contains(QStringLiteral("扫描次数太多"))) << Why.toStdString();
    // The output started null and must still be null.
    EXPECT_TRUE(Picture.isNull());
}

TEST(LoadJpegToBitmap, FollowsALinkTheUserPicked)
{
    QTemporaryDir Dir;
    const QString Link = Dir.filePath(QStringLiteral("link.jpg"));
    // Unlike the pipe and the folder, a link to a regular file is loaded like the file itself.
    ASSERT_TRUE(QFile::link(Fixture(QStringLiteral("baseline.jpg")), Link));
    QImage Picture;
    QString Why;
    ASSERT_TRUE(LoadJpegToBitmap(Link, Picture, Why)) << Why.toStdString();
    ExpectQuarters(Picture);
}

} // namespace
