#include "learning/PlayerSkin.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using P = TSkinPiece;

// Piece sizes chosen so that every edge loop runs several times and every
// overlap shows: in drawing order LeftTop, LeftBottom, LeftMiddle, TopRight,
// TopMiddle, RightMiddle, RightBottom, BottomMiddle.
const TSkinPieceSizes kSizes = {QSize(200, 100), QSize(200, 80), QSize(200, 150), QSize(120, 90),
                                QSize(300, 90),  QSize(120, 200), QSize(120, 110), QSize(250, 80)};

const QColor kColours[kSkinPieceCount] = {QColor(200, 0, 0),   QColor(0, 200, 0),   QColor(0, 0, 200),
                                          QColor(200, 200, 0), QColor(0, 200, 200), QColor(200, 0, 200),
                                          QColor(90, 90, 90),  QColor(250, 130, 0)};

// The plan worked out by hand for kSizes on a 1024 x 768 screen.
const QList<TSkinDraw> kPlan1024 = {
    {P::LeftTop, {0, 0}},
    {P::LeftBottom, {0, 688}},
    {P::LeftMiddle, {0, 100}}, {P::LeftMiddle, {0, 250}}, {P::LeftMiddle, {0, 400}},
    {P::LeftMiddle, {0, 550}}, {P::LeftMiddle, {0, 700}},
    {P::TopRight, {904, 0}},
    {P::TopMiddle, {904, 0}}, {P::TopMiddle, {604, 0}}, {P::TopMiddle, {304, 0}}, {P::TopMiddle, {4, 0}},
    {P::RightMiddle, {904, 90}}, {P::RightMiddle, {904, 290}}, {P::RightMiddle, {904, 490}},
    {P::RightMiddle, {904, 690}},
    {P::RightBottom, {904, 658}},
    {P::BottomMiddle, {904, 688}}, {P::BottomMiddle, {654, 688}}, {P::BottomMiddle, {404, 688}},
    {P::BottomMiddle, {154, 688}},
};

// A Background folder with the pieces as solid BMPs, some left out.
struct TSkinFolder
{
    QTemporaryDir Dir;
    QString Path() const { return Dir.path() + QLatin1Char('/'); }
    explicit TSkinFolder(QList<TSkinPiece> Without = {})
    {
        for (int I = 0; I < kSkinPieceCount; ++I) {
            if (Without.contains(TSkinPiece(I)))
                continue;
            QImage Piece(kSizes[I], QImage::Format_RGB32);
            Piece.fill(kColours[I]);
            EXPECT_TRUE(Piece.save(Path() + SkinPieceFileName(TSkinPiece(I)), "BMP"));
        }
    }
};

} // namespace

TEST(PlayerSkin, PlanDrawsEveryPieceInOrderWithItsOverlaps)
{
    const TSkinPlan Plan = PlanBackground(kSizes, QSize(1024, 768), {});
    EXPECT_EQ(Plan.Draws, kPlan1024);
    EXPECT_FALSE(Plan.Missing.has_value());
    EXPECT_EQ(Plan.Metrics.FImageDisplayRect, (TDisplayRect{200, 90, 904, 688}));
    EXPECT_EQ(Plan.Metrics.FButtonsTopStart, 100);
}

TEST(PlayerSkin, MetricsFollowTheScreenSize)
{
    const struct { QSize Screen; TDisplayRect Rect; int Draws; } Cases[] = {
        {{800, 600}, {200, 90, 680, 520}, 1 + 1 + 4 + 1 + 3 + 4 + 1 + 3},
        {{1024, 768}, {200, 90, 904, 688}, 21},
        {{1280, 1024}, {200, 90, 1160, 944}, 1 + 1 + 7 + 1 + 5 + 6 + 1 + 5},
    };
    for (const auto& C : Cases) {
        const TSkinPlan Plan = PlanBackground(kSizes, C.Screen, {});
        EXPECT_EQ(Plan.Metrics.FImageDisplayRect, C.Rect) << C.Screen.width();
        EXPECT_EQ(Plan.Metrics.FButtonsTopStart, 100);
        EXPECT_EQ(Plan.Draws.size(), C.Draws) << C.Screen.width();
    }
}

// Drawing stops at the first piece that cannot be read; the metrics it would
// have set keep their earlier values.
TEST(PlayerSkin, MissingPieceStopsThePlanAndKeepsEarlierMetrics)
{
    const TSkinMetrics Previous{{1, 2, 3, 4}, 5};
    const struct { TSkinPiece Missing; int Draws; TSkinMetrics Want; } Cases[] = {
        {P::LeftTop, 0, {{1, 2, 3, 4}, 5}},
        {P::LeftBottom, 1, {{200, 2, 3, 4}, 100}},
        {P::TopRight, 7, {{200, 2, 3, 688}, 100}},
        {P::BottomMiddle, 17, {{200, 90, 904, 688}, 100}},
    };
    for (const auto& C : Cases) {
        TSkinPieceSizes Sizes = kSizes;
        Sizes[int(C.Missing)] = QSize();
        const TSkinPlan Plan = PlanBackground(Sizes, QSize(1024, 768), Previous);
        EXPECT_EQ(Plan.Missing, C.Missing);
        EXPECT_EQ(Plan.Draws, kPlan1024.mid(0, C.Draws)) << int(C.Missing);
        EXPECT_EQ(Plan.Metrics, C.Want) << int(C.Missing);
    }
}

// A piece without height would keep its edge loop from ever passing the bound.
TEST(PlayerSkin, PieceWithoutExtentCountsAsMissing)
{
    TSkinPieceSizes Sizes = kSizes;
    Sizes[int(P::LeftMiddle)] = QSize(200, 0);
    const TSkinPlan Plan = PlanBackground(Sizes, QSize(1024, 768), {});
    EXPECT_EQ(Plan.Missing, P::LeftMiddle);
    EXPECT_EQ(Plan.Draws.size(), 2);
}

// What a paint leaves on the window, checked where the pieces overlap.
TEST(PlayerSkin, DrawingCoversEarlierPiecesWithLaterOnes)
{
    TSkinFolder Folder;
    TKLOSkin Skin(Folder.Path());
    EXPECT_TRUE(Skin.Layout(QSize(1024, 768)).isEmpty());
    QImage Window(1024, 768, QImage::Format_RGB32);
    Window.fill(Qt::white);
    QPainter Painter(&Window);
    Skin.DrawBackground(Painter);
    Painter.end();

    const struct { int X, Y; TSkinPiece Piece; } Cases[] = {
        {10, 95, P::LeftTop},         // below the top pieces
        {10, 150, P::LeftMiddle},
        {10, 690, P::LeftMiddle},     // the middle piece at 550 covers the bottom corner
        {10, 760, P::LeftMiddle},     // and so does the one drawn past the bound
        {950, 5, P::TopMiddle},       // the first top piece lies over the right corner
        {100, 5, P::TopMiddle},       // the last one over the left corner
        {950, 95, P::RightMiddle},
        {950, 670, P::RightBottom},
        {950, 700, P::BottomMiddle},  // the first bottom piece over the right corner
        {160, 700, P::BottomMiddle},  // the last over the left middle piece
    };
    for (const auto& C : Cases)
        EXPECT_EQ(QColor(Window.pixel(C.X, C.Y)), kColours[int(C.Piece)]) << C.X << "," << C.Y;
    EXPECT_EQ(QColor(Window.pixel(500, 400)), QColor(Qt::white));
    EXPECT_EQ(QColor(Window.pixel(201, 91)), QColor(Qt::white));
}

// Each piece is read once however often the window paints, and a missing
// piece is reported once with its file name.
TEST(PlayerSkin, PiecesAreReadOnceAndAMissingOneReportedOnce)
{
    TSkinFolder Folder({P::TopMiddle});
    TKLOSkin Skin(Folder.Path());
    const QString Report = Skin.Layout(QSize(1024, 768));
    EXPECT_TRUE(Report.contains(QStringLiteral("Bkgnd_Player_TopMiddle.bmp"))) << Report.toStdString();
    QImage Window(1024, 768, QImage::Format_RGB32);
    for (int Paint = 0; Paint < 3; ++Paint) {
        EXPECT_TRUE(Skin.Layout(QSize(1024, 768)).isEmpty());
        QPainter Painter(&Window);
        Skin.DrawBackground(Painter);
    }
    EXPECT_EQ(Skin.Pieces().Reads(), kSkinPieceCount);
    EXPECT_EQ(Skin.Plan().Draws.size(), 8); // up to the missing piece
    EXPECT_EQ(Skin.Metrics().FImageDisplayRect, (TDisplayRect{200, 90, 904, 688}));
}

TEST(PlayerSkin, PlayerControlsStackUnderTheButtonsTop)
{
    const TSkinMetrics Metrics{{200, 90, 904, 688}, 100};
    const TPlayerControlsLayout L = ArrangePlayerControls(Metrics, 50, 132);
    EXPECT_EQ(L.PlayOrPauseTop, 100);
    EXPECT_EQ(L.CloseTop, 242);
    EXPECT_EQ(L.SpeedPanelAt, QPoint(50, 384));
    EXPECT_EQ(L.ScrollBox, QRect(200, 90, 704, 598));
}

TEST(PlayerSkin, QuizColumnOverlapsByFourPixels)
{
    const int T = 100;
    const QList<QSize> Buttons = {{155, 70}, {155, 60}, {155, 60}, {155, 60}, {155, 70}};
    EXPECT_EQ(AnswerButtonsColumn(T, Buttons),
              (QList<QPoint>{{50, T}, {50, T + 66}, {50, T + 122}, {50, T + 178}, {50, T + 234}}));
    const TTestingControlsLayout L = ArrangeTestingControls({{200, 90, 904, 688}, T}, 155);
    EXPECT_EQ(L.StartAt, QPoint(45, T));
    EXPECT_EQ(L.ScrollBox, QRect(200, 90, 704, 598));
}

// A screen smaller than the skin leaves no room: the picture area is empty,
// never of negative size.
TEST(PlayerSkin, PictureAreaOnATinyScreenIsEmpty)
{
    const TSkinPlan Plan = PlanBackground(kSizes, QSize(250, 150), {});
    EXPECT_EQ(Plan.Metrics.FImageDisplayRect, (TDisplayRect{200, 90, 130, 70}));
    EXPECT_TRUE(Plan.Metrics.FImageDisplayRect.ToRect().isEmpty());
    EXPECT_GE(Plan.Metrics.FImageDisplayRect.ToRect().width(), 0);
}
