// The program folder and the button pictures as the program will find them.
#include "KLOArtwork.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

const QString ProgramDir = QStringLiteral(KLO_PROGRAM_DIR "/");

// Width, height and bit depth straight from the BMP header: the program's
// pictures must be 24-bit, which QImage would not tell apart from 32-bit.
struct TBmpHeader {
    int Width = 0, Height = 0, BitCount = 0;
};

TBmpHeader ReadBmpHeader(QIODevice& Device)
{
    const QByteArray H = Device.read(30);
    if (H.size() < 30 || !H.startsWith("BM"))
        return {};
    auto Le = [&](int At, int Bytes) {
        qint64 V = 0;
        for (int I = Bytes - 1; I >= 0; --I)
            V = (V << 8) | quint8(H[At + I]);
        return int(V);
    };
    return {Le(18, 4), Le(22, 4), Le(28, 2)};
}

int Lightness(const QImage& Image)
{
    qint64 Sum = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            Sum += qGray(Image.pixel(X, Y));
    return int(Sum / (qint64(Image.width()) * Image.height()));
}

TEST(ProgramFolder, PicturesAre24BitBmpsOfTheirSize)
{
    const struct {
        const char* Path;
        int Width, Height;
    } Cases[] = {
        {"Background/Bkgnd_Main.bmp", 800, 600},
        {"Datas/Resource Images/{00000000-0000-0000-0000-000000000000}.bmp", 400, 400},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Path);
        QFile File(ProgramDir + QLatin1String(Case.Path));
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        const TBmpHeader H = ReadBmpHeader(File);
        EXPECT_EQ(H.Width, Case.Width);
        EXPECT_EQ(H.Height, Case.Height);
        EXPECT_EQ(H.BitCount, 24);
    }
}

TEST(ProgramFolder, MarkIconsAreSeeThroughBadges)
{
    for (const char* Name : {"ProgressInLearning_Strange.Ico", "ProgressInLearning_Conversant.Ico",
                             "Resource_State_Idle.Ico", "Resource_State_Studing.Ico"}) {
        SCOPED_TRACE(Name);
        const QImage Icon(ProgramDir + QStringLiteral("Images/") + QLatin1String(Name));
        ASSERT_EQ(Icon.size(), QSize(32, 32));
        ASSERT_TRUE(Icon.hasAlphaChannel());
        EXPECT_EQ(qAlpha(Icon.pixel(0, 0)), 0) << "corner must let the thumbnail show";
        EXPECT_EQ(qAlpha(Icon.pixel(16, 16)), 255);
    }
}

TEST(ProgramFolder, HoldsDataFoldersDatabaseAndDocuments)
{
    EXPECT_TRUE(QFileInfo(ProgramDir + QStringLiteral("Datas/Voice Files")).isDir());
    EXPECT_TRUE(QFileInfo(ProgramDir + QStringLiteral("Datas/KinloDB.db")).isFile());

    QFile Page(ProgramDir + QStringLiteral("StartPage.html"));
    ASSERT_TRUE(Page.open(QIODevice::ReadOnly));
    const QByteArray Html = Page.readAll();
    EXPECT_TRUE(Html.contains("<svg")) << "the mascot is drawn in the page";
    EXPECT_FALSE(Html.contains("include:")) << "a piece was not pulled in";
    EXPECT_FALSE(Html.contains("http:") || Html.contains("https:") || Html.contains("src="))
        << "the page must not need anything from outside";
}

TEST(ProgramFolder, ReadmeIsPlainAsciiRtfWithChineseEscaped)
{
    QFile File(ProgramDir + QStringLiteral("Readme.doc"));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Rtf = File.readAll();
    EXPECT_TRUE(Rtf.startsWith("{\\rtf1"));
    EXPECT_EQ(Rtf.count('{'), Rtf.count('}'));
    EXPECT_TRUE(std::all_of(Rtf.begin(), Rtf.end(), [](char C) { return quint8(C) < 0x80; }));
    // 资源管理: U+8D44 lies above 0x7FFF and must come out negative.
    EXPECT_TRUE(Rtf.contains("\\u-29372?\\u28304?\\u31649?\\u29702?"));
}

TEST(ArtworkResources, EveryButtonHasAHotAndALighterNormalPicture)
{
    InitArtworkResources();
    const struct {
        const char* Name;
        QSize Size;
    } Cases[] = {{"Learn", {150, 150}}, {"Review", {150, 150}}, {"Quiz", {305, 75}},
                 {"Manage", {305, 75}}, {"Buy", {90, 30}},      {"Help", {90, 30}},
                 {"Exit", {90, 30}},    {"Close", {90, 30}}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString Base = QStringLiteral(":/buttons/") + QLatin1String(Case.Name);
        QFile HotFile(Base + QStringLiteral("In.bmp"));
        ASSERT_TRUE(HotFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(ReadBmpHeader(HotFile).BitCount, 24);
        const QImage Hot(Base + QStringLiteral("In.bmp"));
        const QImage Normal(Base + QStringLiteral("Out.bmp"));
        ASSERT_EQ(Hot.size(), Case.Size);
        ASSERT_EQ(Normal.size(), Case.Size);
        EXPECT_GT(Lightness(Normal), Lightness(Hot) + 20);
    }
}

TEST(ArtworkResources, SmallButtonCornersMatchWhatLiesUnderThem)
{
    InitArtworkResources();
    const QImage Background(ProgramDir + QStringLiteral("Background/Bkgnd_Main.bmp"));
    ASSERT_FALSE(Background.isNull());
    // Pictures sit 2 pixels inside the button rectangles.
    const struct {
        const char* Name;
        QPoint At;
    } Cases[] = {{"Buy", {397, 531}}, {"Help", {589, 531}}, {"Exit", {685, 531}}, {"Close", {-1, -1}}};
    for (const auto& Case : Cases) {
        for (const char* State : {"In", "Out"}) {
            SCOPED_TRACE(std::string(Case.Name) + State);
            const QImage Button(QStringLiteral(":/buttons/") + QLatin1String(Case.Name) +
                                QLatin1String(State) + QStringLiteral(".bmp"));
            ASSERT_FALSE(Button.isNull());
            for (const QPoint Corner : {QPoint(0, 0), QPoint(89, 29)}) {
                const QRgb Under = Case.At.x() < 0 ? qRgb(255, 255, 255) // the white panel
                                                   : Background.pixel(Case.At + Corner);
                EXPECT_EQ(Button.pixel(Corner), Under) << Corner.x() << "," << Corner.y();
            }
        }
    }
}

} // namespace
