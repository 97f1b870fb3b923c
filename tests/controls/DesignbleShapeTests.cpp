/*
 * Checks the designer frame control in two layers. The first is a set of pure geometry functions
 * (handle rectangles, hit testing, moving and resizing a frame rectangle, outline extents), each
 * driven by a case table. The second is the TDesignbleShape widget itself, placed in TFrameScene,
 * which sends synthetic mouse events and renders the parent to read pixels. Handle rectangles are
 * 8 pixels square and are listed clockwise from the top-left corner; both the hit test and the
 * RectList() indices rely on that order. The tests expect a drag never to shrink a frame below 24
 * pixels or push it past the parent's left and top edges, and expect the widget to announce a move
 * before applying it.
 */
#include "controls/DesignbleShape.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <memory>
#include <vector>

namespace {

// ---------------------------------------------------------------- geometry

TEST(ShapeGeometry, HandleRectanglesFollowTheSizeWithHalvesTruncated)
{
    // Middle handles start at the truncated half of the spare length: (101 - 8) / 2 = 46 across
    // and (57 - 8) / 2 = 24 down. The far handles start at 101 - 8 = 93 and 57 - 8 = 49.
    const std::array<QRect, 8> R = ShapeHandleRects(QSize(101, 57));
    // left, top, right, bottom with right and bottom one past the handle
    const int Expected[8][4] = {{0, 0, 8, 8},     {46, 0, 54, 8},   {93, 0, 101, 8},  {93, 24, 101, 32},
                                {93, 49, 101, 57}, {46, 49, 54, 57}, {0, 49, 8, 57},   {0, 24, 8, 32}};
    for (int I = 0; I < 8; ++I) {
        SCOPED_TRACE(I + 1);
        // QRect's bottom-right point is inclusive, so the table's one-past coordinates are reduced
        // by one before comparing.
        EXPECT_EQ(R[I], QRect(QPoint(Expected[I][0], Expected[I][1]), QPoint(Expected[I][2] - 1, Expected[I][3] - 1)));
    }
}

// Where handles overlap on a small frame, the zone whose rectangle comes later in the clockwise
// order wins. For example, on a 40 x 12 frame the right handle spans y 2..9 and the bottom-right
// one spans y 4..11, so y 3 gives Right and y 5 gives BottomRight. Points at or past the width or
// height, or at negative coordinates, are Outside. (8, 8) is Client because the top-left handle
// ends at 7.
TEST(ShapeGeometry, HitTestGivesTheLastHandleUnderThePoint)
{
    struct TCase { QSize Size; QPoint Point; THitZone Zone; };
    const TCase Cases[] = {
        {{100, 100}, {50, 50}, THitZone::Client},
        {{100, 100}, {0, 0}, THitZone::TopLeft},
        {{100, 100}, {50, 3}, THitZone::Top},
        {{100, 100}, {99, 0}, THitZone::TopRight},
        {{100, 100}, {95, 50}, THitZone::Right},
        {{100, 100}, {99, 99}, THitZone::BottomRight},
        {{100, 100}, {46, 92}, THitZone::Bottom},
        {{100, 100}, {3, 96}, THitZone::BottomLeft},
        {{100, 100}, {7, 53}, THitZone::Left},
        {{100, 100}, {8, 8}, THitZone::Client},
        {{100, 100}, {100, 50}, THitZone::Outside},
        {{100, 100}, {-1, 0}, THitZone::Outside},
        // 12 wide: top-left, top and top-right all hold x = 5; the top-right wins
        {{12, 40}, {5, 2}, THitZone::TopRight},
        // right (x 4..11) and left (x 0..7) both hold x = 5 at mid height; left wins
        {{12, 40}, {5, 20}, THitZone::Left},
        // bottom-left beats bottom-right and bottom
        {{12, 40}, {5, 37}, THitZone::BottomLeft},
        {{12, 40}, {10, 20}, THitZone::Right},
        // 12 high: the right handle (y 2..9) is tested after the top-right one
        {{40, 12}, {35, 3}, THitZone::Right},
        {{40, 12}, {35, 5}, THitZone::BottomRight},
        {{40, 12}, {20, 5}, THitZone::Bottom},
    };
    // Each case reports its size and point through SCOPED_TRACE, so a failing expectation names
    // its case.
    for (const TCase& C : Cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 at %3,%4").arg(C.Size.width()).arg(C.Size.height())
                         .arg(C.Point.x()).arg(C.Point.y()).toStdString());
        EXPECT_EQ(ShapeHitTest(C.Size, C.Point), C.Zone);
    }
}

// The expected results fit new = max(start + delta, min(start, 0)) on each axis. So 10 - 50 = -40
// is held at 0, a start of -20 moved by -5 stays at -20, and nothing limits movement to the right
// or bottom.
TEST(ShapeGeometry, MoveFollowsThePointerButStaysReachable)
{
    struct TCase { QRect Start; QPoint Delta; QRect Result; };
    const TCase Cases[] = {
        {{10, 100, 500, 500}, {30, -40}, {40, 60, 500, 500}},
        {{10, 100, 500, 500}, {-50, -150}, {0, 0, 500, 500}},
        {{10, 100, 500, 500}, {2000, 3000}, {2010, 3100, 500, 500}},
        // already beyond the edge: not pulled back, but not pushed further
        {{-20, -5, 50, 50}, {5, 0}, {-15, -5, 50, 50}},
        {{-20, -5, 50, 50}, {-5, -5}, {-20, -5, 50, 50}},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(MoveFrame(C.Start, C.Delta), C.Result) << C.Delta.x() << "," << C.Delta.y();
}

// A width of 200 and a height of 150 put the one-past right and bottom edges at 300 and 250. Only
// the sides of the dragged zone move. A side stops 24 pixels from the opposite side (300 - 24 =
// 276, 250 - 24 = 226). A left or top side stops at 0, so TopLeft by -300 gives left 0 with the
// right edge still at 300.
TEST(ShapeGeometry, ResizeMovesOnlyTheDraggedSides)
{
    const QRect S(100, 100, 200, 150); // right edge one past at 300, bottom at 250
    struct TCase { THitZone Zone; QPoint Delta; QRect Result; };
    const TCase Cases[] = {
        {THitZone::TopLeft, {10, 20}, QRect(110, 120, 190, 130)},
        {THitZone::Top, {10, 20}, QRect(100, 120, 200, 130)},
        {THitZone::TopRight, {10, 20}, QRect(100, 120, 210, 130)},
        {THitZone::Right, {10, 20}, QRect(100, 100, 210, 150)},
        {THitZone::BottomRight, {10, 20}, QRect(100, 100, 210, 170)},
        {THitZone::Bottom, {10, 20}, QRect(100, 100, 200, 170)},
        {THitZone::BottomLeft, {10, 20}, QRect(110, 100, 190, 170)},
        {THitZone::Left, {10, 20}, QRect(110, 100, 190, 150)},
        {THitZone::Client, {10, 20}, S},
        // a side stops at the minimum instead of crossing the opposite side
        {THitZone::Left, {500, 0}, QRect(276, 100, 24, 150)},
        {THitZone::TopLeft, {500, 500}, QRect(276, 226, 24, 24)},
        {THitZone::BottomRight, {-500, -500}, QRect(100, 100, 24, 24)},
        {THitZone::Top, {0, 149}, QRect(100, 226, 200, 24)},
        // and at the parent's left and top edges
        {THitZone::TopLeft, {-300, -300}, QRect(0, 0, 300, 250)},
        {THitZone::BottomLeft, {-150, 0}, QRect(0, 100, 300, 150)},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(int(C.Zone));
        EXPECT_EQ(ResizeFrame(S, C.Zone, C.Delta), C.Result);
    }
    // A frame already under the minimum keeps its size rather than jumping.
    EXPECT_EQ(ResizeFrame(QRect(50, 50, 10, 10), THitZone::Right, QPoint(-5, 0)), QRect(50, 50, 10, 10));
    // Growing an undersized frame still follows the pointer: 10 + 5 gives 15, even though 15 is
    // still under 24.
    EXPECT_EQ(ResizeFrame(QRect(50, 50, 10, 10), THitZone::Right, QPoint(5, 0)), QRect(50, 50, 15, 10));
}

// The expected extents fit an inset of Pen / 2 and a side of W - Pen + 1, with pen 0 giving the
// same as pen 1. Pen 2 on 500 gives 1 and 499; pen 5 on 120 x 80 gives 2 and 116 x 76. Square
// kinds use S = min(W, H), so 120 x 81 with pen 3 gives S = 81, side 79 and x = 1 + (120 - 81) / 2
// = 20. Rounded kinds expect a corner of a quarter of the shorter extent side, truncated.
TEST(ShapeGeometry, OutlineArithmeticForEveryShape)
{
    struct TCase { TShapeType Shape; QSize Size; int Pen; QRect Extent; int Corner; };
    const TCase Cases[] = {
        {TShapeType::stRectangle, {500, 500}, 2, {1, 1, 499, 499}, 0},
        {TShapeType::stRectangle, {120, 80}, 1, {0, 0, 120, 80}, 0},
        {TShapeType::stRectangle, {120, 80}, 0, {0, 0, 120, 80}, 0},
        {TShapeType::stRectangle, {120, 80}, 5, {2, 2, 116, 76}, 0},
        // square kinds: S = min(W, H), centred by the truncated halves
        {TShapeType::stSquare, {120, 80}, 2, {1 + 20, 1, 79, 79}, 0},
        {TShapeType::stSquare, {80, 121}, 2, {1, 1 + 20, 79, 79}, 0},
        {TShapeType::stCircle, {120, 80}, 2, {21, 1, 79, 79}, 0},
        {TShapeType::stEllipse, {120, 80}, 2, {1, 1, 119, 79}, 0},
        {TShapeType::stRoundRect, {120, 80}, 2, {1, 1, 119, 79}, 79 / 4},
        {TShapeType::stRoundSquare, {120, 81}, 3, {1 + 19, 1, 79, 79}, 79 / 4},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(int(C.Shape));
        const TShapeOutline O = ShapeOutline(C.Shape, C.Size, C.Pen);
        EXPECT_EQ(O.Extent, C.Extent);
        EXPECT_EQ(O.Corner, C.Corner);
    }
}

// ---------------------------------------------------------------- control

const QColor kBeneath(40, 90, 200);

// A frame of 60 x 40 at (20, 30) on a parent of a known colour.
struct TFrameScene
{
    // The frame is created as a child of this widget, so Qt deletes it when this pointer releases
    // the parent.
    std::unique_ptr<QWidget> Parent = std::make_unique<QWidget>();
    // A borrowed pointer, valid only while Parent lives.
    TDesignbleShape* Frame = nullptr;
    QPoint Pointer; // where the pointer is, in global coordinates

    TFrameScene()
    {
        // A parent background filled with kBeneath lets pixel checks tell the frame's own painting
        // from what lies under it.
        Parent->resize(400, 300);
        QPalette P = Parent->palette();
        P.setColor(QPalette::Window, kBeneath);
        Parent->setPalette(P);
        Parent->setAutoFillBackground(true);
        Frame = new TDesignbleShape(Parent.get());
        Frame->setGeometry(20, 30, 60, 40);
        // A 2-pixel red pen with no brush: the outline tests expect red on the outermost two
        // pixels and kBeneath inside.
        Frame->SetPen(QPen(QColor(255, 0, 0), 2));
        Frame->SetBrush(QBrush(Qt::white, Qt::NoBrush));
        Parent->show();
    }

    void Send(QEvent::Type Type, Qt::MouseButtons Buttons)
    {
        // The pointer is kept in global coordinates, so after the frame moves the local position
        // is recomputed against its new place, as it would be for a real pointer.
        const QPoint Local = Frame->mapFromGlobal(Pointer);
        // Move events carry no changing button, while press and release carry the left one;
        // Buttons gives what is held after the event.
        const Qt::MouseButton Button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent E(Type, QPointF(Local), QPointF(Pointer), Button, Buttons, Qt::NoModifier);
        QApplication::sendEvent(Frame, &E);
    }
    // Presses at a point of the frame, moves by each step in turn, releases.
    void Drag(QPoint At, const std::vector<QPoint>& Steps)
    {
        // Steps are cumulative offsets of the global pointer. The frame's geometry changes during
        // the drag, so each later move is measured from the frame's new place.
        Pointer = Frame->mapToGlobal(At);
        Send(QEvent::MouseButtonPress, Qt::LeftButton);
        for (const QPoint& Step : Steps) {
            Pointer += Step;
            Send(QEvent::MouseMove, Qt::LeftButton);
        }
        Send(QEvent::MouseButtonRelease, Qt::NoButton);
    }

    QImage Render() const
    {
        // The parent is rendered whole and then cropped to the frame's geometry, so the image
        // shows the frame's pixels over the parent's background in frame-local coordinates.
        QImage Whole(Parent->size(), QImage::Format_RGB32);
        Parent->render(&Whole);
        return Whole.copy(Frame->geometry());
    }
};

TEST(DesignbleShape, StartsAsABlackHandledRectangleOf100)
{
    TDesignbleShape Frame;
    EXPECT_EQ(Frame.size(), QSize(100, 100));
    EXPECT_EQ(Frame.Shape(), TShapeType::stRectangle);
    EXPECT_EQ(Frame.PointColor(), QColor(Qt::black));
    // Index 4 is the bottom-right handle in the clockwise order, at 100 - 8 = 92 on both axes.
    EXPECT_EQ(Frame.RectList()[4], QRect(92, 92, 8, 8));
}

// The handle colour is green only while width equals height. 300 x 301 turns it black, and 301 x
// 301 turns it green again, as seen at the top-left handle's pixel.
TEST(DesignbleShape, HandlesAreGreenExactlyWhileSquare)
{
    TFrameScene S;
    S.Frame->resize(300, 300);
    EXPECT_EQ(S.Frame->PointColor(), QColor(0, 128, 0));
    // Index 3 is the right handle: x = 300 - 8 = 292 and y = (300 - 8) / 2 = 146.
    EXPECT_EQ(S.Frame->RectList()[3], QRect(292, 146, 8, 8));
    S.Frame->resize(300, 301);
    EXPECT_EQ(S.Frame->PointColor(), QColor(Qt::black));
    // (299, 300) is the last pixel of the bottom-right handle of a 300 x 301 frame.
    EXPECT_EQ(S.Render().pixelColor(299, 300), QColor(Qt::black));
    S.Frame->resize(301, 301);
    EXPECT_EQ(S.Render().pixelColor(0, 0), QColor(0, 128, 0));
}

TEST(DesignbleShape, PaintsItsOutlineAndHandlesOverWhatLiesBeneath)
{
    TFrameScene S;
    const QImage Shot = S.Render();
    const QColor Red(255, 0, 0);
    // two-pixel pen along the outermost pixels, away from the handles
    EXPECT_EQ(Shot.pixelColor(15, 0), Red);
    EXPECT_EQ(Shot.pixelColor(15, 1), Red);
    EXPECT_EQ(Shot.pixelColor(15, 2), kBeneath);
    // x 58 and 59 are the right edge's two pixels on a 60-wide frame. x 15 and y 12 stay clear of
    // the handles, whose middle ones start at (60 - 8) / 2 = 26 and (40 - 8) / 2 = 16.
    EXPECT_EQ(Shot.pixelColor(59, 12), Red);
    EXPECT_EQ(Shot.pixelColor(58, 12), Red);
    EXPECT_EQ(Shot.pixelColor(57, 12), kBeneath);
    EXPECT_EQ(Shot.pixelColor(15, 39), Red);
    // the inside is not filled
    EXPECT_EQ(Shot.pixelColor(30, 12), kBeneath);
    // handles solid in the handle colour
    EXPECT_EQ(Shot.pixelColor(4, 4), QColor(Qt::black));
    // (29, 36) falls inside the bottom handle, which spans x 26..33 and y 32..39.
    EXPECT_EQ(Shot.pixelColor(29, 36), QColor(Qt::black));

    // For a 60 x 40 frame with pen 2, the circle's extent is 39 pixels and starts at x = 1 + (60 -
    // 40) / 2 = 11, y = 1. So x 8 lies left of the circle and x 11 is on its edge.
    S.Frame->SetShape(TShapeType::stCircle);
    const QImage Circle = S.Render();
    EXPECT_EQ(Circle.pixelColor(15, 1), kBeneath); // where the rectangle's edge was
    EXPECT_EQ(Circle.pixelColor(8, 12), kBeneath); // left of the 39-pixel circle
    EXPECT_EQ(Circle.pixelColor(30, 20), kBeneath); // its centre
    EXPECT_GT(Circle.pixelColor(11, 20).red(), 200); // its left edge
}

TEST(DesignbleShape, DraggingTheInsideMovesIt)
{
    TFrameScene S;
    QSignalSpy Moving(S.Frame, &TDesignbleShape::OnMoveing);
    QSignalSpy Moved(S.Frame, &TDesignbleShape::OnMove);
    std::vector<QRect> SeenAtMoving;
    // The lambda records the geometry at the moment of each OnMoveing, to prove the signal fires
    // before the frame moves.
    QObject::connect(S.Frame, &TDesignbleShape::OnMoveing,
                     [&] { SeenAtMoving.push_back(S.Frame->geometry()); });

    // The two steps move the frame from (20, 30) to (25, 35) and then to (45, 45); OnMove fires
    // once per step.
    S.Drag({30, 20}, {{5, 5}, {20, 10}});
    EXPECT_EQ(S.Frame->geometry(), QRect(45, 45, 60, 40));
    // announced before each change, while the old place still held
    ASSERT_EQ(SeenAtMoving.size(), 2u);
    EXPECT_EQ(SeenAtMoving[0], QRect(20, 30, 60, 40));
    EXPECT_EQ(SeenAtMoving[1], QRect(25, 35, 60, 40));
    EXPECT_EQ(Moved.count(), 2);

    // A drag far up and to the left stops at the parent's top-left corner instead of leaving it.
    S.Drag({30, 20}, {{-500, -500}});
    EXPECT_EQ(S.Frame->geometry(), QRect(0, 0, 60, 40));
}

TEST(DesignbleShape, DraggingAHandleSizesFromThatSide)
{
    TFrameScene S;
    QSignalSpy Resized(S.Frame, &TDesignbleShape::OnReSize);
    QSignalSpy Moving(S.Frame, &TDesignbleShape::OnMoveing);
    // (58, 38) is in the bottom-right handle. Dragging it by (40, 60) makes the frame 100 x 100,
    // so it becomes square and its handles turn green. A resize also emits OnMoveing once.
    S.Drag({58, 38}, {{40, 60}}); // bottom-right
    EXPECT_EQ(S.Frame->geometry(), QRect(20, 30, 100, 100));
    EXPECT_EQ(S.Frame->PointColor(), QColor(0, 128, 0));
    EXPECT_EQ(Resized.count(), 1);
    EXPECT_EQ(Moving.count(), 1);

    // Dragging the left side right by 300 would put it at 320, past the right edge at 120, so it
    // stops at 120 - 24 = 96.
    S.Drag({2, 50}, {{300, 0}}); // left edge dragged past the right one
    EXPECT_EQ(S.Frame->geometry(), QRect(96, 30, 24, 100));
    // On the 24-wide frame the top handle spans x (24 - 8) / 2 = 8..15, so (12, 2) hits Top and
    // the frame grows upward by 10.
    S.Drag({12, 2}, {{0, -10}}); // top
    EXPECT_EQ(S.Frame->geometry(), QRect(96, 20, 24, 110));
    // the right button does nothing
    S.Pointer = S.Frame->mapToGlobal(QPoint(12, 50));
    // The press is built by hand because Send always presses the left button.
    QMouseEvent Press(QEvent::MouseButtonPress, QPointF(12, 50), QPointF(S.Pointer), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(S.Frame, &Press);
    S.Pointer += QPoint(50, 50);
    S.Send(QEvent::MouseMove, Qt::RightButton);
    EXPECT_EQ(S.Frame->geometry(), QRect(96, 20, 24, 110));
}

TEST(DesignbleShape, HandlesShowSizingCursorsAndTheInsideTheOwnersCursor)
{
    TFrameScene S;
    S.Frame->setCursor(Qt::SizeAllCursor);
    // Each hover sends a move with no button held and reads the cursor the frame sets for that
    // zone.
    const auto HoverAt = [&](QPoint P) {
        S.Pointer = S.Frame->mapToGlobal(P);
        S.Send(QEvent::MouseMove, Qt::NoButton);
        return S.Frame->cursor().shape();
    };
    EXPECT_EQ(HoverAt({2, 2}), Qt::SizeFDiagCursor);
    EXPECT_EQ(HoverAt({57, 2}), Qt::SizeBDiagCursor);
    EXPECT_EQ(HoverAt({30, 38}), Qt::SizeVerCursor);
    EXPECT_EQ(HoverAt({2, 20}), Qt::SizeHorCursor);
    // The inside restores the cursor that was set before hovering (SizeAll here) rather than a
    // fixed cursor.
    EXPECT_EQ(HoverAt({20, 20}), Qt::SizeAllCursor);
}

TEST(DesignbleShape, DoubleClickAndFocus)
{
    TFrameScene S;
    // Expects the frame to have taken focus in its parent without any click.
    EXPECT_EQ(S.Parent->focusWidget(), S.Frame);
    QSignalSpy Double(S.Frame, &TDesignbleShape::OnDblClick);
    S.Pointer = S.Frame->mapToGlobal(QPoint(30, 20));
    // A double click sent without a preceding press emits OnDblClick once and leaves the frame
    // where it is.
    S.Send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    S.Send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(Double.count(), 1);
    EXPECT_EQ(S.Frame->geometry(), QRect(20, 30, 60, 40));
}

} // namespace
