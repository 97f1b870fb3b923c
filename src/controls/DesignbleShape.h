#pragma once
// The selection frame: a transparent child control that draws a shape with
// eight handles over whatever lies beneath it, moves when its inside is
// dragged and sizes when a handle is dragged. Qt has no move or size loop for
// child widgets, so the arithmetic lives in the plain functions below and the
// control only feeds them mouse positions.

#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <array>

enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// Where a point lies on the frame: outside it, on its inside, or on the
// handle that sizes from that corner or edge.
enum class THitZone { Outside, Client, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

inline constexpr int kShapeHandleSize = 8;
// A drag never makes the frame smaller than this: its handles stay apart and
// an inside remains to grab it by (the frame has no minimum of its own).
inline constexpr QSize kShapeMinDragSize(24, 24);
inline const QColor kShapeSquareColor(0, 128, 0);

// The eight handles of a frame of the given size, in hit order: top-left,
// top, top-right, right, bottom-right, bottom, bottom-left, left.
std::array<QRect, 8> ShapeHandleRects(QSize Size);
// The zone each handle sizes from, in the same order.
const std::array<THitZone, 8>& ShapeHandleZones();
// Handles are tested in order and the last one under the point wins.
THitZone ShapeHitTest(QSize Size, QPoint Point);
// Green while the frame is square, black otherwise.
QColor ShapePointColor(QSize Size);

// A frame dragged by its inside: it follows the pointer but never leaves its
// parent's left or top edge, where it could no longer be reached.
QRect MoveFrame(const QRect& Start, QPoint Delta);
// A frame sized by dragging the handle of Zone: only that corner's or edge's
// sides follow the pointer; a side stops where the frame would become
// smaller than Minimum, or would pass its parent's left or top edge.
QRect ResizeFrame(const QRect& Start, THitZone Zone, QPoint Delta, QSize Minimum = kShapeMinDragSize);

// What the frame draws, in control coordinates: the shape's extent from
// Extent's top-left to its top-left plus its size (the last column and row
// of that span are not covered by a one-pixel pen), and for the rounded kinds
// the width and height of the corner ellipses.
struct TShapeOutline
{
    QRect Extent;
    int Corner = 0;
};
TShapeOutline ShapeOutline(TShapeType Shape, QSize Size, int PenWidth);

class TDesignbleShape : public QWidget
{
    Q_OBJECT
public:
    explicit TDesignbleShape(QWidget* Parent = nullptr);

    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType Value);
    const QPen& Pen() const { return FPen; }
    void SetPen(const QPen& Value);
    const QBrush& Brush() const { return FBrush; }
    void SetBrush(const QBrush& Value);
    QColor PointColor() const { return FPointColor; }
    void SetPointColor(const QColor& Value);

    const std::array<QRect, 8>& RectList() const { return FRectList; }
    const std::array<THitZone, 8>& PosList() const { return ShapeHandleZones(); }

    // Places the frame as a drag does: repaints, announces OnMoveing, then
    // moves and sizes; OnMove follows when the position changed.
    void SetBounds(const QRect& Bounds);

Q_SIGNALS:
    void OnMoveing();
    void OnMove();
    void OnReSize();
    void OnDblClick();

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    void ShowZoneCursor(THitZone Zone);

    std::array<QRect, 8> FRectList;
    TShapeType FShape = TShapeType::stRectangle;
    QPen FPen{Qt::black, 1};
    QBrush FBrush{Qt::white};
    QColor FPointColor = Qt::black;

    // The drag in progress: the zone pressed, where and with what geometry.
    THitZone FDragZone = THitZone::Outside;
    QPoint FDragStart;
    QRect FDragBounds;
    // The cursor the owner chose for the inside; handles show sizing cursors.
    QCursor FClientCursor;
    bool FSettingCursor = false;
    bool FFocusTaken = false;
};
