// Where pictures come from: the search address, the capture rectangle, the
// open dialog's filter, reading picked and dropped files.
#include "management/JpegLoader.h"
#include "management/PictureImport.h"
#include "management/ResourceImagesViewer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <sys/stat.h>

namespace {

// The fixtures folder comes from a build definition; the trailing slash lets a bare file name be
// appended directly.
const QString kFixtures = QStringLiteral(KLO_PICTURE_FIXTURES_DIR "/");

// The four quarters of the JPEG fixtures, upright: red, green / blue, yellow.
void ExpectUprightQuarters(const QImage& Picture)
{
    // Every JPEG fixture is 64 x 48 once upright. A wrong size stops here, before any pixel is
    // sampled out of range; the ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(Picture.size(), QSize(64, 48));
    // Each channel may stray by 40, because JPEG decoding blurs and shifts colours. The sampled
    // point goes into the failure text so the failing quarter can be found.
    const auto Near = [&](QPoint At, QColor Want) {
        const QColor Got = Picture.pixelColor(At);
        EXPECT_NEAR(Got.red(), Want.red(), 40) << At.x() << "," << At.y();
        EXPECT_NEAR(Got.green(), Want.green(), 40) << At.x() << "," << At.y();
        EXPECT_NEAR(Got.blue(), Want.blue(), 40) << At.x() << "," << At.y();
    };
    // The points sit one eighth in from the edges (64 / 8 = 8, 48 / 8 = 6), well inside each
    // quarter and away from the centre lines, where JPEG blending mixes neighbouring colours.
    Near({8, 6}, Qt::red);
    Near({56, 6}, Qt::green);
    Near({8, 42}, Qt::blue);
    Near({56, 42}, Qt::yellow);
}

// Each test gets its own temporary directory, and it is removed with the fixture, so names can
// repeat across tests without clashing.
class TPictureFiles : public ::testing::Test
{
protected:
    QTemporaryDir Dir;

    QString Path(const QString& Name) const { return Dir.filePath(Name); }
    // QFile::copy never overwrites an existing file, so any earlier file of that name is removed
    // first. A failed copy is only a non-fatal failure, and the path is still returned.
    QString Copy(const QString& Fixture, const QString& Name) const
    {
        QFile::remove(Path(Name));
        EXPECT_TRUE(QFile::copy(kFixtures + Fixture, Path(Name))) << Fixture.toStdString();
        return Path(Name);
    }
    // A failed open or a short write is recorded as a non-fatal failure. The path is returned
    // either way, so the case still runs and shows what the loader does.
    QString Write(const QString& Name, const QByteArray& Bytes) const
    {
        QFile File(Path(Name));
        EXPECT_TRUE(File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size());
        return Path(Name);
    }
    // A solid, known colour lets later checks compare pixels exactly, which holds for the lossless
    // formats the tests pass (BMP, PNG).
    QString WritePicture(const QString& Name, QSize Size, const char* Format) const
    {
        QImage Picture(Size, QImage::Format_RGB32);
        Picture.fill(QColor(10, 200, 30));
        EXPECT_TRUE(Picture.save(Path(Name), Format));
        return Path(Name);
    }
};

} // namespace

// The search word must reach the query's last item, "word", percent-encoded exactly as given,
// while the fixed part before it never changes.
TEST(PictureSearch, TheWordReachesTheServerAsTyped)
{
    // The prefix already holds three query items, so with "word" there are always four (checked
    // below), even when the word is empty.
    const QString Fixed = QStringLiteral("https://image.baidu.com/i?ct=503316480&z=&tn=baiduimagedetail&word=");
    struct TCase { QString Text; QByteArray Encoded; };
    // A space becomes %20, not +. The characters & = # % + are escaped so they stay inside the
    // word and cannot start a new item. A literal "%E7" comes out as %25E7, so typed text is never
    // taken for an encoding.
    const TCase Cases[] = {
        {QStringLiteral("猫"), "%E7%8C%AB"},
        {QString(), ""},
        {QStringLiteral("小 猫"), "%E5%B0%8F%20%E7%8C%AB"},
        {QStringLiteral("a&b=c"), "a%26b%3Dc"},
        {QStringLiteral("#1 100%"), "%231%20100%25"},
        {QStringLiteral("C++"), "C%2B%2B"},
        {QStringLiteral("%E7"), "%25E7"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text.toStdString());
        const QUrl Address = ImageSearchAddress(C.Text);
        // Compared as std::string so a mismatch prints both addresses in full.
        EXPECT_EQ(Address.toEncoded().toStdString(), QByteArray(Fixed.toLatin1() + C.Encoded).toStdString());
        const QUrlQuery Query(Address);
        // Decoding gives back the typed text, the empty word included.
        EXPECT_EQ(Query.queryItemValue(QStringLiteral("word"), QUrl::FullyDecoded), C.Text);
        EXPECT_EQ(Query.queryItems().size(), 4);
    }
}

// An override replaces everything before the query, but the query is still built the same way.
// Setting an empty QUrl brings the default host back.
TEST(PictureSearch, TestsPointItAtALocalPage)
{
    const QUrl Page = QUrl::fromLocalFile(QStringLiteral("/tmp/search page.html"));
    SetImageSearchOverride(Page);
    const QUrl Address = ImageSearchAddress(QStringLiteral("猫"));
    // Reset at once, before the checks, so later tests never see the local page.
    SetImageSearchOverride(QUrl());
    EXPECT_EQ(Address.adjusted(QUrl::RemoveQuery), Page);
    EXPECT_EQ(QUrlQuery(Address).queryItemValue(QStringLiteral("word"), QUrl::FullyDecoded), QStringLiteral("猫"));
    EXPECT_EQ(ImageSearchAddress(QString()).host(), QStringLiteral("image.baidu.com"));
}

// CaptureRect takes 30 off each side from the origin. For example, 800 x 600 gives 770 x 570 and
// 31 x 40 gives 1 x 10. A side of 30 or less leaves an empty rectangle.
TEST(PictureSearch, CaptureLeavesOutThirtyPixelsRightAndBelow)
{
    EXPECT_EQ(CaptureRect(QSize(800, 600)), QRect(0, 0, 770, 570));
    EXPECT_EQ(CaptureRect(QSize(31, 40)), QRect(0, 0, 1, 10));
    EXPECT_TRUE(CaptureRect(QSize(30, 600)).isEmpty());
    EXPECT_TRUE(CaptureRect(QSize(600, 12)).isEmpty());
}

// Each "Description|patterns" pair turns into Qt's "Description (patterns)", pairs are joined with
// ";;", and "; " between patterns becomes a space. So "Pictures|*.png; *.gif" becomes "Pictures
// (*.png *.gif)".
TEST(PictureOpenDialog, TheFilterInQtsForm)
{
    EXPECT_EQ(QtFileFilter(kOpenPictureFilter),
              QStringLiteral("Bmp File and Jpg File (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;"
                             "JPEG Image File (*.jpeg);;Bitmaps (*.bmp)"));
    EXPECT_EQ(QtFileFilter(QStringLiteral("Pictures|*.png; *.gif")), QStringLiteral("Pictures (*.png *.gif)"));
}

// Each side is divided by three, truncated, then doubled. So 1024 gives 341 and then 682, and 768
// gives 256 and then 512. The 767 case tells this apart from truncating two thirds at once: 767 /
// 3 = 255, doubled to 510, where 767 * 2 / 3 would give 511.
TEST(PictureViewerSize, TwoThirdsOfTheScreenEachThirdTruncated)
{
    EXPECT_EQ(ViewerWindowSize(QSize(1024, 768)), QSize(682, 512));
    EXPECT_EQ(ViewerWindowSize(QSize(1280, 1024)), QSize(852, 682));
    EXPECT_EQ(ViewerWindowSize(QSize(1366, 767)), QSize(910, 510));
}

// The extension alone picks the decoder, in any letter case: .bmp files go to the bitmap reader
// and every other name to the JPEG decoder, whatever the bytes are.
TEST_F(TPictureFiles, APickedFileIsABitmapByItsExtensionInAnyCaseOtherwiseAJpeg)
{
    ASSERT_TRUE(Dir.isValid());
    const QString Bmp = WritePicture(QStringLiteral("source.bmp"), QSize(20, 10), "BMP");
    // These copies are not checked. If one fails, the cases below for that name fail instead.
    QFile::copy(Bmp, Path(QStringLiteral("b.BMP")));
    QFile::copy(Bmp, Path(QStringLiteral("c.BmP")));
    QFile::copy(Bmp, Path(QStringLiteral("bitmap.jpg")));
    Copy(QStringLiteral("baseline.jpg"), QStringLiteral("d.jpg"));
    Copy(QStringLiteral("baseline.jpg"), QStringLiteral("e.JPEG"));
    Copy(QStringLiteral("baseline.jpg"), QStringLiteral("f.Jpg"));
    Copy(QStringLiteral("baseline.jpg"), QStringLiteral("photo.bmp"));
    // This fixture is stored rotated and carries an orientation tag that the loader must apply.
    Copy(QStringLiteral("orientation-6.jpg"), QStringLiteral("phone.jpg"));

    struct TCase { QString Name; bool Bitmap; bool Loads; QSize Size; };
    const TCase Cases[] = {
        {QStringLiteral("source.bmp"), true, true, {20, 10}},
        {QStringLiteral("b.BMP"), true, true, {20, 10}},
        {QStringLiteral("c.BmP"), true, true, {20, 10}},
        {QStringLiteral("d.jpg"), false, true, {64, 48}},
        {QStringLiteral("e.JPEG"), false, true, {64, 48}},
        {QStringLiteral("f.Jpg"), false, true, {64, 48}},
        {QStringLiteral("phone.jpg"), false, true, {64, 48}}, // stored 48 x 64, turned upright
        // The name decides: a bitmap named .jpg goes to the JPEG decoder and back.
        {QStringLiteral("bitmap.jpg"), false, false, {0, 0}},
        {QStringLiteral("photo.bmp"), true, false, {0, 0}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name.toStdString());
        EXPECT_EQ(IsBitmapFileName(Path(C.Name)), C.Bitmap);
        QImage Picture;
        QString Why;
        // Why is printed when the result differs, so an unexpected refusal shows its reason.
        EXPECT_EQ(LoadLocalPicture(Path(C.Name), Picture, Why), C.Loads) << Why.toStdString();
        EXPECT_EQ(Picture.size(), C.Size);
        // Why is empty exactly when the load succeeds, so a success never leaves a stale message
        // behind.
        EXPECT_EQ(Why.isEmpty(), C.Loads);
        if (!C.Loads) {
            EXPECT_TRUE(Why.contains(C.Name)) << Why.toStdString(); // the parent learns which file
        }
    }
    // The size check above cannot tell a turn from a mirror; the colour quarters can.
    QImage Phone;
    QString Why;
    ASSERT_TRUE(LoadLocalPicture(Path(QStringLiteral("phone.jpg")), Phone, Why));
    ExpectUprightQuarters(Phone);
}

TEST_F(TPictureFiles, DamagedPickedFilesAreRefusedAndThePictureKept)
{
    ASSERT_TRUE(Dir.isValid());
    // A bitmap header promising 64 x 48 pixels that never come.
    QByteArray HeaderOnly;
    {
        QImage Picture(64, 48, QImage::Format_RGB32);
        Picture.fill(Qt::blue);
        ASSERT_TRUE(Picture.save(Path(QStringLiteral("whole.bmp")), "BMP"));
        QFile Whole(Path(QStringLiteral("whole.bmp")));
        ASSERT_TRUE(Whole.open(QIODevice::ReadOnly));
        // 54 bytes is a BMP's 14-byte file header plus its 40-byte info header, so the file
        // promises pixel data that is not there.
        HeaderOnly = Whole.read(54);
    }
    Write(QStringLiteral("header-only.bmp"), HeaderOnly);
    Write(QStringLiteral("text.bmp"), QByteArray("these are words, not a picture\n"));
    // An empty file is still sent to the bitmap reader by its upper-case extension, and must be
    // refused there.
    Write(QStringLiteral("empty.BMP"), QByteArray());
    Copy(QStringLiteral("truncated.jpg"), QStringLiteral("truncated.jpg"));
    Copy(QStringLiteral("not-a-jpeg.jpg"), QStringLiteral("not-a-jpeg.jpg"));
    Copy(QStringLiteral("huge-header-20000x100.jpg"), QStringLiteral("huge.jpeg"));
    // A FIFO has a name but is not a regular file; like the damaged files, it must be refused and
    // not taken as a picture.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(QStringLiteral("pipe.bmp"))).constData(), 0600), 0);

    // A 3 x 3 picture stands for whatever the caller already shows: after each refusal its size
    // must be unchanged, so a failed load never clears or replaces the output.
    const QImage Kept(3, 3, QImage::Format_RGB32);
    for (const QString& Name : {QStringLiteral("header-only.bmp"), QStringLiteral("text.bmp"),
                                QStringLiteral("empty.BMP"), QStringLiteral("truncated.jpg"),
                                QStringLiteral("not-a-jpeg.jpg"), QStringLiteral("huge.jpeg"),
                                QStringLiteral("pipe.bmp"), QStringLiteral("missing.bmp"),
                                QStringLiteral("missing.jpg")}) {
        SCOPED_TRACE(Name.toStdString());
        // Copied afresh each round, so one case cannot leave a changed picture for the next.
        QImage Picture = Kept;
        QString Why;
        EXPECT_FALSE(LoadLocalPicture(Path(Name), Picture, Why));
        EXPECT_FALSE(Why.isEmpty());
        EXPECT_EQ(Picture.size(), Kept.size());
    }
}

// A dropped file is decoded by its content, whatever its name: a JPEG named .png and a BMP named
// .dat both load.
TEST_F(TPictureFiles, ADroppedFileIsReadByWhatItIsNotByItsName)
{
    ASSERT_TRUE(Dir.isValid());
    Copy(QStringLiteral("orientation-6.jpg"), QStringLiteral("phone.png"));
    WritePicture(QStringLiteral("shot.png"), QSize(30, 20), "PNG");
    WritePicture(QStringLiteral("old.dat"), QSize(12, 7), "BMP");
    // A valid PNG whose size is refused; the message must give the size written with a
    // multiplication sign.
    WritePicture(QStringLiteral("wide.png"), QSize(20000, 10), "PNG");
    Write(QStringLiteral("notes.jpg"), QByteArray("no picture here\n"));
    Copy(QStringLiteral("truncated.jpg"), QStringLiteral("truncated.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(QStringLiteral("pipe.png"))).constData(), 0600), 0);

    // Picture and Why are reused across the three loads, so each success must overwrite the last
    // picture.
    QImage Picture;
    QString Why;
    ASSERT_TRUE(LoadDroppedPicture(Path(QStringLiteral("phone.png")), Picture, Why)) << Why.toStdString();
    ExpectUprightQuarters(Picture); // a JPEG, turned upright whatever it is called
    ASSERT_TRUE(LoadDroppedPicture(Path(QStringLiteral("shot.png")), Picture, Why)) << Why.toStdString();
    EXPECT_EQ(Picture.size(), QSize(30, 20));
    // PNG is lossless, so the fill colour comes back exactly.
    EXPECT_EQ(Picture.pixelColor(5, 5), QColor(10, 200, 30));
    ASSERT_TRUE(LoadDroppedPicture(Path(QStringLiteral("old.dat")), Picture, Why)) << Why.toStdString();
    EXPECT_EQ(Picture.size(), QSize(12, 7));

    // An empty Says is contained in any text, so for the pipe and the missing file only a
    // non-empty message is required.
    struct TCase { QString Name; QString Says; };
    const TCase Refused[] = {
        {QStringLiteral("wide.png"), QStringLiteral("20000 × 10")},
        {QStringLiteral("notes.jpg"), QStringLiteral("notes.jpg")},
        {QStringLiteral("truncated.jpg"), QStringLiteral("truncated.jpg")},
        {QStringLiteral("pipe.png"), QString()},
        {QStringLiteral("missing.png"), QString()},
    };
    for (const TCase& C : Refused) {
        SCOPED_TRACE(C.Name.toStdString());
        QImage Kept(2, 2, QImage::Format_RGB32);
        QString Text;
        EXPECT_FALSE(LoadDroppedPicture(Path(C.Name), Kept, Text));
        EXPECT_EQ(Kept.size(), QSize(2, 2));
        EXPECT_FALSE(Text.isEmpty());
        EXPECT_TRUE(Text.contains(C.Says)) << Text.toStdString();
    }
}

// Local file addresses are taken in order and any other address is dropped. When files are
// present, the carried image is left out; it is used only when no local file comes along.
TEST(PictureDrops, LocalFilesFirstThenAPictureCarriedAsSuch)
{
    QImage Picture(4, 3, QImage::Format_RGB32);
    Picture.fill(Qt::red);

    QMimeData Files;
    // The remote address between the two local ones must be dropped without disturbing their
    // order.
    Files.setUrls({QUrl::fromLocalFile(QStringLiteral("/a/b.jpg")), QUrl(QStringLiteral("https://x/y.png")),
                   QUrl::fromLocalFile(QStringLiteral("/c d.png"))});
    Files.setImageData(Picture);
    EXPECT_TRUE(CarriesPictures(&Files));
    TPictureDrop Drop = PicturesOf(&Files);
    EXPECT_EQ(Drop.Files, QStringList({QStringLiteral("/a/b.jpg"), QStringLiteral("/c d.png")}));
    // Files win: the carried image is ignored when local files are present.
    EXPECT_TRUE(Drop.Picture.isNull());

    QMimeData Only;
    Only.setImageData(Picture);
    EXPECT_TRUE(CarriesPictures(&Only));
    Drop = PicturesOf(&Only);
    EXPECT_TRUE(Drop.Files.isEmpty());
    EXPECT_EQ(Drop.Picture.size(), QSize(4, 3));

    QMimeData Text;
    Text.setText(QStringLiteral("猫"));
    Text.setUrls({QUrl(QStringLiteral("https://x/y.png"))});
    EXPECT_FALSE(CarriesPictures(&Text));
    EXPECT_TRUE(PicturesOf(&Text).IsEmpty());
    // Null mime data is allowed and yields an empty drop.
    EXPECT_TRUE(PicturesOf(nullptr).IsEmpty());
}

// The cases bracket the limits: 16384 on either side passes and 16385 fails, and 16384 x 6104
// fails where 16384 x 6103 passes, so one more row at full width crosses a bound on the whole
// area.
TEST(PictureDrops, SizesBeyondTheDecodersAreRefused)
{
    struct TCase { QSize Size; bool Ok; };
    const TCase Cases[] = {{{16384, 6103}, true}, {{16385, 10}, false}, {{10, 16385}, false},
                           {{16384, 6104}, false}, {{1, 1}, true}};
    for (const TCase& C : Cases) {
        QString Why;
        // Why is filled exactly when the size is refused.
        EXPECT_EQ(CheckPictureSize(C.Size, QStringLiteral("p"), Why), C.Ok) << C.Size.width() << "x" << C.Size.height();
        EXPECT_EQ(Why.isEmpty(), C.Ok);
    }
}
