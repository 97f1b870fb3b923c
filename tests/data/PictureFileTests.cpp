// The library's picture reader: BMP only, from regular files inside their
// folder, the same picture for the same bytes, and refusals before decoding.
#include "BmpBuilder.h"
#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"
#include "data/KLOPictureFile.h"
#include "platform/core/Guid.h"
#include "support/QtPrint.h"
#include "support/TempLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The expected grids are written in these five colours; R, G and B are also the palettes given to
// Rle8 and several palette cases, so indexes 0, 1 and 2 read back as R, G and B.
const QRgb R = qRgb(220, 0, 0);
const QRgb G = qRgb(0, 200, 0);
const QRgb B = qRgb(0, 0, 210);
const QRgb W = qRgb(255, 255, 255); // what a damaged file does not describe
const QRgb K = qRgb(0, 0, 0);       // an index past the palette

// The picture as rows of colours, top row first.
QList<QList<QRgb>> Grid(const QImage& Image)
{
    // Comparing grids rather than images makes a failure print the differing colours row by row;
    // QImage::pixel gives each as an ARGB value, so alpha counts too.
    QList<QList<QRgb>> Rows;
    for (int Y = 0; Y < Image.height(); ++Y) {
        QList<QRgb> Row;
        for (int X = 0; X < Image.width(); ++X)
            Row.append(Image.pixel(X, Y));
        Rows.append(Row);
    }
    return Rows;
}

// Memory that the last picture used is filled with noise, so that pixels a
// decoder forgot to write differ from one decode to the next.
void StirTheHeap(int Seed)
{
    // Eight images of widths 64 to 71 are filled and freed when the list goes out of scope; with
    // Seed 1 the first is qRgb(37, 11, 255), so freed blocks the next decode may reuse hold a
    // colour no case expects.
    QList<QImage> Noise;
    for (int I = 0; I < 8; ++I) {
        QImage N(64 + I, 64, QImage::Format_RGB32);
        N.fill(qRgb(Seed * 37 + I, Seed * 11, 255 - I));
        Noise.append(N);
    }
}

QImage Pattern(QSize Size)
{
    // Every pixel depends on its position, so a flipped, shifted or swapped row fails the
    // comparison; X 2, Y 1 gives qRgb(14, 13, 2), and the modulo keeps each channel within 0 to
    // 255.
    QImage Image(Size, QImage::Format_RGB32);
    for (int Y = 0; Y < Size.height(); ++Y)
        for (int X = 0; X < Size.width(); ++X)
            Image.setPixel(X, Y, qRgb(X * 7 % 256, Y * 13 % 256, (X * Y) % 256));
    return Image;
}

// An RLE8 picture with the palette R, G, B.
TBmp Rle8(int Width, int Height, const QByteArray& Stream)
{
    // Indexes 0 to 2 in the stream give R, G and B; any higher index lies past the palette and is
    // expected as K.
    return TBmp::Rle(Width, Height, 8, {R, G, B}, Stream);
}

} // namespace

TEST(PictureFile, WhatTheStoreWritesReadsBackExactly)
{
    // While Lib lives, the library paths point into its temporary folder, so GetResourceImagesDir
    // below names a folder inside it.
    TTempLibrary Lib;
    // Converting to Indexed8 may change colours; the check compares with this converted image, not
    // the pattern, so only the store's round trip is tested.
    QImage Indexed = Pattern(QSize(37, 23)).convertToFormat(QImage::Format_Indexed8);
    const struct {
        const char* What;
        QImage Picture;
    } Cases[] = {
        {"24-bit", Pattern(QSize(37, 23))},
        {"opaque with alpha channel", Pattern(QSize(5, 9)).convertToFormat(QImage::Format_ARGB32)},
        {"palette", Indexed},
        {"grey", Pattern(QSize(8, 8)).convertToFormat(QImage::Format_Grayscale8)},
        {"black and white", Pattern(QSize(13, 3)).convertToFormat(QImage::Format_Mono)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        QString FileName, Error;
        // The store chooses the file name and reports it in FileName, which is then read back with
        // ReadLibraryPicture from the resource images folder.
        ASSERT_TRUE(GetResourceObject()->AddResourceImage("{R}", NewGuidText(), "t", &C.Picture, FileName,
                                                          Error))
            << Error.toStdString();
        QImage Read;
        QString Why;
        ASSERT_TRUE(ReadLibraryPicture(GetResourceImagesDir(), FileName, Read, Why)) << Why.toStdString();
        // Each kind, the mono and alpha ones included, comes back as RGB32; the alpha case is
        // fully opaque, so dropping the channel loses nothing.
        EXPECT_EQ(Read.format(), QImage::Format_RGB32);
        EXPECT_EQ(Read, C.Picture.convertToFormat(QImage::Format_RGB32));
    }
}

TEST(PictureFile, DecodesEveryHeaderDepthAndCompressionAsQtDoes)
{
    // Well-formed files of every kind, checked against Qt's own BMP reader.
    const QList<QRgb> Four = {R, G, B, qRgb(10, 20, 30)};
    TBmp Core24 = TBmp::Of(2, 2, 24, TBmp::Row({0, 0, 255, 0, 255, 0}) + TBmp::Row({255, 0, 0, 9, 8, 7}));
    // An InfoSize of 12 selects the old core header with its own field and palette layout; Core8
    // below does the same for a palette picture.
    Core24.InfoSize = 12;
    QList<QRgb> Grey(256, qRgb(1, 2, 3));
    Grey[0] = R;
    Grey[200] = B;
    TBmp Core8 = TBmp::Of(2, 2, 8, TBmp::Row({0, 200}) + TBmp::Row({200, 5}), Grey);
    Core8.InfoSize = 12;
    // A negative height stores rows top first, so with Core24's bytes this picture is Core24
    // flipped, as Qt's reader confirms.
    TBmp TopDown24 = TBmp::Of(2, -2, 24, Core24.Pixels);
    const TBmp Rgb32 = TBmp::Of(2, 1, 32, TBmp::Raw({1, 2, 3, 0, 200, 100, 50, 0}));
    TBmp V4Fields = Rgb32;
    V4Fields.InfoSize = 108;
    V4Fields.Compression = 3;
    V4Fields.Masks = {0x0000FF00, 0x00FF0000, 0xFF000000, 0};
    TBmp InfoFields = V4Fields;
    // With a 40-byte header only three colour masks follow it, so the alpha mask is dropped.
    InfoFields.InfoSize = 40;
    InfoFields.Masks.removeLast();
    TBmp V5Eight = TBmp::Of(3, 2, 8, TBmp::Row({0, 1, 2}) + TBmp::Row({3, 2, 1}), Four);
    V5Eight.InfoSize = 124;

    const struct {
        const char* What;
        TBmp Bmp;
    } Cases[] = {
        {"core 24-bit", Core24},
        {"core 8-bit", Core8},
        {"1-bit", TBmp::Of(10, 2, 1, TBmp::Row({0b10110000, 0b01000000}) + TBmp::Row({0b01001111, 0b11000000}), {R, G})},
        {"4-bit", TBmp::Of(5, 1, 4, TBmp::Row({0x01, 0x23, 0x10}), Four)},
        {"8-bit", TBmp::Of(3, 2, 8, TBmp::Row({0, 1, 2}) + TBmp::Row({3, 2, 1}), Four)},
        {"top-down 24-bit", TopDown24},
        {"32-bit", Rgb32},
        {"V4 bit fields", V4Fields},
        {"bit fields after the header", InfoFields},
        {"V5 8-bit", V5Eight},
        // Every pixel given: runs, absolute runs and the end of the picture.
        {"RLE8", Rle8(4, 2, TBmp::Raw({2, 0, 2, 1, 0, 0, 0, 4, 2, 1, 0, 2, 0, 1}))},
        {"RLE4", TBmp::Rle(5, 2, 4, {R, G, B}, TBmp::Raw({5, 0x12, 0, 0, 0, 5, 0x21, 0x02, 0x10, 0, 0, 1}))},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        const QByteArray Bytes = C.Bmp.Bytes();
        // Qt's image is converted to RGB32 before comparing, since its own format may differ while
        // DecodeBmp gives RGB32 for every case here.
        const QImage Qt = QImage::fromData(Bytes, "BMP");
        ASSERT_FALSE(Qt.isNull()) << "the case itself must be a valid file";
        QImage Ours;
        QString Why;
        ASSERT_TRUE(DecodeBmp(Bytes, Ours, Why)) << Why.toStdString();
        EXPECT_EQ(Ours.format(), QImage::Format_RGB32);
        EXPECT_EQ(Grid(Ours), Grid(Qt.convertToFormat(QImage::Format_RGB32)));
    }
}

TEST(PictureFile, BitFieldsReachTheFullRangeAndKeepARealAlphaChannel)
{
    // The last pixel 0x0821 holds 1 in each 5-6-5 field; stretched to the full range that is
    // 255/31, about 8, for red and blue and 255/63, about 4, for green, while 0xFFFF gives 255 in
    // every channel.
    TBmp Rgb565 = TBmp::Of(4, 1, 16, TBmp::Raw({0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07, 0x21, 0x08}));
    Rgb565.Compression = 3;
    Rgb565.Masks = {0xF800, 0x07E0, 0x001F};
    // The 16-bit layout without masks is 5-5-5.
    const TBmp Rgb555 = TBmp::Of(4, 1, 16, TBmp::Raw({0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00}));
    // With a real alpha mask the channel is kept and the picture comes out ARGB32, the first pixel
    // with alpha 0x80.
    TBmp Alpha = TBmp::Of(2, 1, 32, TBmp::Raw({30, 20, 10, 0x80, 3, 2, 1, 0xFF}));
    Alpha.InfoSize = 124;
    Alpha.Compression = 3;
    Alpha.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    TBmp EmptyAlpha = Alpha; // many writers leave the channel at 0: opaque then
    EmptyAlpha.Pixels = TBmp::Raw({30, 20, 10, 0, 3, 2, 1, 0});

    const struct {
        const char* What;
        TBmp Bmp;
        QImage::Format Format;
        QList<QRgb> Pixels;
    } Cases[] = {
        {"5-6-5", Rgb565, QImage::Format_RGB32, {W, qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(8, 4, 8)}},
        {"5-5-5", Rgb555, QImage::Format_RGB32, {W, qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}},
        {"alpha", Alpha, QImage::Format_ARGB32, {qRgba(10, 20, 30, 0x80), qRgba(1, 2, 3, 0xFF)}},
        {"empty alpha", EmptyAlpha, QImage::Format_RGB32, {qRgb(10, 20, 30), qRgb(1, 2, 3)}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        QImage Picture;
        QString Why;
        ASSERT_TRUE(DecodeBmp(C.Bmp.Bytes(), Picture, Why)) << Why.toStdString();
        EXPECT_EQ(Picture.format(), C.Format);
        EXPECT_EQ(Grid(Picture), QList<QList<QRgb>>{C.Pixels});
    }
}

TEST(PictureFile, RefusesWhatItCannotDecodeSafelyBeforeDecoding)
{
    // Other formats under a BMP name.
    const struct {
        const char* Name;
        QByteArray Bytes;
        const char* Why;
    } Files[] = {
        {"jpeg-named.bmp", QByteArray::fromHex("FFD8FFE000104A464946"), "不是BMP格式"},
        {"png-named.bmp", QByteArray::fromHex("89504E470D0A1A0A0000"), "不是BMP格式"},
        {"gif-named.bmp", QByteArray("GIF89a\x01\x00\x01\x00", 10), "不是BMP格式"},
        {"empty.bmp", QByteArray(), "不是BMP格式"},
        {"just-the-magic.bmp", QByteArray("BM"), "文件头不完整"},
    };
    // A valid 1 x 1 picture, damaged in one field.
    const struct {
        const char* Name;
        std::function<void(TBmp&)> Damage;
        const char* Why;
    } Damaged[] = {
        {"too-wide.bmp", [](TBmp& B) { B.Width = 16385; }, "图片太大"},
        {"too-tall.bmp", [](TBmp& B) { B.Height = -16385; }, "图片太大"},
        {"too-many-pixels.bmp", [](TBmp& B) { B.Width = 10001, B.Height = 10000; }, "图片太大"},
        {"more-than-the-file-holds.bmp", [](TBmp& B) { B.Width = 1000, B.Height = 1000; }, "图片数据不完整"},
        {"rle-without-data.bmp", [](TBmp& B) { B = Rle8(2, 2, QByteArray()); }, "图片数据不完整"},
        {"short-v4-header.bmp", [](TBmp& B) { B.InfoSize = 108, B.CutAt = 14 + 60; }, "文件头不完整"},
        {"short-v5-header.bmp", [](TBmp& B) { B.InfoSize = 124, B.CutAt = 14 + 100; }, "文件头不完整"},
        {"unknown-header-size.bmp", [](TBmp& B) { B.InfoSize = 64; }, "不支持这种BMP文件头"},
        {"jpeg-inside.bmp", [](TBmp& B) { B.Compression = 4; }, "JPEG或PNG"},
        {"png-inside.bmp", [](TBmp& B) { B.Compression = 5; }, "JPEG或PNG"},
        {"unknown-compression.bmp", [](TBmp& B) { B.Compression = 9; }, "压缩方式"},
        {"2-bit.bmp", [](TBmp& B) { B.BitCount = 2; }, "颜色格式"},
        {"rle8-at-24-bit.bmp", [](TBmp& B) { B.Compression = 1; }, "颜色格式"},
        {"top-down-rle8.bmp", [](TBmp& B) { B = Rle8(2, -2, TBmp::Raw({2, 0, 0, 1})); }, "已损坏"},
        {"no-planes.bmp", [](TBmp& B) { B.Planes = 0; }, "已损坏"},
        {"pixels-inside-the-header.bmp", [](TBmp& B) { B.PixelOffset = 20; }, "已损坏"},
        {"mask-with-a-gap.bmp", [](TBmp& B) { B.BitCount = 16, B.Compression = 3, B.Masks = {0xF0F0, 0x0F00, 0xF}; },
         "已损坏"},
    };
    // Both tables become one list of name, bytes and expected message; each damaged case starts
    // from a valid 1 by 1, 24-bit picture with one field changed.
    QList<std::tuple<const char*, QByteArray, const char*>> Cases;
    for (const auto& F : Files)
        Cases.append({F.Name, F.Bytes, F.Why});
    for (const auto& D : Damaged) {
        // too-many-pixels keeps each side below the 16385 of too-wide and too-tall, so its pixel
        // count alone refuses it; more-than-the-file-holds asks for 1000 by 1000 pixels with one
        // row of data and is refused, while a file short only by its last row's padding decodes in
        // the next test.
        TBmp Bmp = TBmp::Of(1, 1, 24, TBmp::Row({1, 2, 3}));
        D.Damage(Bmp);
        Cases.append({D.Name, Bmp.Bytes(), D.Why});
    }
    for (const auto& [Name, Bytes, Expected] : Cases) {
        SCOPED_TRACE(Name);
        // The output starts as a 4 by 4 image so that a null result proves a refusal clears it.
        QImage Picture(4, 4, QImage::Format_RGB32);
        QString Why;
        EXPECT_FALSE(DecodeBmp(Bytes, Picture, Why));
        EXPECT_TRUE(Picture.isNull());
        EXPECT_TRUE(Why.contains(QString::fromUtf8(Expected))) << Why.toStdString();
    }
}

TEST(PictureFile, DamagedFilesGiveTheSamePictureEveryTime)
{
    // Pixel indexes 2 and 255 lie past the two-entry palette and read as K.
    const TBmp ShortPalette = TBmp::Of(4, 1, 8, TBmp::Row({0, 1, 2, 255}), {R, G});
    TBmp PaletteCutByPixels = ShortPalette; // claims 256 entries, room for 2
    // With ClrUsed 0 an 8-bit header implies 256 entries, but the pixel data starts after two, so
    // only those two are used and the result matches the short palette.
    PaletteCutByPixels.ClrUsed = 0;
    // The top row, stored last in this bottom-up file, lacks its padding bytes; the decode still
    // succeeds with G over R.
    const TBmp NoLastPadding = TBmp::Of(1, 2, 24, TBmp::Row({0, 0, 220}) + TBmp::Raw({0, 200, 0}));

    const struct {
        const char* Name;
        QByteArray Bytes;
        QList<QList<QRgb>> Expected; // top row first
    } Cases[] = {
        {"short-palette.bmp", ShortPalette.Bytes(), {{R, G, K, K}}},
        {"palette-cut-by-pixel-data.bmp", PaletteCutByPixels.Bytes(), {{R, G, K, K}}},
        // Stops after two pixels of its second row.
        {"truncated-rle8.bmp", Rle8(4, 3, TBmp::Raw({4, 0, 0, 0, 2, 1})).Bytes(),
         {{W, W, W, W}, {G, G, W, W}, {R, R, R, R}}},
        {"truncated-absolute-run.bmp", Rle8(4, 1, TBmp::Raw({0, 5, 2, 1})).Bytes(), {{B, G, W, W}}},
        {"rle8-run-past-the-row.bmp", Rle8(4, 2, TBmp::Raw({200, 2, 0, 0, 1, 0, 0, 1})).Bytes(),
         {{R, W, W, W}, {B, B, B, B}}},
        {"rle8-move-past-the-picture.bmp", Rle8(3, 2, TBmp::Raw({1, 0, 0, 2, 1, 5, 3, 1})).Bytes(),
         {{W, W, W}, {R, W, W}}},
        {"rle8-index-past-the-palette.bmp", Rle8(2, 1, TBmp::Raw({2, 7, 0, 1})).Bytes(), {{K, K}}},
        {"rle4-odd-absolute-run.bmp", TBmp::Rle(5, 1, 4, {R, G, B}, TBmp::Raw({0, 3, 0x12, 0x00, 2, 0x01, 0, 1})).Bytes(),
         {{G, B, R, R, G}}},
        {"last-row-without-padding.bmp", NoLastPadding.Bytes(), {{G}, {R}}},
    };
    // In truncated-rle8 the stream draws four R on the bottom row, ends that line, draws two G and
    // stops, so the rest stays W; rle8-run-past-the-row asks for 200 B and gets only the row's
    // four.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // rle4-odd-absolute-run reads three nibbles 1, 2, 0 as G, B, R, skips the byte that keeps
        // the run word-aligned, then a run of two from 0x01 alternates R and G.
        QImage First, Second;
        QString Why;
        ASSERT_TRUE(DecodeBmp(C.Bytes, First, Why)) << Why.toStdString();
        // Decoding twice with the heap stirred in between breaks the equality if any pixel is left
        // unwritten; the grid then checks the exact colours.
        StirTheHeap(1);
        ASSERT_TRUE(DecodeBmp(C.Bytes, Second, Why)) << Why.toStdString();
        EXPECT_EQ(First, Second);
        EXPECT_EQ(Grid(First), C.Expected);
    }
}

namespace {

// A picture folder with a neighbour outside it and the hostile files of a
// library: a pipe, a link out of the folder, a folder, a slow JPEG named .Bmp.
class PictureFileReading : public ::testing::Test
{
protected:
    // Any failed step stops SetUp; Folder ends with a slash so names are appended directly.
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        ASSERT_TRUE(QDir(Root.path()).mkpath(QStringLiteral("pictures/sub")));
        Folder = Root.filePath(QStringLiteral("pictures")) + QLatin1Char('/');
        ASSERT_TRUE(Pattern(QSize(3, 2)).save(Folder + QStringLiteral("plain.bmp"), "BMP"));
        ASSERT_TRUE(Pattern(QSize(5, 5)).save(Root.filePath(QStringLiteral("outside.bmp")), "BMP"));
        // This file exists so that a name turned lossily into "?.bmp" would find a real picture;
        // the lone-surrogate case expects a refusal instead.
        ASSERT_TRUE(Pattern(QSize(1, 1)).save(Folder + QStringLiteral("?.bmp"), "BMP"));
        ASSERT_EQ(::mkfifo(Native(QStringLiteral("fifo")), 0600), 0);
        // The link target is relative to the pictures folder, so it resolves to the outside
        // picture one level up.
        ASSERT_EQ(::symlink("../outside.bmp", Native(QStringLiteral("symlink-out-of-folder.bmp"))), 0);
        ASSERT_EQ(::symlink("plain.bmp", Native(QStringLiteral("symlink-in-folder.bmp"))), 0);
        // The name ends in an uppercase .Bmp, so only the content, not the name, tells the reader
        // it is not a BMP.
        ASSERT_TRUE(QFile::copy(QStringLiteral(KLO_FIXTURES_DIR "/progressive-2816-scans.jpg"),
                                Folder + QStringLiteral("progressive-2816-scans.Bmp")));
    }

    // Local byte-string path for the POSIX calls above.
    QByteArray Native(const QString& Name) const { return QFile::encodeName(Folder + Name); }

    QTemporaryDir Root;
    QString Folder;
};

} // namespace

TEST_F(PictureFileReading, OnlyRegularFilesInsideTheFolderAreShown)
{
    // An empty Size marks a case that must be refused; an accepted case must return a picture of
    // exactly that size.
    const struct {
        QString Name;
        QSize Size; // empty: refused
        const char* Why;
    } Cases[] = {
        {"plain.bmp", {3, 2}, ""},
        {"symlink-in-folder.bmp", {3, 2}, ""},
        {"symlink-out-of-folder.bmp", {}, "文件夹以外"},
        {"fifo", {}, "不是一个普通文件"}, // must not block
        {"sub", {}, "不是一个普通文件"},
        {"missing.bmp", {}, "找不到"},
        {"../outside.bmp", {}, "无效"},
        // Written as "?.bmp" by a careless store, it would show that file.
        {QString(QChar(0xD800)) + QStringLiteral(".bmp"), {}, "无效"},
        {"progressive-2816-scans.Bmp", {}, "不是BMP格式"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name.toStdString());
        QImage Picture;
        QString Why;
        const bool Read = ReadLibraryPicture(Folder, C.Name, Picture, Why);
        EXPECT_EQ(Read, !C.Size.isEmpty()) << Why.toStdString();
        EXPECT_EQ(Picture.isNull() ? QSize() : Picture.size(), C.Size);
        EXPECT_TRUE(Why.contains(QString::fromUtf8(C.Why))) << Why.toStdString();
    }
}

TEST_F(PictureFileReading, SlowJpegNamedBmpIsRefusedBeforeAnyDecoding)
{
    // The fixture really is the hostile file: thousands of scans.
    QFile Fixture(Folder + QStringLiteral("progressive-2816-scans.Bmp"));
    ASSERT_TRUE(Fixture.open(QIODevice::ReadOnly));
    const QByteArray Jpeg = Fixture.readAll();
    ASSERT_TRUE(Jpeg.startsWith("\xFF\xD8"));
    // 0xFFDA starts a JPEG scan, so at least 2816 of them confirm the file is the many-scan case
    // its name gives.
    EXPECT_GE(Jpeg.count(QByteArray("\xFF\xDA", 2)), 2816);

    QElapsedTimer Clock;
    // The clock covers both reads, so each must finish well inside the bound.
    Clock.start();
    // Both link policies give the same refusal, since the file is a regular file inside the folder
    // and is refused for its content.
    for (const TLinkPolicy Links : {TLinkPolicy::LinksWithinFolder, TLinkPolicy::AnyLink}) {
        QImage Picture;
        QString Why;
        EXPECT_FALSE(ReadBmpFile(Fixture.fileName(), Links, Picture, Why));
        EXPECT_EQ(Why, QStringLiteral("图片文件“progressive-2816-scans.Bmp”无法显示：它不是BMP格式的图片。"));
    }
    // Qt's content-guessing reader takes about a second per read of this file.
    EXPECT_LT(Clock.elapsed(), 250) << "read as BMP only, nothing is decoded";
}

TEST_F(PictureFileReading, FileAndBytesGiveTheSamePicture)
{
    // The file reader reads only what the picture can use; the picture is
    // the one its bytes give, with anything after them ignored.
    TBmp Rle = Rle8(3, 2, TBmp::Raw({3, 1, 0, 0, 1, 2, 0, 1}));
    // 4096 bytes of 0x03 follow the picture; the stream draws three G on the bottom row, ends the
    // line, draws one B and ends the picture, so the tail never reaches the grid.
    QByteArray Bytes = Rle.Bytes() + QByteArray(4096, '\x03');
    QFile File(Folder + QStringLiteral("long-tail.bmp"));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size());
    File.close();
    QImage FromFile, FromBytes;
    QString Why;
    ASSERT_TRUE(ReadLibraryPicture(Folder, QStringLiteral("long-tail.bmp"), FromFile, Why)) << Why.toStdString();
    ASSERT_TRUE(DecodeBmp(Bytes, FromBytes, Why)) << Why.toStdString();
    // Equal images show that reading only part of the file loses nothing the picture uses.
    EXPECT_EQ(FromFile, FromBytes);
    EXPECT_EQ(Grid(FromFile), (QList<QList<QRgb>>{{B, W, W}, {G, G, G}}));
}
