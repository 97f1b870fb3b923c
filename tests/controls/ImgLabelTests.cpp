/*
 * Checks TImgLabel, a picture label with a caption, a border and hot (pointer-over) states, along
 * with its TPicture holder. TScene places a label on a parent of a known colour, sends enter and
 * leave events directly, and renders the parent cropped to the label, so pixels can be compared
 * against kParent, kIn and kOut. The tests cover the auto-size arithmetic and when the size
 * changes, and the order in which background, border and their hot variants are painted. They also
 * cover picture placement, how picture writes copy content and fill the empty state, the click
 * rules, which property writes cause a repaint, and the embossed caption of a disabled label.
 */
#include "controls/ImgLabel.h"
#include "platform/ErrorReport.h"

#include "PaintCounter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const QColor kParent(10, 200, 10);
const QColor kIn(200, 30, 30);
const QColor kOut(30, 30, 200);

// A one-colour RGB32 picture; any pixel of it must show C, which makes placement easy to check.
QImage Solid(int W, int H, const QColor& C)
{
    QImage I(W, H, QImage::Format_RGB32);
    I.fill(C);
    return I;
}

// A label of 100 x 60 at (20, 10) on a parent of a known colour.
struct TScene
{
    // The label is created as a child of Parent and is destroyed with it.
    std::unique_ptr<QWidget> Parent = std::make_unique<QWidget>();
    TImgLabel* Label = nullptr;

    TScene()
    {
        Parent->resize(200, 100);
        QPalette P = Parent->palette();
        P.setColor(QPalette::Window, kParent);
        Parent->setPalette(P);
        Parent->setAutoFillBackground(true);
        Label = new TImgLabel(Parent.get());
        Label->setGeometry(20, 10, 100, 60);
        // Borders are turned off so that pixels at the label's edges show only background and
        // picture, unless a test turns them back on.
        Label->SetDrawBorder(false);
        Label->SetHotBorder(false);
    }

    // What the parent shows, cut to the label's rectangle.
    QImage Render() const
    {
        QImage Whole(Parent->size(), QImage::Format_RGB32);
        // The image is filled black first, so a pixel left unpainted shows black instead of a
        // colour a test expects.
        Whole.fill(Qt::black);
        Parent->render(&Whole);
        return Whole.copy(Label->geometry());
    }

    void Enter() const
    {
        // Local (5, 5) and the scene and global (25, 15) are the same point, since the label sits
        // at (20, 10). The event is sent directly, so no real pointer moves.
        QEnterEvent E(QPointF(5, 5), QPointF(25, 15), QPointF(25, 15));
        QApplication::sendEvent(Label, &E);
    }
    void Leave() const
    {
        QEvent E(QEvent::Leave);
        QApplication::sendEvent(Label, &E);
    }
};

// A QColor built from a QRgb is opaque, so these comparisons ignore alpha.
QColor At(const QImage& I, int X, int Y)
{
    return QColor(I.pixel(X, Y));
}

} // namespace

// With gpLeft, picture and text sit side by side: width = picture + text + 6 and height =
// max(picture, text) + 4, so a 90 x 30 picture with 40 x 45 text gives 136 x 49. With gpTop they
// are stacked: height = picture + text + 6. The width is picture + 4 unless the text is at least
// as wide, in which case it is the text width alone, so 90 with 60 gives 94 but 90 with 90 gives
// 90.
TEST(ImgLabelAutoSize, FollowsPicturesAndCaption)
{
    const auto L = TImgLabel::gpLeft, T = TImgLabel::gpTop;
    const struct { TImgLabel::TGraphicPosition Pos; QSize Pic, Text, Want; } Cases[] = {
        {L, {90, 30}, {0, 0}, {96, 34}},
        {L, {91, 30}, {0, 0}, {97, 34}},
        {L, {128, 128}, {0, 0}, {134, 132}},
        {L, {90, 30}, {40, 20}, {136, 34}},  // text lower than the picture
        {L, {90, 30}, {40, 30}, {136, 34}},  // as high: text height counts
        {L, {90, 30}, {40, 45}, {136, 49}},
        {T, {90, 30}, {0, 0}, {94, 36}},
        {T, {90, 30}, {60, 20}, {94, 56}},
        {T, {90, 30}, {90, 20}, {90, 56}},   // as wide: the text width alone
        {T, {90, 30}, {120, 20}, {120, 56}},
        {L, {0, 0}, {0, 0}, {6, 4}},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ImgLabelAutoSize(C.Pos, C.Pic, C.Text), C.Want)
            << C.Pic.width() << "x" << C.Pic.height() << " text " << C.Text.width() << "x"
            << C.Text.height();
}

// Both pictures count at once, each axis taking the larger value: widths 90 and 60 with heights 20
// and 40 give 96 x 44. Turning AutoSize on applies that size immediately rather than during a
// paint, which Counter confirms.
TEST(ImgLabelAutoSize, TakesLargerExtentOfBothPicturesAtOnceNotWhilePainting)
{
    TScene S;
    TPaintCounter Counter;
    S.Label->installEventFilter(&Counter);
    S.Label->SetPictureMouseIn(Solid(90, 20, kIn));
    S.Label->SetPictureMouseOut(Solid(60, 40, kOut));
    EXPECT_EQ(S.Label->size(), QSize(100, 60)); // AutoSize off: the size stays
    EXPECT_EQ(S.Label->sizeHint(), QSize(96, 44));
    S.Label->SetAutoSize(true);
    EXPECT_EQ(S.Label->size(), QSize(96, 44));
    EXPECT_EQ(Counter.Paints, 0) << "sized without a paint";
    S.Enter();
    // Entering the label does not shrink it to the hot picture alone.
    EXPECT_EQ(S.Label->size(), QSize(96, 44));
    EXPECT_EQ(S.Label->pos(), QPoint(20, 10));

    // A paint never changes the size, even when the control was resized by hand.
    S.Label->resize(10, 10);
    S.Render();
    EXPECT_GT(Counter.Paints, 0);
    EXPECT_EQ(S.Label->size(), QSize(10, 10));

    const QString Caption = QStringLiteral("学习");
    S.Label->SetCaption(Caption);
    S.Label->SetGraphicPosition(TImgLabel::gpTop);
    // The label is still hot from Enter, so the hot text setting is turned off to make Font() the
    // font the expected sizes are measured in.
    S.Label->SetHotText(false);
    const QFontMetrics M(S.Label->Font());
    // Stacked layout: the height is 40 + caption height + 6, and the width is 90 + 4 = 94, which
    // expects the caption to be narrower than 90.
    EXPECT_EQ(S.Label->size(), QSize(94, 40 + M.height() + 6));
    S.Label->SetGraphicPosition(TImgLabel::gpLeft);
    EXPECT_EQ(S.Label->width(), 90 + M.horizontalAdvance(Caption) + 6);

    // A larger picture loaded later resizes the control straight away.
    S.Label->PictureMouseOut()->Assign(Solid(120, 80, kOut));
    // The height is 80 + 4 because the 80-pixel picture is expected to be taller than one caption
    // line.
    EXPECT_EQ(S.Label->size(), QSize(120 + M.horizontalAdvance(Caption) + 6, 84));
}

TEST(ImgLabel, ChangedPictureShowsAtTheNextPaint)
{
    // The painted picture is kept between paints; a new content must replace it.
    TScene S;
    // Every pixel has alpha 0, so the expected opaque red shows that the picture is drawn without
    // blending.
    QImage Translucent(40, 40, QImage::Format_ARGB32);
    Translucent.fill(QColor(200, 30, 30, 0));
    S.Label->SetPictureMouseOut(Translucent);
    // With gpLeft, the 40 x 40 picture lies at x 2..41 and y (60 - 40) / 2 = 10..49, so (20, 30)
    // is inside it.
    EXPECT_EQ(At(S.Render(), 20, 30), QColor(200, 30, 30)) << "drawn opaque";
    // Both a content change through the holder and a replaced picture must show at the next paint,
    // rather than the previously painted copy.
    S.Label->PictureMouseOut()->Assign(Solid(40, 40, kOut));
    EXPECT_EQ(At(S.Render(), 20, 30), kOut);
    S.Label->SetPictureMouseOut(Solid(40, 40, kIn));
    EXPECT_EQ(At(S.Render(), 20, 30), kIn);
}

TEST(ImgLabel, FreshControlDefaults)
{
    TImgLabel L;
    // A fresh label is 60 x 32 and transparent, so it does not claim an opaque paint; its mouse-in
    // picture starts empty.
    EXPECT_EQ(L.size(), QSize(60, 32));
    EXPECT_TRUE(L.Transparent());
    EXPECT_FALSE(L.testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(L.BorderShape(), TImgLabel::bsRoundedCornerRect);
    EXPECT_EQ(L.GraphicPosition(), TImgLabel::gpLeft);
    EXPECT_EQ(L.HotBorderColor(), QColor(0, 0, 255));
    EXPECT_TRUE(L.PictureMouseIn()->IsEmpty());
    // The properties are reachable by name, as a window definition sets them.
    EXPECT_TRUE(L.setProperty("HotBakground", true));
    EXPECT_TRUE(L.HotBakground());
    EXPECT_TRUE(L.setProperty("BorderShape", QVariant::fromValue(TImgLabel::bsRectangle)));
    EXPECT_EQ(L.BorderShape(), TImgLabel::bsRectangle);
}

TEST(ImgLabel, PaintsBackgroundAndOutlinesInOrder)
{
    const QColor Fill(250, 250, 0), HotFill(0, 250, 250), Border(0, 0, 0), HotBorder(255, 0, 255);
    struct TCase
    {
        const char* Name;
        bool Transparent, HotBack, DrawBorder, HotBorderOn, Hot;
        TImgLabel::TBorderShape Shape;
        QColor Centre, Corner, TopEdge;
    };
    const auto R = TImgLabel::bsRectangle, RR = TImgLabel::bsRoundedCornerRect;
    // Each case sets the same colours and varies the flags. The checks read the centre (50, 30),
    // the corner (0, 0) and the middles of the top, bottom and right edges, with all three edges
    // expected to show TopEdge. Hot background and hot border apply only while hot, a hot border
    // covers the plain border, and a rounded shape leaves the corner pixel to the parent.
    const TCase Cases[] = {
        {"transparent shows parent", true, false, false, false, false, R, kParent, kParent, kParent},
        {"opaque fills Color", false, false, false, false, false, R, Fill, Fill, Fill},
        {"rounded fill leaves corners", false, false, false, false, false, RR, Fill, kParent, Fill},
        {"hot background over fill", false, true, false, false, true, R, HotFill, HotFill, HotFill},
        {"hot background needs hot", false, true, false, false, false, R, Fill, Fill, Fill},
        {"border only outlines", true, false, true, false, false, R, kParent, Border, Border},
        {"rounded border", true, false, true, false, false, RR, kParent, kParent, Border},
        {"hot border over border", true, false, true, true, true, R, kParent, HotBorder, HotBorder},
        {"hot border needs hot", true, false, true, true, false, R, kParent, Border, Border},
        {"hot border alone", false, false, false, true, true, R, Fill, HotBorder, HotBorder},
    };
    for (const TCase& C : Cases) {
        TScene S;
        S.Label->SetTransparent(C.Transparent);
        S.Label->SetColor(Fill);
        S.Label->SetHotBakground(C.HotBack);
        S.Label->SetHotBakgroundColor(HotFill);
        S.Label->SetDrawBorder(C.DrawBorder);
        S.Label->SetBorderColor(Border);
        S.Label->SetHotBorder(C.HotBorderOn);
        S.Label->SetHotBorderColor(HotBorder);
        S.Label->SetBorderShape(C.Shape);
        // Hot cases enter the label before rendering.
        if (C.Hot)
            S.Enter();
        const QImage I = S.Render();
        EXPECT_EQ(At(I, 50, 30), C.Centre) << C.Name;
        EXPECT_EQ(At(I, 0, 0), C.Corner) << C.Name;
        EXPECT_EQ(At(I, 50, 0), C.TopEdge) << C.Name;
        EXPECT_EQ(At(I, 50, 59), C.TopEdge) << C.Name << " (bottom edge)";
        EXPECT_EQ(At(I, 99, 30), C.TopEdge) << C.Name << " (right edge)";
        // The opaque-paint attribute must follow Transparent exactly.
        EXPECT_EQ(S.Label->testAttribute(Qt::WA_OpaquePaintEvent), !C.Transparent) << C.Name;
    }
}

TEST(ImgLabel, PicturePlacement)
{
    // The tall picture's rows carry their index in the red channel.
    QImage Tall(20, 81, QImage::Format_RGB32);
    // Row Y gets red Y, so a pixel's red channel names the picture row it came from.
    for (int Y = 0; Y < Tall.height(); ++Y)
        for (int X = 0; X < Tall.width(); ++X)
            Tall.setPixelColor(X, Y, QColor(Y, 0, 0));

    // gpLeft places the picture at x 2 and centres it vertically: (60 - 10) / 2 = 25, and (60 -
    // 11) / 2 = 24 after truncation. gpTop places it at y 2 and centres it across: (100 - 20) / 2
    // = 40, and (100 - 21) / 2 = 39.
    const struct { TImgLabel::TGraphicPosition Pos; QImage Pic; QPoint TopLeft; } Cases[] = {
        {TImgLabel::gpLeft, Solid(20, 10, kOut), {2, 25}},
        {TImgLabel::gpTop, Solid(20, 10, kOut), {40, 2}},
        {TImgLabel::gpLeft, Solid(21, 11, kOut), {2, 24}},
        {TImgLabel::gpTop, Solid(21, 11, kOut), {39, 2}},
    };
    for (const auto& C : Cases) {
        TScene S;
        S.Label->SetGraphicPosition(C.Pos);
        S.Label->SetPictureMouseOut(C.Pic);
        const QImage I = S.Render();
        const QPoint A = C.TopLeft, B = A + QPoint(C.Pic.width() - 1, C.Pic.height() - 1);
        EXPECT_EQ(At(I, A.x(), A.y()), kOut) << A.x() << "," << A.y();
        EXPECT_EQ(At(I, B.x(), B.y()), kOut);
        // The pixels just outside each edge show the parent, which proves the picture is drawn at
        // its natural size.
        EXPECT_EQ(At(I, A.x() - 1, A.y()), kParent);
        EXPECT_EQ(At(I, A.x(), A.y() - 1), kParent);
        EXPECT_EQ(At(I, B.x() + 1, B.y()), kParent);
        EXPECT_EQ(At(I, B.x(), B.y() + 1), kParent);
    }

    // Taller than the control: centred, the offset (60 - 81) / 2 truncated to -10.
    TScene S;
    S.Label->SetPictureMouseOut(Tall);
    const QImage I = S.Render();
    // Rows 10 and 69 of the picture land on the label's first and last rows.
    EXPECT_EQ(At(I, 2, 0), QColor(10, 0, 0));
    EXPECT_EQ(At(I, 2, 59), QColor(69, 0, 0));
}

TEST(ImgLabel, PictureWritesCopyAndFillTheEmptyState)
{
    TImgLabel L;
    TPicture Mine;
    Mine.Assign(Solid(4, 4, kIn));
    // The pointer form copies the content into the label, and the empty mouse-out state is filled
    // with the same picture.
    L.SetPictureMouseIn(&Mine);
    EXPECT_EQ(L.PictureMouseIn()->Image().pixelColor(0, 0), kIn);
    EXPECT_EQ(L.PictureMouseOut()->Image().pixelColor(0, 0), kIn);

    Mine.Assign(Solid(4, 4, kOut)); // the caller's object stays its own
    EXPECT_EQ(L.PictureMouseIn()->Image().pixelColor(0, 0), kIn);

    L.SetPictureMouseOut(&Mine); // the other one is no longer empty
    EXPECT_EQ(L.PictureMouseOut()->Image().pixelColor(0, 0), kOut);
    EXPECT_EQ(L.PictureMouseIn()->Image().pixelColor(0, 0), kIn);

    TImgLabel Fresh;
    // Setting an empty picture fills nothing, so the later mouse-out picture still fills the empty
    // mouse-in state, giving width 3 for both.
    Fresh.SetPictureMouseIn(QImage()); // empty gives nothing to the other state
    Fresh.SetPictureMouseOut(Solid(3, 3, kOut));
    EXPECT_EQ(Fresh.PictureMouseIn()->Width(), 3);
    EXPECT_EQ(Fresh.PictureMouseOut()->Width(), 3);
}

TEST(ImgLabel, LoadFromFileReplacesContentOrThrowsKeepingIt)
{
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("p.bmp"));
    // The BMP is written by Qt's own encoder, so the loaded pixels can be compared exactly.
    ASSERT_TRUE(Solid(7, 5, kIn).save(File));

    TPicture P;
    QSignalSpy Changed(&P, &TPicture::Changed);
    P.LoadFromFile(File);
    EXPECT_EQ(P.Width(), 7);
    EXPECT_EQ(P.Image().pixelColor(3, 3), kIn);
    // One successful load emits Changed once.
    EXPECT_EQ(Changed.count(), 1);
    // A missing file throws TKLOError and leaves the previous 7 x 5 content in place.
    EXPECT_THROW(P.LoadFromFile(Dir.filePath(QStringLiteral("missing.bmp"))), TKLOError);
    EXPECT_EQ(P.Width(), 7);
}

TEST(ImgLabel, HotStateFollowsPointerAndEnabledState)
{
    TScene S;
    S.Label->SetPictureMouseIn(Solid(20, 10, kIn));
    S.Label->SetPictureMouseOut(Solid(20, 10, kOut));
    // (5, 30) lies inside both 20 x 10 pictures, which are placed at x 2..21 and y 25..34.
    const auto Shown = [&] { return At(S.Render(), 5, 30); };

    EXPECT_EQ(Shown(), kOut);
    S.Enter();
    EXPECT_TRUE(S.Label->Hot());
    EXPECT_EQ(Shown(), kIn);
    S.Leave();
    EXPECT_EQ(Shown(), kOut);

    // Disabled: the pointer is recorded but the normal picture shows.
    S.Label->setEnabled(false);
    S.Enter();
    EXPECT_TRUE(S.Label->MouseIn());
    EXPECT_FALSE(S.Label->Hot());
    EXPECT_EQ(Shown(), kOut);
    S.Label->setEnabled(true);
    // Re-enabling the label while the pointer is recorded as inside shows the mouse-in picture
    // straight away.
    EXPECT_EQ(Shown(), kIn);
}

TEST(ImgLabel, RealPointerMovesAndClicks)
{
    TScene S;
    S.Label->SetPictureMouseIn(Solid(20, 10, kIn));
    S.Parent->show();
    // The window must be exposed for QTest mouse moves to produce enter and leave events.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(S.Parent.get()));
    QSignalSpy Clicks(S.Label, &TImgLabel::Click);

    // Parent point (5, 5) is left of the label, which covers x 20..119 and y 10..69; (150, 90) is
    // past its bottom-right corner.
    QTest::mouseMove(S.Parent.get(), QPoint(5, 5));
    EXPECT_FALSE(S.Label->MouseIn());
    QTest::mouseMove(S.Label, QPoint(50, 30));
    EXPECT_TRUE(S.Label->MouseIn());
    QTest::mouseMove(S.Parent.get(), QPoint(150, 90));
    EXPECT_FALSE(S.Label->MouseIn());

    QTest::mouseClick(S.Label, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(Clicks.count(), 1);
    // Only the left button produces a click.
    QTest::mouseClick(S.Label, Qt::RightButton, {}, QPoint(50, 30));
    EXPECT_EQ(Clicks.count(), 1);
    // Pressed inside, released outside: no click.
    QTest::mousePress(S.Label, Qt::LeftButton, {}, QPoint(50, 30));
    // Label-local x 150 is past the label's width of 100.
    QTest::mouseRelease(S.Label, Qt::LeftButton, {}, QPoint(150, 30));
    EXPECT_EQ(Clicks.count(), 1);
    // A disabled label gives no click.
    S.Label->setEnabled(false);
    QTest::mouseClick(S.Label, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(Clicks.count(), 1);
}

TEST(ImgLabel, WhichWritesRepaint)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TImgLabel&)> Write;
        bool Repaints;
    };
    // Settings used only while hot repaint nothing, even though the label is hot. Color,
    // BorderColor, Transparent, GraphicPosition and AutoSize repaint only on a new value; the
    // "same" cases imply defaults of white, black, true, gpLeft and false. DrawBorder,
    // RoundedCornerRatio, BorderShape, Font, Caption and picture content repaint on any write.
    const TCase Cases[] = {
        {"HotBorderColor", [](TImgLabel& L) { L.SetHotBorderColor(Qt::red); }, false},
        {"HotBorder", [](TImgLabel& L) { L.SetHotBorder(false); }, false},
        {"HotText", [](TImgLabel& L) { L.SetHotText(false); }, false},
        {"HotTextFont", [](TImgLabel& L) { L.SetHotTextFont(QFont(QStringLiteral("Serif"), 30)); }, false},
        {"HotBakgroundColor", [](TImgLabel& L) { L.SetHotBakgroundColor(Qt::red); }, false},
        {"HotBakground", [](TImgLabel& L) { L.SetHotBakground(true); }, false},
        {"same Color", [](TImgLabel& L) { L.SetColor(Qt::white); }, false},
        {"same BorderColor", [](TImgLabel& L) { L.SetBorderColor(Qt::black); }, false},
        {"same Transparent", [](TImgLabel& L) { L.SetTransparent(true); }, false},
        {"same GraphicPosition", [](TImgLabel& L) { L.SetGraphicPosition(TImgLabel::gpLeft); }, false},
        {"same AutoSize", [](TImgLabel& L) { L.SetAutoSize(false); }, false},
        {"other Color", [](TImgLabel& L) { L.SetColor(Qt::red); }, true},
        {"other BorderColor", [](TImgLabel& L) { L.SetBorderColor(Qt::red); }, true},
        {"other Transparent", [](TImgLabel& L) { L.SetTransparent(false); }, true},
        {"other GraphicPosition", [](TImgLabel& L) { L.SetGraphicPosition(TImgLabel::gpTop); }, true},
        {"same DrawBorder", [](TImgLabel& L) { L.SetDrawBorder(L.DrawBorder()); }, true},
        {"same RoundedCornerRatio", [](TImgLabel& L) { L.SetRoundedCornerRatio(10); }, true},
        {"same BorderShape", [](TImgLabel& L) { L.SetBorderShape(L.BorderShape()); }, true},
        {"Font", [](TImgLabel& L) { L.SetFont(L.Font()); }, true},
        {"Caption", [](TImgLabel& L) { L.SetCaption(QStringLiteral("&A")); }, true},
        {"picture file loaded", [](TImgLabel& L) { L.PictureMouseIn()->Assign(Solid(2, 2, kIn)); }, true},
    };
    TScene S;
    S.Parent->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(S.Parent.get()));
    // The label is entered before Counter is installed, so the repaint that entering causes is not
    // counted.
    S.Enter(); // hot, so a stored hot setting would show if it repainted
    TPaintCounter Counter;
    S.Label->installEventFilter(&Counter);
    for (const TCase& C : Cases) {
        // Pending paints are flushed before the counter is zeroed, and any paint the write
        // schedules is delivered by the second processEvents.
        QApplication::processEvents();
        Counter.Paints = 0;
        C.Write(*S.Label);
        QApplication::processEvents();
        EXPECT_EQ(Counter.Paints > 0, C.Repaints) << C.Name;
    }
}

TEST(ImgLabel, DisabledCaptionIsEmbossed)
{
    TScene S;
    // Full-block characters give solid glyph areas, so their colour is easy to find among the
    // pixels.
    S.Label->SetCaption(QStringLiteral("██"));
    QFont F = S.Label->Font();
    F.setPixelSize(30);
    F.setStyleStrategy(QFont::NoAntialias); // pure colours to look for
    S.Label->SetFont(F);
    S.Label->SetFontColor(QColor(120, 0, 120));
    // Collects every distinct pixel value of one render.
    const auto Colours = [&] {
        QSet<QRgb> Seen;
        const QImage I = S.Render();
        for (int Y = 0; Y < I.height(); ++Y)
            for (int X = 0; X < I.width(); ++X)
                Seen.insert(I.pixel(X, Y));
        return Seen;
    };
    EXPECT_TRUE(Colours().contains(QColor(120, 0, 120).rgb()));
    S.Label->setEnabled(false);
    const QPalette P = S.Label->palette();
    const QSet<QRgb> Disabled = Colours();
    EXPECT_FALSE(Disabled.contains(QColor(120, 0, 120).rgb()));
    // When disabled, the caption is drawn in the palette's Light and Dark colours instead of the
    // font colour.
    EXPECT_TRUE(Disabled.contains(P.color(QPalette::Light).rgb()));
    EXPECT_TRUE(Disabled.contains(P.color(QPalette::Dark).rgb()));
}
