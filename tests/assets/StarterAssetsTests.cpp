// The starter library as a new database will be seeded from it (its list, the
// drawn pictures, the spoken names) and the program's icon in every size.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QtEndian>

#include <cmath>

namespace {

// SourceDir holds the list and the svg drawings, StarterDir holds a copy of the list with the
// bitmaps and waves beside it, and IconDir holds the icon tree. Each ends in a slash so that file
// names can be appended directly.
const QString SourceDir = QStringLiteral(KLO_STARTER_SOURCE_DIR "/");
const QString StarterDir = QStringLiteral(KLO_STARTER_DIR "/");
const QString IconDir = QStringLiteral(KLO_ICON_DIR "/");

// Pictures is the fifth field split on ';', so a single name gives a list of one.
struct TStarterRow {
    QString Category, Resource;
    int Progress = -1, State = -1;
    QStringList Pictures;
    QString Voice;
};

// A file that cannot be opened gives an empty array, so callers treat a missing file the same as
// an empty one instead of handling an error.
QByteArray ReadAll(const QString& Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Fails the calling test (through ADD_FAILURE) on a malformed line.
QList<TStarterRow> ReadManifest(const QString& Path)
{
    QList<TStarterRow> Rows;
    // SkipEmptyParts drops the empty piece after a final newline and any blank lines, so they
    // never become rows.
    const QStringList Lines = QString::fromUtf8(ReadAll(Path)).split(u'\n', Qt::SkipEmptyParts);
    if (Lines.isEmpty()) {
        ADD_FAILURE() << qPrintable(Path) << " is missing or empty";
        return Rows;
    }
    // A wrong header is recorded as a failure, but the rows are still read.
    EXPECT_EQ(Lines.first(), QStringLiteral("Category\tResource\tProgress\tState\tPictures\tVoice"));
    for (const QString& Line : Lines.mid(1)) {
        const QStringList F = Line.split(u'\t');
        // A line with the wrong field count is reported and skipped, so the row count checked in
        // the first test then falls short.
        if (F.size() != 6) {
            ADD_FAILURE() << "not 6 fields: " << qPrintable(Line);
            continue;
        }
        bool OkProgress = false, OkState = false;
        // toInt returns 0 for text that is not a number, so such a row is kept with 0 and the
        // problem is reported through the two Ok flags.
        Rows.append({F[0], F[1], F[2].toInt(&OkProgress), F[3].toInt(&OkState),
                     F[4].split(u';'), F[5]});
        EXPECT_TRUE(OkProgress && OkState) << qPrintable(Line);
    }
    return Rows;
}

// The size the drawing declares on its root element.
QSize DeclaredSize(const QString& SvgPath)
{
    // The width and height must be plain integers on the root element, in that order, each after a
    // space. A value such as "400px", or a drawing that gives only a viewBox, finds no match and
    // yields an invalid QSize. The picture test asserts against that.
    static const QRegularExpression Root(
        QStringLiteral("<svg[^>]* width=\"(\\d+)\" height=\"(\\d+)\""));
    const auto Match = Root.match(QString::fromUtf8(ReadAll(SvgPath)));
    return Match.hasMatch() ? QSize(Match.captured(1).toInt(), Match.captured(2).toInt()) : QSize();
}

int BmpBitCount(const QString& Path)
{
    // Reads the "BM" signature and then the 16-bit little-endian bits-per-pixel value at byte 28
    // of the BMP headers. A missing, short or non-BMP file gives 0.
    const QByteArray H = ReadAll(Path).left(30);
    return H.size() == 30 && H.startsWith("BM") ? qFromLittleEndian<quint16>(H.constData() + 28) : 0;
}

// Where the drawing differs clearly from its background, taking each row's
// left edge as that row's background (the backdrops are vertical gradients).
struct TSubject {
    // Box is the union of every pixel that counted as different, and Coverage is their count
    // divided by all pixels, so it lies between 0 and 1.
    QRect Box;
    double Coverage = 0;
};

TSubject FindSubject(const QImage& Image)
{
    QRect Box;
    qint64 Count = 0;
    for (int Y = 0; Y < Image.height(); ++Y) {
        const QRgb Back = Image.pixel(1, Y);
        for (int X = 0; X < Image.width(); ++X) {
            const QRgb P = Image.pixel(X, Y);
            // Sums the absolute red, green and blue differences; alpha is ignored. Background
            // (200,200,255) against pixel (170,170,225) sums to exactly 90 and does not count,
            // while one more step in any channel would count.
            if (std::abs(qRed(P) - qRed(Back)) + std::abs(qGreen(P) - qGreen(Back)) +
                    std::abs(qBlue(P) - qBlue(Back)) > 90) {
                // Uniting an empty QRect with a one-pixel rect gives that pixel, so the first hit
                // starts the box.
                Box |= QRect(X, Y, 1, 1);
                ++Count;
            }
        }
    }
    // An empty image would give 0/0, a NaN coverage, which fails the greater-than-0.05 check.
    return {Box, double(Count) / (qint64(Image.width()) * Image.height())};
}

// An empty Error means the read succeeded. Samples always holds the data chunk as 16-bit
// little-endian values, whatever Bits says.
struct TWave {
    QString Error;
    int Format = 0, Channels = 0, Rate = 0, Bits = 0;
    QList<qint16> Samples;
};

// Walks the RIFF chunks as a strict reader would; no trust in fixed offsets.
TWave ReadWave(const QString& Path)
{
    TWave W;
    // Bad returns a copy of W as it stands, so a failed read may still carry fields filled before
    // the failure.
    auto Bad = [&W](const char* Why) {
        W.Error = QString::fromLatin1(Why);
        return W;
    };
    const QByteArray B = ReadAll(Path);
    if (B.size() < 12 || !B.startsWith("RIFF") || B.mid(8, 4) != "WAVE")
        return Bad("not a RIFF WAVE file");
    // The RIFF size counts everything after its own 8 bytes, so a 44-byte file must state 36. Both
    // trailing bytes and truncation fail here.
    if (qFromLittleEndian<quint32>(B.constData() + 4) != quint32(B.size() - 8))
        return Bad("RIFF size does not match the file");
    bool HaveFormat = false, HaveData = false;
    // The walk continues only while a full 8-byte chunk header fits, so a tail shorter than that
    // is ignored.
    for (qsizetype At = 12; At + 8 <= B.size();) {
        const QByteArray Id = B.mid(At, 4);
        const quint32 Size = qFromLittleEndian<quint32>(B.constData() + At + 4);
        const char* Body = B.constData() + At + 8;
        // Both sides are unsigned 32-bit and the right side is the count of bytes left after the
        // header, so a huge stated size cannot wrap past the check.
        if (Size > quint32(B.size() - At - 8))
            return Bad("chunk runs past the end");
        // A fmt chunk shorter than 16 bytes is passed over. Bits per sample sits at byte 14 of its
        // body.
        if (Id == "fmt " && Size >= 16) {
            W.Format = qFromLittleEndian<quint16>(Body);
            W.Channels = qFromLittleEndian<quint16>(Body + 2);
            W.Rate = int(qFromLittleEndian<quint32>(Body + 4));
            W.Bits = qFromLittleEndian<quint16>(Body + 14);
            HaveFormat = true;
        } else if (Id == "data") {
            // The condition I + 1 < Size drops an odd last byte. A second data chunk would append
            // to the same list.
            for (quint32 I = 0; I + 1 < Size; I += 2)
                W.Samples.append(qFromLittleEndian<qint16>(Body + I));
            HaveData = true;
        }
        // RIFF pads an odd-sized body with one byte, so a 7-byte chunk moves At forward by 16.
        At += 8 + Size + (Size & 1);
    }
    return HaveFormat && HaveData ? W : Bad("no fmt or no data chunk");
}

// Returns the largest absolute sample from From up to Count samples on, stopping at the list's
// end, and returns 0 for an empty range.
int Peak(const QList<qint16>& Samples, qsizetype From, qsizetype Count)
{
    int Max = 0;
    for (qsizetype I = From; I < From + Count && I < Samples.size(); ++I)
        Max = std::max(Max, std::abs(int(Samples[I])));
    return Max;
}

bool IsPlainFileName(const QString& Name, const QString& Suffix)
{
    // Requires a lower-case letter first, then only lower-case letters, digits and underscores.
    // "apple_2.bmp" passes; "Apple.bmp", "2apple.bmp" and ".bmp" fail.
    static const QRegularExpression Plain(QStringLiteral("^[a-z][a-z0-9_]*$"));
    return Name.endsWith(Suffix) && Plain.match(Name.chopped(Suffix.size())).hasMatch();
}

TEST(StarterLibrary, ListsTwoCategoriesOfEightWithTheirMarks)
{
    const QList<TStarterRow> Rows = ReadManifest(SourceDir + QStringLiteral("library.tsv"));
    // This is an assertion rather than an expectation because the loop below indexes Expected by I
    // / 8, which has only two entries.
    ASSERT_EQ(Rows.size(), 16);
    EXPECT_EQ(ReadAll(StarterDir + QStringLiteral("library.tsv")),
              ReadAll(SourceDir + QStringLiteral("library.tsv")))
        << "the build folder holds an old copy of the list";

    // Fruits are strange so learning plays them; animals memorised so review
    // and the quiz have something at once. All are studying.
    const struct {
        QString Category;
        int Progress;
    } Expected[] = {{QStringLiteral("水果"), 0}, {QStringLiteral("动物"), 9}};
    QSet<QString> Names, Files;
    for (int I = 0; I < Rows.size(); ++I) {
        const TStarterRow& Row = Rows[I];
        SCOPED_TRACE(Row.Resource.toStdString());
        // I / 8 puts rows 0 to 7 under fruits and rows 8 to 15 under animals.
        EXPECT_EQ(Row.Category, Expected[I / 8].Category) << "eight of each, fruits first";
        EXPECT_EQ(Row.Progress, Expected[I / 8].Progress);
        EXPECT_EQ(Row.State, 1);
        EXPECT_FALSE(Row.Resource.isEmpty());
        EXPECT_FALSE(Names.contains(Row.Resource)) << "named twice";
        Names.insert(Row.Resource);
        EXPECT_TRUE(Row.Pictures.size() == 1 || Row.Pictures.size() == 2);
        // The voice joins the pictures so that one loop checks names and uniqueness across every
        // file of every row. The suffix is chosen by comparing with Voice.
        for (const QString& File : Row.Pictures + QStringList{Row.Voice}) {
            const QString Suffix = File == Row.Voice ? QStringLiteral(".wav") : QStringLiteral(".bmp");
            EXPECT_TRUE(IsPlainFileName(File, Suffix)) << qPrintable(File);
            EXPECT_FALSE(Files.contains(File)) << qPrintable(File) << " used twice";
            Files.insert(File);
        }
    }
}

TEST(StarterLibrary, PicturesAreLargeCentredDrawingsAtPhotoSizes)
{
    const QList<TStarterRow> Rows = ReadManifest(SourceDir + QStringLiteral("library.tsv"));
    ASSERT_FALSE(Rows.isEmpty());
    QSet<QString> Sizes;
    for (const TStarterRow& Row : Rows) {
        for (const QString& Picture : Row.Pictures) {
            SCOPED_TRACE(Picture.toStdString());
            const QString Path = StarterDir + Picture;
            // The drawing shares the bitmap's base name, so "apple.bmp" is looked up as
            // svg/apple.svg.
            const QSize Drawn = DeclaredSize(SourceDir + QStringLiteral("svg/") +
                                             QFileInfo(Picture).completeBaseName() +
                                             QStringLiteral(".svg"));
            ASSERT_TRUE(Drawn.isValid());
            // The depth is read from the file header, because QImage would also load bitmaps of
            // other depths.
            EXPECT_EQ(BmpBitCount(Path), 24);
            const QImage Image(Path);
            // The bitmap must be exactly the drawing's declared size, so no scaling is allowed.
            ASSERT_EQ(Image.size(), Drawn);
            EXPECT_TRUE(Drawn.width() >= 400 && Drawn.width() <= 800 && Drawn.height() >= 400 &&
                        Drawn.height() <= 800)
                << Drawn.width() << "x" << Drawn.height();
            Sizes.insert(QStringLiteral("%1x%2").arg(Drawn.width()).arg(Drawn.height()));

            const TSubject Subject = FindSubject(Image);
            EXPECT_GT(Subject.Coverage, 0.05) << "hardly anything drawn";
            EXPECT_GT(Subject.Box.width(), Image.width() / 2);
            EXPECT_GT(Subject.Box.height(), Image.height() / 2);
            const QPointF Centre = QRectF(Subject.Box).center();
            // The box centre must lie within 0.12 of the middle. On a 600-wide image, that means
            // between x = 228 and x = 372.
            EXPECT_NEAR(Centre.x() / Image.width(), 0.5, 0.12) << "subject off centre";
            EXPECT_NEAR(Centre.y() / Image.height(), 0.5, 0.12) << "subject off centre";
        }
    }
    // Sizes holds "WxH" strings, so at least three distinct dimensions must appear across all
    // pictures.
    EXPECT_GE(Sizes.size(), 3) << "photo-like sizes vary, as photos do";
}

TEST(StarterLibrary, VoicesAreLevelledMonoWavesOfAWord)
{
    const QList<TStarterRow> Rows = ReadManifest(SourceDir + QStringLiteral("library.tsv"));
    ASSERT_FALSE(Rows.isEmpty());
    for (const TStarterRow& Row : Rows) {
        SCOPED_TRACE(Row.Voice.toStdString());
        const TWave W = ReadWave(StarterDir + Row.Voice);
        ASSERT_TRUE(W.Error.isEmpty()) << qPrintable(W.Error);
        EXPECT_EQ(W.Format, 1) << "PCM";
        EXPECT_EQ(W.Channels, 1);
        EXPECT_EQ(W.Rate, 22050);
        EXPECT_EQ(W.Bits, 16);
        const double Seconds = double(W.Samples.size()) / 22050;
        // At 22050 mono samples per second, 0.3 to 2.0 seconds is 6615 to 44100 samples.
        EXPECT_TRUE(Seconds >= 0.3 && Seconds <= 2.0) << Seconds << " s";
        // Levelled: every word peaks at about the same loudness.
        const int Loudest = Peak(W.Samples, 0, W.Samples.size());
        // The bounds are about 26214 and 31129.
        EXPECT_GT(Loudest, 32767 * 0.8);
        EXPECT_LT(Loudest, 32767 * 0.95) << "clipped";
        // Faded: no click at either end.
        const qsizetype Edge = 22050 / 100;
        EXPECT_LT(Peak(W.Samples, 0, Edge), 330);
        EXPECT_LT(Peak(W.Samples, W.Samples.size() - Edge, Edge), 330);
    }
}

TEST(ProgramIcon, EverySizeIsASeeThroughSquare)
{
    // The scalable icon is only checked for existence; each size below must be a PNG.
    EXPECT_TRUE(QFileInfo(IconDir + QStringLiteral("scalable/apps/xiaoshizi.svg")).isFile());
    for (const int Size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(Size);
        const QString Path =
            IconDir + QStringLiteral("%1x%1/apps/xiaoshizi.png").arg(Size);
        EXPECT_TRUE(ReadAll(Path).startsWith("\x89PNG"));
        const QImage Icon(Path);
        ASSERT_EQ(Icon.size(), QSize(Size, Size));
        ASSERT_TRUE(Icon.hasAlphaChannel());
        // The corner pixel must be transparent; the centre and a point one sixteenth of the size
        // above the bottom edge must be opaque. That point is (8, 14) at 16 px and (128, 239) at
        // 256 px.
        EXPECT_EQ(qAlpha(Icon.pixel(0, 0)), 0) << "rounded corners show the desktop";
        EXPECT_EQ(qAlpha(Icon.pixel(Size / 2, Size / 2)), 255);
        EXPECT_EQ(qAlpha(Icon.pixel(Size / 2, Size - 1 - Size / 16)), 255) << "tile fills the square";
    }
}

} // namespace
