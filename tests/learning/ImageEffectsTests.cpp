#include "controls/KLOImage.h"
#include "learning/KLOImageEffects.h"

#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QRegion>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// A band as left, top, right, bottom.
QRect LTRB(int L, int T, int R, int B)
{
    return QRect(L, T, R - L, B - T);
}

// A picture without a single white pixel, different at every position.
QImage Pattern(int W, int H, int Seed, QImage::Format Format = QImage::Format_RGB32)
{
    QImage I(W, H, QImage::Format_RGB32);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            I.setPixel(X, Y, qRgb((X * 7 + Seed) % 200, (Y * 5 + Seed) % 200, (X + Y + Seed) % 200));
    return I.convertToFormat(Format);
}

// Records what the control shows at every paint: the painted rectangle (in
// the coordinates of the picture shown at that moment) and a copy of the
// surface.
struct TPaintLog : QObject
{
    TKLOImage* Image = nullptr;
    QList<QRect> Rects;
    QList<QImage> Surfaces;
    bool KeepSurfaces = false;

    bool eventFilter(QObject*, QEvent* E) override
    {
        if (E->type() == QEvent::Paint) {
            Rects.append(static_cast<QPaintEvent*>(E)->rect().translated(-Image->PictureOrigin()));
            if (KeepSurfaces)
                Surfaces.append(Image->Picture().copy());
        }
        return false;
    }
    void Clear()
    {
        Rects.clear();
        Surfaces.clear();
    }
};

// A visible control big enough that every band lies inside it.
struct TStage
{
    std::unique_ptr<TKLOImage> Image = std::make_unique<TKLOImage>();
    TPaintLog Log;

    explicit TStage(QSize Size = QSize(200, 200))
    {
        Image->resize(Size);
        Image->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Image.get()));
        QCoreApplication::processEvents();
        Log.Image = Image.get();
        Image->installEventFilter(&Log);
    }
    void Start(const QImage& Old)
    {
        Image->SetPicture(Old);
        QCoreApplication::processEvents(); // the pending full update
        Log.Clear();
    }
};

const QImage::Format kSurface = QImage::Format_RGB32;

QRegion UnionOf(const QList<QRect>& Bands, qsizetype Count)
{
    QRegion R;
    for (qsizetype I = 0; I < Count; ++I)
        R += Bands[I];
    return R;
}

} // namespace

TEST(BandSequence, FollowsTheTableForEachDirection)
{
    using D = TBandDirection;
    const struct { D Dir; int W, H; QList<QRect> Want; } Cases[] = {
        {D::TopToBottom, 40, 25, {LTRB(0, 0, 40, 10), LTRB(0, 10, 40, 20), LTRB(0, 20, 40, 30), LTRB(0, 30, 40, 40)}},
        {D::BottomToTop, 40, 25, {LTRB(0, 20, 40, 30), LTRB(0, 10, 40, 20), LTRB(0, 0, 40, 10), LTRB(0, -10, 40, 0)}},
        {D::LeftToRight, 25, 40, {LTRB(0, 0, 10, 40), LTRB(10, 0, 20, 40), LTRB(20, 0, 30, 40), LTRB(30, 0, 40, 40)}},
        {D::RightToLeft, 25, 40, {LTRB(20, 0, 30, 40), LTRB(10, 0, 20, 40), LTRB(0, 0, 10, 40), LTRB(-10, 0, 0, 40)}},
        // An exact multiple of the strip still gets the extra band beyond it.
        {D::TopToBottom, 7, 20, {LTRB(0, 0, 7, 10), LTRB(0, 10, 7, 20), LTRB(0, 20, 7, 30), LTRB(0, 30, 7, 40)}},
        // A picture 5 pixels high: the first band takes it whole, the second lies outside.
        {D::TopToBottom, 30, 5, {LTRB(0, 0, 30, 10), LTRB(0, 10, 30, 20)}},
        {D::BottomToTop, 30, 5, {LTRB(0, 0, 30, 10), LTRB(0, -10, 30, 0)}},
        // The empty surface still takes two steps.
        {D::BottomToTop, 0, 0, {LTRB(0, 0, 0, 10), LTRB(0, -10, 0, 0)}},
        {D::LeftToRight, 0, 0, {LTRB(0, 0, 10, 0), LTRB(10, 0, 20, 0)}},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(BandSequence(C.Dir, C.W, C.H), C.Want) << int(C.Dir) << " " << C.W << "x" << C.H;
}

TEST(BandSequence, TakesSizeDividedByTenPlusTwoSteps)
{
    for (int Size : {0, 1, 9, 10, 11, 99, 768, 1024}) {
        EXPECT_EQ(BandSequence(TBandDirection::TopToBottom, 3, Size).size(), Size / 10 + 2);
        EXPECT_EQ(BandSequence(TBandDirection::RightToLeft, Size, 3).size(), Size / 10 + 2);
    }
}

TEST(ImageEffects, EffectNumbersSweepAsTheirNamesSay)
{
    using D = TBandDirection;
    const struct { int Effect; D Wipe, Reveal; } Cases[] = {
        {0, D::BottomToTop, D::TopToBottom},
        {1, D::TopToBottom, D::BottomToTop},
        {2, D::RightToLeft, D::LeftToRight},
        {3, D::LeftToRight, D::RightToLeft},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(EffectSweeps(C.Effect).Wipe, C.Wipe) << C.Effect;
        EXPECT_EQ(EffectSweeps(C.Effect).Reveal, C.Reveal) << C.Effect;
    }
}

// The old picture 480 high, the new one 300: 50 wipe bands from the bottom
// up, then 32 reveal bands from the top down, one repaint each.
TEST(ImageEffects, WipeUpRevealDownOf480Over300)
{
    TStage Stage(QSize(100, 520));
    Stage.Start(Pattern(40, 480, 1));
    EffectWipeUpRevealDown(Stage.Image.get(), Pattern(60, 300, 2));

    ASSERT_EQ(Stage.Log.Rects.size(), 82);
    EXPECT_EQ(Stage.Log.Rects.front(), LTRB(0, 480, 40, 490));
    EXPECT_EQ(Stage.Log.Rects[49], LTRB(0, -10, 40, 0));
    EXPECT_EQ(Stage.Log.Rects[50], LTRB(0, 0, 60, 10));
    EXPECT_EQ(Stage.Log.Rects.back(), LTRB(0, 310, 60, 320));
}

// For every effect: each paint follows exactly one band, the wipe leaves white
// where its bands passed and the old picture elsewhere, the reveal shows the
// source where its bands passed and white elsewhere, and at the end the
// control holds exactly the source.
TEST(ImageEffects, EveryEffectWipesWhiteRevealsBandsAndEndsOnTheSource)
{
    using TEffect = void (*)(TKLOImage*, const QImage&);
    const TEffect Effects[] = {EffectWipeUpRevealDown, EffectWipeDownRevealUp, EffectWipeLeftRevealRight,
                               EffectWipeRightRevealLeft};
    const QImage Old = Pattern(37, 23, 3);
    const QImage New = Pattern(29, 41, 4);
    for (int E = 0; E < kEffectCount; ++E) {
        SCOPED_TRACE(E);
        TStage Stage;
        Stage.Log.KeepSurfaces = true;
        Stage.Start(Old);
        Effects[E](Stage.Image.get(), New);

        const QList<QRect> Wipe = BandSequence(EffectSweeps(E).Wipe, Old.width(), Old.height());
        const QList<QRect> Reveal = BandSequence(EffectSweeps(E).Reveal, New.width(), New.height());
        ASSERT_EQ(Stage.Log.Surfaces.size(), Wipe.size() + Reveal.size());
        for (qsizetype Step = 0; Step < Stage.Log.Surfaces.size(); ++Step) {
            const bool Wiping = Step < Wipe.size();
            const QImage& Shown = Stage.Log.Surfaces[Step];
            const QImage& Under = Wiping ? Old : New;
            ASSERT_EQ(Shown.size(), Under.size()) << Step;
            const QRegion Done =
                Wiping ? UnionOf(Wipe, Step + 1) : UnionOf(Reveal, Step - Wipe.size() + 1);
            for (int Y = 0; Y < Shown.height(); ++Y)
                for (int X = 0; X < Shown.width(); ++X) {
                    const bool Passed = Done.contains(QPoint(X, Y));
                    const QRgb Want = Wiping == Passed ? qRgb(255, 255, 255) : Under.pixel(X, Y);
                    ASSERT_EQ(Shown.pixel(X, Y), Want) << "step " << Step << " at " << X << "," << Y;
                }
        }
        EXPECT_EQ(Stage.Image->Picture(), New.convertToFormat(kSurface));
    }
}

TEST(ImageEffects, EndsOnTheSourceWhateverItsForm)
{
    QImage Translucent = Pattern(20, 12, 5, QImage::Format_ARGB32);
    Translucent.setPixel(3, 4, qRgba(10, 20, 30, 40));
    const QImage Sources[] = {Pattern(20, 12, 5, QImage::Format_RGB888), Pattern(20, 12, 6, QImage::Format_RGB16),
                              Pattern(20, 12, 7).convertToFormat(QImage::Format_Indexed8), Translucent};
    for (const QImage& Source : Sources) {
        TStage Stage;
        Stage.Start(Pattern(50, 30, 8));
        EffectWipeLeftRevealRight(Stage.Image.get(), Source);
        const QImage& Shown = Stage.Image->Picture();
        EXPECT_EQ(Shown, Source.convertToFormat(TKLOImage::SurfaceFormat(Source))) << Source.format();
    }
}

// Each band is repainted before the next is drawn, and only that band's part
// of the control; the same picture twice still runs a full wipe and reveal.
TEST(ImageEffects, RepaintsOnceAfterEveryBand)
{
    const QImage Picture = Pattern(64, 48, 9);
    for (int E = 0; E < kEffectCount; ++E) {
        SCOPED_TRACE(E);
        TStage Stage;
        Stage.Start(Pattern(50, 30, 10));
        for (const QImage& Old : {Pattern(50, 30, 10), Picture}) {
            Stage.Log.Clear();
            RunEffect(E, Stage.Image.get(), Picture);
            QList<QRect> Want = BandSequence(EffectSweeps(E).Wipe, Old.width(), Old.height());
            Want += BandSequence(EffectSweeps(E).Reveal, Picture.width(), Picture.height());
            EXPECT_EQ(Stage.Log.Rects, Want);
        }
    }
}

// No picture yet: the wipe passes over an empty surface (nothing to paint),
// then the new picture comes in band by band.
TEST(ImageEffects, EmptyTargetRevealsTheNewPicture)
{
    TStage Stage;
    ASSERT_TRUE(Stage.Image->Picture().isNull());
    const QImage New = Pattern(30, 5, 11);
    EffectWipeUpRevealDown(Stage.Image.get(), New);
    EXPECT_EQ(Stage.Log.Rects, (QList<QRect>{LTRB(0, 0, 30, 10), LTRB(0, 10, 30, 20)}));
    EXPECT_EQ(Stage.Image->Picture(), New);
}

// A picture larger than the control: bands out of sight cost no paint, and
// every paint stays inside the control.
TEST(ImageEffects, BandsOutOfSightAreNotPainted)
{
    TStage Stage(QSize(100, 60));
    Stage.Start(Pattern(100, 200, 12));
    EffectWipeDownRevealUp(Stage.Image.get(), Pattern(100, 200, 13));
    // Rows 70..129 of the picture are in sight: bands 7..12 of each sweep.
    EXPECT_EQ(Stage.Log.Rects.size(), 2 * 6);
    for (const QRect& R : Stage.Log.Rects)
        EXPECT_TRUE(LTRB(0, 70, 100, 130).contains(R)) << R.y();
    EXPECT_EQ(Stage.Image->Picture(), Pattern(100, 200, 13));
}

TEST(ImageEffects, RandomChoiceTakesEachEffectAboutAQuarterOfTheTime)
{
    int Counts[kEffectCount] = {};
    const int Calls = 4000;
    for (int I = 0; I < Calls; ++I) {
        const int R = RandomEffectIndex();
        ASSERT_GE(R, 0);
        ASSERT_LT(R, kEffectCount);
        ++Counts[R];
    }
    for (int Count : Counts) {
        EXPECT_GT(Count, Calls / 4 - 200);
        EXPECT_LT(Count, Calls / 4 + 200);
    }
}

// The dispatcher runs all four effects: each call's first painted band tells
// which one ran.
TEST(ImageEffects, ShowImageWithEffectRunsAllFourOverManyCalls)
{
    TStage Stage;
    const QImage Picture = Pattern(40, 30, 14);
    Stage.Start(Picture);
    QList<QRect> FirstBands;
    for (int E = 0; E < kEffectCount; ++E)
        FirstBands.append(BandSequence(EffectSweeps(E).Wipe, 40, 30).front());
    bool Seen[kEffectCount] = {};
    for (int Call = 0; Call < 80; ++Call) {
        Stage.Log.Clear();
        ShowImageWithEffect(Stage.Image.get(), Picture);
        ASSERT_FALSE(Stage.Log.Rects.isEmpty());
        const qsizetype Effect = FirstBands.indexOf(Stage.Log.Rects.front());
        ASSERT_GE(Effect, 0);
        Seen[Effect] = true;
        ASSERT_EQ(Stage.Image->Picture(), Picture);
    }
    for (int E = 0; E < kEffectCount; ++E)
        EXPECT_TRUE(Seen[E]) << E;
}
