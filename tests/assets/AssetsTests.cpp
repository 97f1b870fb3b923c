// The program folder and the button pictures as the program will find them.
#include "KLOArtwork.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// KLO_PROGRAM_DIR must be a string literal, because it is pasted before "/" at compile time; every
// path below is this folder plus a relative path.
const QString ProgramDir = QStringLiteral(KLO_PROGRAM_DIR "/");

// Width, height and bit depth straight from the BMP header: the program's
// pictures must be 24-bit, which QImage would not tell apart from 32-bit.
struct TBmpHeader {
    int Width = 0, Height = 0, BitCount = 0;
};

TBmpHeader ReadBmpHeader(QIODevice& Device)
{
    // Thirty bytes reach past the bit count, which ends at offset 30. A shorter file, or one
    // without the "BM" mark, gives all zeros, which every size check then refuses.
    const QByteArray H = Device.read(30);
    if (H.size() < 30 || !H.startsWith("BM"))
        return {};
    // Assembles Bytes bytes starting at At as a little-endian number, highest byte first: 20 03 00
    // 00 at offset 18 gives 0x320, that is 800.
    auto Le = [&](int At, int Bytes) {
        qint64 V = 0;
        for (int I = Bytes - 1; I >= 0; --I)
            V = (V << 8) | quint8(H[At + I]);
        return int(V);
    };
    // After the 14-byte file header, the info header holds the width at offset 18, the height at
    // 22 and the bit count at 28.
    return {Le(18, 4), Le(22, 4), Le(28, 2)};
}

// Gives the mean grey level, 0 to 255, over every pixel; the tests use it to tell a lighter normal
// picture from its hot one.
int Lightness(const QImage& Image)
{
    qint64 Sum = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            Sum += qGray(Image.pixel(X, Y));
    return int(Sum / (qint64(Image.width()) * Image.height()));
}

QImage Picture(const char* RelativePath)
{
    return QImage(ProgramDir + QLatin1String(RelativePath));
}

bool IsOneColour(const QImage& Image, QRect Part = {})
{
    // A default QRect is null, so leaving out Part checks the whole image. Bottom and right are
    // inclusive, so a rectangle 1 wide is a single column.
    if (Part.isNull())
        Part = Image.rect();
    const QRgb First = Image.pixel(Part.topLeft());
    for (int Y = Part.top(); Y <= Part.bottom(); ++Y)
        for (int X = Part.left(); X <= Part.right(); ++X)
            if (Image.pixel(X, Y) != First)
                return false;
    return true;
}

// ------------------------------------------------------------------ the skin

QImage SkinPiece(const char* Name)
{
    // Builds a path such as Background/Bkgnd_Player_LeftTop.bmp under the program folder; a piece
    // that is missing loads as a null image.
    return QImage(ProgramDir + QStringLiteral("Background/Bkgnd_Player_") + QLatin1String(Name) +
                  QStringLiteral(".bmp"));
}

struct TSkin {
    QImage Screen;
    QRect PictureArea; // left, top inclusive; right, bottom exclusive as the window computes them
    // The LeftTop corner's height, where the button column begins.
    int ButtonsTop = 0;
};

// The skin as the player and the quiz paint it on a white window: corners and
// edges in this order, each edge piece repeated until it has passed the far
// end, later pieces over earlier ones.
TSkin ComposeSkin(QSize ScreenSize)
{
    const int W = ScreenSize.width(), H = ScreenSize.height();
    TSkin Skin;
    // RGB32 has no alpha, so later pixel comparisons see only colour. The white fill shows
    // wherever no piece lands.
    Skin.Screen = QImage(ScreenSize, QImage::Format_RGB32);
    Skin.Screen.fill(Qt::white);
    QPainter P(&Skin.Screen);
    // Left and Top are the first free column and row. Right and Bottom are the first column and
    // row taken by the right-hand and bottom pieces.
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    const QImage LeftTop = SkinPiece("LeftTop");
    P.drawImage(0, 0, LeftTop);
    Left = LeftTop.width();
    Skin.ButtonsTop = LeftTop.height();
    const QImage LeftBottom = SkinPiece("LeftBottom");
    P.drawImage(0, H - LeftBottom.height(), LeftBottom);
    Bottom = H - LeftBottom.height();
    const QImage LeftMiddle = SkinPiece("LeftMiddle");
    // At 1024x768 with the listed sizes (LeftTop 230 high, LeftMiddle 128 high, Bottom 736),
    // copies land at Y 230, 358, 486, 614 and 742. The copy at 742 is still drawn, then the loop
    // stops, and that copy lies over LeftBottom from row 742 down.
    for (int Y = LeftTop.height();; Y += LeftMiddle.height()) {
        P.drawImage(0, Y, LeftMiddle);
        if (Y > Bottom)
            break;
    }
    const QImage TopRight = SkinPiece("TopRight");
    P.drawImage(W - TopRight.width(), 0, TopRight);
    Top = TopRight.height();
    Right = W - TopRight.width();
    const QImage TopMiddle = SkinPiece("TopMiddle");
    // Walks leftwards one piece width at a time from Right. The first copy, at 992 for a 1024
    // screen, covers TopRight's first column. The last copy is the one at the first X below Left,
    // 219 for a 220-wide LeftTop.
    for (int X = W - TopRight.width();; X -= TopMiddle.width()) {
        P.drawImage(X, 0, TopMiddle);
        if (X < Left)
            break;
    }
    const QImage RightMiddle = SkinPiece("RightMiddlebmp");
    // Starts at Top. With 16-high copies starting at 32, the last copy drawn at 1024x768 falls at
    // 752, the first Y past 736.
    for (int Y = Top;; Y += RightMiddle.height()) {
        P.drawImage(W - RightMiddle.width(), Y, RightMiddle);
        if (Y > Bottom)
            break;
    }
    const QImage RightBottom = SkinPiece("RightBottom");
    // RightBottom is drawn after the right-edge copies, so it covers those that ran into its rows.
    P.drawImage(W - RightBottom.width(), H - RightBottom.height(), RightBottom);
    const QImage BottomMiddle = SkinPiece("BottomMiddle");
    for (int X = W - RightBottom.width();; X -= BottomMiddle.width()) {
        P.drawImage(X, H - BottomMiddle.height(), BottomMiddle);
        if (X < Left)
            break;
    }
    // Right and Bottom are exclusive, so the inclusive corner is one less. At 1024x768 the area
    // runs from (220,32) to (991,735), 772 by 704.
    Skin.PictureArea = QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1));
    return Skin;
}

// Mean colour distance between two rows (or, transposed, columns).
double LineDistance(const QImage& A, int RowA, const QImage& B, int RowB)
{
    double Sum = 0;
    // Sums the absolute red, green and blue differences of each pixel, so the mean lies between 0
    // and 765. Only A's width is walked, so B must be at least that wide.
    for (int X = 0; X < A.width(); ++X) {
        const QRgb Pa = A.pixel(X, RowA), Pb = B.pixel(X, RowB);
        Sum += std::abs(qRed(Pa) - qRed(Pb)) + std::abs(qGreen(Pa) - qGreen(Pb)) +
               std::abs(qBlue(Pa) - qBlue(Pb));
    }
    return Sum / A.width();
}

// A piece repeated along its height joins itself without a seam when its last
// row leads into its first no more sharply than its rows usually follow one
// another.
void ExpectRepeatsDownwards(const QImage& Piece, const char* Name)
{
    SCOPED_TRACE(Name);
    ASSERT_FALSE(Piece.isNull());
    std::vector<double> Steps;
    // Steps holds the distance between each pair of adjacent rows; their median stands for how
    // sharply rows usually change.
    for (int Y = 1; Y < Piece.height(); ++Y)
        Steps.push_back(LineDistance(Piece, Y - 1, Piece, Y));
    if (Steps.empty())
        return; // one row repeats itself perfectly
    // nth_element puts the median in the middle slot without sorting the rest. The 1.0 added lets
    // a wrap-around that is barely sharper than the median pass.
    std::nth_element(Steps.begin(), Steps.begin() + Steps.size() / 2, Steps.end());
    EXPECT_LE(LineDistance(Piece, Piece.height() - 1, Piece, 0), Steps[Steps.size() / 2] + 1.0);
}

QImage Transposed(const QImage& Image)
{
    // QTransform(0,1,1,0,0,0) maps (x, y) to (y, x), so columns become rows. TopMiddle and
    // BottomMiddle are 1 wide, so once transposed they have one row and pass at the early return.
    return Image.transformed(QTransform(0, 1, 1, 0, 0, 0));
}

// Common screen sizes, plus 1025x769, which has odd width and height one pixel past 1024x768.
const QSize Screens[] = {{1024, 768}, {1025, 769}, {1280, 1024}, {1366, 768}, {1600, 900}, {1920, 1080}};

TEST(PlayerSkin, PiecesRepeatWithoutSeams)
{
    ExpectRepeatsDownwards(SkinPiece("LeftMiddle"), "LeftMiddle");
    ExpectRepeatsDownwards(SkinPiece("RightMiddlebmp"), "RightMiddlebmp");
    ExpectRepeatsDownwards(Transposed(SkinPiece("TopMiddle")), "TopMiddle");
    ExpectRepeatsDownwards(Transposed(SkinPiece("BottomMiddle")), "BottomMiddle");
    // The first copy of a middle piece must follow the corner above it as
    // every later copy follows the one before.
    const QImage LeftTop = SkinPiece("LeftTop"), LeftMiddle = SkinPiece("LeftMiddle");
    // The widths must match so that LineDistance, which walks A's width, compares whole rows.
    ASSERT_EQ(LeftTop.width(), LeftMiddle.width());
    // The corner's last row must equal the middle piece's last row. That row lies just above every
    // later copy, so the first copy meets the same row as all the others.
    EXPECT_EQ(LineDistance(LeftTop, LeftTop.height() - 1, LeftMiddle, LeftMiddle.height() - 1), 0);
    const QImage TopRight = SkinPiece("TopRight"), RightMiddle = SkinPiece("RightMiddlebmp");
    ASSERT_EQ(TopRight.width(), RightMiddle.width());
    // The same rule on the right edge, between TopRight and the right middle piece.
    EXPECT_EQ(LineDistance(TopRight, TopRight.height() - 1, RightMiddle, RightMiddle.height() - 1), 0);
}

TEST(PlayerSkin, FrameAndCornersLookAlikeOnEveryScreen)
{
    std::vector<QImage> FirstCorners;
    for (const QSize Screen : Screens) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(Screen.width()).arg(Screen.height()).toStdString());
        const TSkin Skin = ComposeSkin(Screen);
        // adjusted(-1,-1,1,1) grows the area by one pixel on each side, giving the ring just
        // outside it: for 1024x768, (219,31) to (992,736).
        const QRect Frame = Skin.PictureArea.adjusted(-1, -1, 1, 1);
        // The line just round the picture area is one colour all the way.
        EXPECT_TRUE(IsOneColour(Skin.Screen, QRect(Frame.topLeft(), QSize(Frame.width(), 1))));
        EXPECT_TRUE(IsOneColour(Skin.Screen, QRect(Frame.bottomLeft(), QSize(Frame.width(), 1))));
        EXPECT_TRUE(IsOneColour(Skin.Screen, QRect(Frame.topLeft(), QSize(1, Frame.height()))));
        EXPECT_TRUE(IsOneColour(Skin.Screen, QRect(Frame.topRight(), QSize(1, Frame.height()))));
        EXPECT_EQ(Skin.Screen.pixel(Frame.topLeft()), Skin.Screen.pixel(Frame.bottomRight()));
        // Where the repeated pieces meet the corners nothing depends on the
        // screen size.
        std::vector<QImage> Corners;
        // Each 48x48 patch is centred on one frame corner. The first screen's patches are kept,
        // and every later screen's patches must equal them pixel for pixel.
        for (const QPoint Corner : {Frame.topLeft(), Frame.topRight(), Frame.bottomLeft(), Frame.bottomRight()})
            Corners.push_back(Skin.Screen.copy(QRect(Corner - QPoint(24, 24), QSize(48, 48))));
        if (FirstCorners.empty())
            FirstCorners = Corners;
        for (size_t I = 0; I < Corners.size(); ++I)
            EXPECT_EQ(Corners[I], FirstCorners[I]) << "corner " << I;
    }
}

TEST(PlayerSkin, LeavesALargePictureAreaAndRoomForTheButtons)
{
    const QImage Welcome[] = {Picture("Background/FirstImage_Player.bmp"),
                              Picture("Background/FirstImage_Testing.bmp")};
    for (const QSize Screen : Screens) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(Screen.width()).arg(Screen.height()).toStdString());
        const TSkin Skin = ComposeSkin(Screen);
        const QRect Area = Skin.PictureArea;
        // Beside the button column only a thin frame.
        EXPECT_LE(Area.left(), 230);
        EXPECT_LE(Area.top(), 40);
        EXPECT_LE(Screen.width() - 1 - Area.right(), 40);
        EXPECT_LE(Screen.height() - 1 - Area.bottom(), 40);
        // Both welcome pictures are 640x480, which fits the 772x704 area of the smallest screen.
        for (const QImage& Picture : Welcome)
            EXPECT_TRUE(Picture.width() <= Area.width() && Picture.height() <= Area.height());
        // The quiz's five answer buttons end 304 pixels below the first one's
        // top, the player's speed panel 320; they stand on one plain colour.
        ASSERT_LE(Skin.ButtonsTop + 330, Screen.height());
        // The column spans x 45 to 205, from ButtonsTop to the bottom of the screen: the ground
        // under every skin button.
        EXPECT_TRUE(IsOneColour(Skin.Screen, QRect(45, Skin.ButtonsTop, 161, Screen.height() - Skin.ButtonsTop)));
    }
}

TEST(ProgramFolder, PicturesAre24BitBmpsOfTheirSize)
{
    const struct {
        const char* Path;
        int Width, Height;
    } Cases[] = {
        {"Background/Bkgnd_Main.bmp", 800, 600},
        {"Datas/Resource Images/{00000000-0000-0000-0000-000000000000}.bmp", 400, 400},
        {"Background/Bkgnd_StartPlaying.bmp", 600, 400},
        {"Background/Bkgnd_StartTesting.bmp", 600, 400},
        {"Background/FirstImage_Player.bmp", 640, 480},
        {"Background/FirstImage_Testing.bmp", 640, 480},
        {"Background/Bkgnd_Player_LeftTop.bmp", 220, 230},
        {"Background/Bkgnd_Player_LeftMiddle.bmp", 220, 128},
        {"Background/Bkgnd_Player_LeftBottom.bmp", 220, 32},
        {"Background/Bkgnd_Player_TopRight.bmp", 32, 32},
        {"Background/Bkgnd_Player_TopMiddle.bmp", 1, 32},
        {"Background/Bkgnd_Player_RightMiddlebmp.bmp", 32, 16},
        {"Background/Bkgnd_Player_RightBottom.bmp", 32, 32},
        {"Background/Bkgnd_Player_BottomMiddle.bmp", 1, 32},
        {"Images/Play_Btn_play1.bmp", 128, 128},
        {"Images/Play_Btn_play2.bmp", 128, 128},
        {"Images/Play_Btn_pause1.bmp", 128, 128},
        {"Images/Play_Btn_pause2.bmp", 128, 128},
    };
    // ASSERT_TRUE ends the whole test at the first file that will not open, so cases after it go
    // unchecked.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Path);
        QFile File(ProgramDir + QLatin1String(Case.Path));
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        const TBmpHeader H = ReadBmpHeader(File);
        EXPECT_EQ(H.Width, Case.Width);
        EXPECT_EQ(H.Height, Case.Height);
        EXPECT_EQ(H.BitCount, 24);
        // Picture loads the file again through QImage. An image that cannot load has an empty
        // rect, so IsOneColour finds no differing pixel and this check fails too.
        EXPECT_FALSE(IsOneColour(Picture(Case.Path))) << "nothing was drawn";
    }
}

TEST(ProgramFolder, PlayAndPausePicturesAreALighterNormalAndAHotPicture)
{
    for (const char* Name : {"play", "pause"}) {
        SCOPED_TRACE(Name);
        const QString Base = ProgramDir + QStringLiteral("Images/Play_Btn_") + QLatin1String(Name);
        // Suffix 1 is the hot picture and 2 the normal one; the normal one must be more than 20
        // grey levels lighter on average.
        const QImage Hot(Base + QStringLiteral("1.bmp")), Normal(Base + QStringLiteral("2.bmp"));
        ASSERT_FALSE(Hot.isNull() || Normal.isNull());
        EXPECT_GT(Lightness(Normal), Lightness(Hot) + 20);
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
        // The corner pixel (0,0) must be fully transparent and the centre (16,16) fully opaque.
        EXPECT_EQ(qAlpha(Icon.pixel(0, 0)), 0) << "corner must let the thumbnail show";
        EXPECT_EQ(qAlpha(Icon.pixel(16, 16)), 255);
    }
}

TEST(ProgramFolder, HoldsDataFoldersDatabaseAndDocuments)
{
    EXPECT_TRUE(QFileInfo(ProgramDir + QStringLiteral("Datas/Voice Files")).isDir());
    EXPECT_TRUE(QFileInfo(ProgramDir + QStringLiteral("Datas/KinloDB.db")).isFile());

    // The start-up page, and the page shown when the web image search cannot
    // be reached, which sends the user to the open-file button.
    const struct {
        const char* Name;
        const char* MustSay;
    } Pages[] = {{"StartPage.html", "资源管理"}, {"OfflineSearch.html", "打开本地"}};
    // Each page must hold an inline SVG and its own phrase, and none of the marker texts checked
    // after it.
    for (const auto& Case : Pages) {
        SCOPED_TRACE(Case.Name);
        QFile Page(ProgramDir + QLatin1String(Case.Name));
        ASSERT_TRUE(Page.open(QIODevice::ReadOnly));
        const QByteArray Html = Page.readAll();
        EXPECT_TRUE(Html.contains("<svg")) << "the mascot is drawn in the page";
        EXPECT_TRUE(Html.contains(Case.MustSay));
        EXPECT_FALSE(Html.contains("include:")) << "a piece was not pulled in";
        EXPECT_FALSE(Html.contains("http:") || Html.contains("https:") || Html.contains("src="))
            << "the page must not need anything from outside";
    }
}

TEST(ProgramFolder, ReadmeIsPlainAsciiRtfWithChineseEscaped)
{
    QFile File(ProgramDir + QStringLiteral("Readme.doc"));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Rtf = File.readAll();
    // {\rtf1 opens an RTF document. Equal brace counts are a balance check that ignores order.
    // Every byte below 0x80 means all non-ASCII text has been written as escapes.
    EXPECT_TRUE(Rtf.startsWith("{\\rtf1"));
    EXPECT_EQ(Rtf.count('{'), Rtf.count('}'));
    EXPECT_TRUE(std::all_of(Rtf.begin(), Rtf.end(), [](char C) { return quint8(C) < 0x80; }));
    // 资源管理: U+8D44 lies above 0x7FFF and must come out negative.
    EXPECT_TRUE(Rtf.contains("\\u-29372?\\u28304?\\u31649?\\u29702?"));
}

TEST(ArtworkResources, EveryButtonHasAHotAndALighterNormalPicture)
{
    // Called first in each test that reads :/ paths.
    InitArtworkResources();
    const struct {
        const char* Name;
        QSize Size;
    } Cases[] = {{"Learn", {150, 150}},      {"Review", {150, 150}},     {"Quiz", {305, 75}},
                 {"Manage", {305, 75}},      {"Buy", {90, 30}},          {"Help", {90, 30}},
                 {"Exit", {90, 30}},         {"Close", {90, 30}},        {"PlayerStart", {128, 128}},
                 {"PlayerExit", {128, 128}}, {"DialogStart", {91, 30}},  {"DialogCancel", {91, 30}},
                 {"QuizRight", {150, 66}},   {"QuizExit", {150, 66}},    {"QuizWrong", {150, 56}},
                 {"QuizVoice", {150, 56}},   {"QuizNext", {150, 56}}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // In.bmp is the hot picture and Out.bmp the normal one. Only the hot file's header is read
        // for its bit depth, while both files must have the listed size.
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

TEST(ArtworkResources, ButtonCornersMatchWhatLiesUnderThem)
{
    InitArtworkResources();
    const QImage MainMenu = Picture("Background/Bkgnd_Main.bmp");
    const QImage StartPlaying = Picture("Background/Bkgnd_StartPlaying.bmp");
    const QImage StartTesting = Picture("Background/Bkgnd_StartTesting.bmp");
    const QImage White = [] {
        QImage Panel(800, 600, QImage::Format_RGB32);
        // Close is checked against plain white at (0,0).
        Panel.fill(Qt::white);
        return Panel;
    }();
    // The skin's buttons stand anywhere on the button column, which the skin
    // test finds plain: what lies at its top is what lies under all of them.
    const TSkin Skin = ComposeSkin({1024, 768});
    ASSERT_FALSE(MainMenu.isNull() || StartPlaying.isNull() || StartTesting.isNull());
    // Pictures sit 2 pixels inside the button rectangles.
    const struct {
        const char* Name;
        const QImage* Under;
        // At is where the picture's top-left pixel lies on the ground under it.
        QPoint At;
    } Cases[] = {
        {"Buy", &MainMenu, {397, 531}},
        {"Help", &MainMenu, {589, 531}},
        {"Exit", &MainMenu, {685, 531}},
        {"Close", &White, {0, 0}},
        {"DialogStart", &StartPlaying, {385, 350}},
        {"DialogCancel", &StartPlaying, {476, 350}},
        {"DialogStart", &StartTesting, {385, 350}},
        {"DialogCancel", &StartTesting, {476, 350}},
        {"PlayerStart", &Skin.Screen, {52, Skin.ButtonsTop + 2}},
        {"PlayerExit", &Skin.Screen, {52, Skin.ButtonsTop + 2}},
        {"QuizRight", &Skin.Screen, {52, Skin.ButtonsTop + 2}},
        {"QuizWrong", &Skin.Screen, {52, Skin.ButtonsTop + 2}},
        {"QuizVoice", &Skin.Screen, {52, Skin.ButtonsTop + 2}},
        {"QuizNext", &Skin.Screen, {52, Skin.ButtonsTop + 2}},
        {"QuizExit", &Skin.Screen, {52, Skin.ButtonsTop + 2}},
    };
    const QString Play = ProgramDir + QStringLiteral("Images/Play_Btn_");
    for (const auto& Case : Cases) {
        const QString Base = QStringLiteral(":/buttons/") + QLatin1String(Case.Name);
        for (const QString& File : QStringList{Base + QStringLiteral("In.bmp"), Base + QStringLiteral("Out.bmp")}) {
            SCOPED_TRACE(File.toStdString());
            const QImage Button(File);
            ASSERT_FALSE(Button.isNull());
            // Only the top-left and bottom-right pixels are compared, each with the ground pixel
            // at At plus the same offset. For example, QuizRight's 150x66 corner (149,65) is
            // matched at (201, ButtonsTop+67), still inside the plain column.
            for (const QPoint Corner : {QPoint(0, 0), QPoint(Button.width() - 1, Button.height() - 1)})
                EXPECT_EQ(Button.pixel(Corner), Case.Under->pixel(Case.At + Corner))
                    << Corner.x() << "," << Corner.y();
        }
    }
    // The play and pause pictures replace the start button in its place.
    for (const char* Name : {"play1", "play2", "pause1", "pause2"}) {
        SCOPED_TRACE(Name);
        const QImage Button(Play + QLatin1String(Name) + QStringLiteral(".bmp"));
        ASSERT_FALSE(Button.isNull());
        // The play and pause pictures are 128x128, so their bottom-right pixel is checked at (179,
        // ButtonsTop+129).
        EXPECT_EQ(Button.pixel(0, 0), Skin.Screen.pixel(52, Skin.ButtonsTop + 2));
        EXPECT_EQ(Button.pixel(127, 127), Skin.Screen.pixel(52 + 127, Skin.ButtonsTop + 2 + 127));
    }
}

TEST(ArtworkResources, IconsAreSeeThroughAndOfTheirSize)
{
    InitArtworkResources();
    const struct {
        const char* Names;
        int Size;
    } Groups[] = {
        {"Category StartRecording StopRecording Listen SaveRecording CloseRecorder Record "
         "OpenVoiceFile PlayVoice ClearVoice",
         32},
        {"CategoryDialog", 64},
        {"NewCategory ModifyCategory DeleteCategory NewResource RenameResource DeleteResource "
         "AddPictures VoiceManage MarkStrange MarkConversant StateIdle StateStuding ViewThumbnails "
         "ViewList SelectAll ExportCategory ImportCategory",
         16},
        {"SearchPicture CapturePicture OpenLocalPicture DeletePicture SetCover RenamePicture "
         "ExitWindow Shrink Restore Crop SavePicture Cancel AudioFormat",
         24},
    };
    std::vector<std::pair<QString, QSize>> Cases;
    // Each group's list is split on single spaces into :/icons/<name>.png entries, sized by their
    // group.
    for (const auto& Group : Groups)
        for (const QString& Name : QString::fromLatin1(Group.Names).split(u' '))
            Cases.emplace_back(QStringLiteral(":/icons/") + Name + QStringLiteral(".png"),
                               QSize(Group.Size, Group.Size));
    // The banner is 226x81, so Area is 18306: it needs more than 915 clear pixels and more than
    // 1525 opaque ones.
    Cases.emplace_back(QStringLiteral(":/pictures/ManagerBanner.png"), QSize(226, 81));
    for (const auto& [Path, Size] : Cases) {
        SCOPED_TRACE(Path.toStdString());
        // Converting to ARGB32 gives every pixel an alpha value. A picture without an alpha
        // channel reads as 255 throughout and so has no clear pixels.
        const QImage Icon = QImage(Path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(Icon.size(), Size);
        int Clear = 0, Solid = 0;
        for (int Y = 0; Y < Icon.height(); ++Y)
            for (int X = 0; X < Icon.width(); ++X) {
                const int A = qAlpha(Icon.pixel(X, Y));
                Clear += A == 0;
                Solid += A == 255;
            }
        const int Area = Size.width() * Size.height();
        // For a 32x32 icon, Area is 1024: it needs more than 51 fully clear and more than 85 fully
        // opaque pixels. Half-transparent edge pixels count as neither.
        EXPECT_GT(Clear, Area / 20) << "the ground must let the tool bar show";
        EXPECT_GT(Solid, Area / 12) << "too little is drawn";
        EXPECT_FALSE(IsOneColour(Icon));
    }
}

// ------------------------------------------------------------------ sounds

struct TWave {
    // Format 1 is plain PCM. Samples holds every 16-bit value of the data chunk, all channels
    // together as stored.
    int Format = 0, Channels = 0, SampleRate = 0, Bits = 0;
    std::vector<qint16> Samples;
};

// Reads a RIFF WAVE file chunk by chunk; a short or odd file gives what could
// be read, which the checks then refuse.
TWave ReadWave(const QString& Path)
{
    TWave Wave;
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return Wave;
    const QByteArray Bytes = File.readAll();
    // The same highest-byte-first little-endian assembly as the BMP reader, here over the whole
    // file and up to 32 bits.
    auto Le = [&](qsizetype At, int Count) {
        quint32 V = 0;
        for (int I = Count - 1; I >= 0; --I)
            V = (V << 8) | quint8(Bytes[At + I]);
        return V;
    };
    // Bytes 4 to 7, the RIFF size, are never read; chunks are walked up to the end of the bytes
    // actually present.
    if (Bytes.size() < 12 || !Bytes.startsWith("RIFF") || Bytes.mid(8, 4) != "WAVE")
        return Wave;
    // At + 8 <= size keeps each 8-byte chunk header inside the file.
    for (qsizetype At = 12; At + 8 <= Bytes.size();) {
        const QByteArray Id = Bytes.mid(At, 4);
        const qsizetype Size = Le(At + 4, 4), Body = At + 8;
        // A chunk claiming more bytes than remain ends the walk with what has been read so far.
        if (Body + Size > Bytes.size())
            break;
        // Offsets 0, 2, 4 and 14 of the fmt body hold the format tag, channel count, sample rate
        // and bits per sample. The byte rate and block align between them are skipped.
        if (Id == "fmt " && Size >= 16) {
            Wave.Format = int(Le(Body, 2));
            Wave.Channels = int(Le(Body + 2, 2));
            Wave.SampleRate = int(Le(Body + 4, 4));
            Wave.Bits = int(Le(Body + 14, 2));
        } else if (Id == "data" && Wave.Bits == 16) {
            for (qsizetype I = Body; I + 1 < Body + Size; I += 2)
                Wave.Samples.push_back(qint16(Le(I, 2)));
        }
        // RIFF bodies are padded to an even length, so an odd Size skips one pad byte: a 7-byte
        // chunk at 12 moves on to 12+8+7+1 = 28.
        At = Body + Size + (Size & 1);
    }
    return Wave;
}

double Rms(const std::vector<qint16>& Samples)
{
    double Sum = 0;
    for (const qint16 S : Samples)
        Sum += double(S) * S;
    // The root mean square is scaled by 32768, so full-scale samples give about 1; an empty list
    // gives 0.
    return Samples.empty() ? 0 : std::sqrt(Sum / Samples.size()) / 32768.0;
}

TEST(QuizSounds, AreShortAudibleMonoPcmPromptsOfLikeLoudness)
{
    std::vector<double> Loudness;
    for (const char* Name : {"Testing Question - Man.wav", "Answer Is Right.wav", "Answer Is Wrong.wav"}) {
        SCOPED_TRACE(Name);
        const TWave Wave = ReadWave(ProgramDir + QStringLiteral("Datas/Voice Files/") + QLatin1String(Name));
        EXPECT_EQ(Wave.Format, 1) << "plain PCM";
        EXPECT_EQ(Wave.Channels, 1);
        EXPECT_EQ(Wave.Bits, 16);
        // Only 22050 or 44100 Hz is accepted. Otherwise ASSERT ends the test before the duration
        // is worked out.
        ASSERT_TRUE(Wave.SampleRate == 22050 || Wave.SampleRate == 44100) << Wave.SampleRate;
        // With one channel, the sample count is the frame count: 22050 samples at 22050 Hz make 1
        // s.
        const double Seconds = double(Wave.Samples.size()) / Wave.SampleRate;
        EXPECT_GE(Seconds, 0.3);
        EXPECT_LE(Seconds, 4.0);
        const auto Peak = std::max_element(Wave.Samples.begin(), Wave.Samples.end(),
                                           [](qint16 A, qint16 B) { return std::abs(A) < std::abs(B); });
        // An empty sample list leaves Peak at end, and ASSERT stops the test there.
        ASSERT_NE(Peak, Wave.Samples.end());
        // A magnitude of 32767 or more, including −32768, counts as clipped.
        EXPECT_LT(std::abs(int(*Peak)), 32767) << "clipped";
        Loudness.push_back(Rms(Wave.Samples));
        EXPECT_GT(Loudness.back(), 0.02) << "too quiet to hear";
    }
    // The wrong-answer sound is followed by the right word after 3 s.
    const TWave Wrong = ReadWave(ProgramDir + QStringLiteral("Datas/Voice Files/Answer Is Wrong.wav"));
    // Guards the division on the next line against a file that gave no rate.
    ASSERT_GT(Wrong.SampleRate, 0);
    EXPECT_LT(double(Wrong.Samples.size()) / Wrong.SampleRate, 3.0);
    const auto [Quietest, Loudest] = std::minmax_element(Loudness.begin(), Loudness.end());
    // 1.41 is about √2 in amplitude, and 20·log10(1.41) ≈ 3 dB, compared between the loudest and
    // the quietest prompt.
    EXPECT_LT(*Loudest / *Quietest, 1.41) << "more than 3 dB apart";
}

TEST(QuizSounds, ABuildKeepsSoundsAParentReplaced)
{
    // Runs the copy-if-missing CMake script twice. Onto a file that exists, the file must keep its
    // bytes; onto one that does not exist, the new file must receive From's bytes.
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    const QString From = Folder.filePath(QStringLiteral("ours.wav"));
    const QString Mine = Folder.filePath(QStringLiteral("Voice Files/mine.wav"));
    const QString Missing = Folder.filePath(QStringLiteral("Voice Files/missing.wav"));
    // Write creates the parent folder first, so Voice Files/ exists before mine.wav is written
    // into it.
    auto Write = [](const QString& Path, const QByteArray& Bytes) {
        QDir().mkpath(QFileInfo(Path).absolutePath());
        QFile File(Path);
        return File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size();
    };
    auto Read = [](const QString& Path) {
        QFile File(Path);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    };
    ASSERT_TRUE(Write(From, "ours"));
    ASSERT_TRUE(Write(Mine, "a parent's own recording"));
    for (const QString& To : {Mine, Missing}) {
        QProcess Copy;
        // The -D values must come before -P so they are set when the script runs.
        Copy.start(QStringLiteral(KLO_CMAKE_COMMAND),
                   {QStringLiteral("-DFROM=") + From, QStringLiteral("-DTO=") + To, QStringLiteral("-P"),
                    QStringLiteral(KLO_COPY_IF_MISSING)});
        // Waits up to 30 s; a script still running after that fails the test.
        ASSERT_TRUE(Copy.waitForFinished(30000));
        ASSERT_EQ(Copy.exitCode(), 0) << Copy.readAllStandardError().toStdString();
    }
    EXPECT_EQ(Read(Mine), "a parent's own recording");
    EXPECT_EQ(Read(Missing), "ours");
}

} // namespace
