/*
 * Implements the selection frame: free functions do its geometry and the widget feeds them pointer
 * positions. A left press records the hit zone, the global pointer position and the starting
 * geometry. Each later move with the left button held takes the delta from that press and passes
 * the starting geometry through MoveFrame or ResizeFrame, so each result depends only on the start
 * and the total delta. SetBounds applies the result. The resize it causes refreshes the handle
 * rectangles and point colour that paintEvent draws. ShowZoneCursor sets the hover cursor, and
 * event keeps the owner's own cursor apart from the sizing ones.
 */
#include "DesignbleShape.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// ---------------------------------------------------------------- geometry

std::array<QRect, 8> ShapeHandleRects(QSize Size)
{
    const int w = Size.width(), h = Size.height();
    // For a 100 x 100 frame, s = 8 and m = 4 put the top handle at x 46 to 53 and the right handle
    // at x 92.
    const int s = kShapeHandleSize, m = s / 2;
    return {QRect(0, 0, s, s),             QRect(w / 2 - m, 0, s, s),
            QRect(w - s, 0, s, s),         QRect(w - s, h / 2 - m, s, s),
            QRect(w - s, h - s, s, s),     QRect(w / 2 - m, h - s, s, s),
            QRect(0, h - s, s, s),         QRect(0, h / 2 - m, s, s)};
}

const std::array<THitZone, 8>& ShapeHandleZones()
{
    static const std::array<THitZone, 8> Zones{THitZone::TopLeft,     THitZone::Top,
                                               THitZone::TopRight,    THitZone::Right,
                                               THitZone::BottomRight, THitZone::Bottom,
                                               THitZone::BottomLeft,  THitZone::Left};
    return Zones;
}

THitZone ShapeHitTest(QSize Size, QPoint Point)
{
    // Points off the frame return Outside before any handle is tried.
    if (!QRect(QPoint(0, 0), Size).contains(Point))
        return THitZone::Outside;
    const std::array<QRect, 8> Handles = ShapeHandleRects(Size);
    THitZone Zone = THitZone::Client;
    // Every handle is checked rather than stopping at the first hit. On a 10-wide frame, point (5,
    // 0) lies in top-left (x 0 to 7) and in top (x 1 to 8), so Top is returned.
    for (std::size_t I = 0; I < Handles.size(); ++I)
        if (Handles[I].contains(Point))
            Zone = ShapeHandleZones()[I];
    return Zone;
}

QColor ShapePointColor(QSize Size)
{
    // Only exact equality counts: a 100 x 101 frame gets black points.
    return Size.width() == Size.height() ? kShapeSquareColor : QColor(Qt::black);
}

QRect MoveFrame(const QRect& Start, QPoint Delta)
{
    // A frame already beyond the edge is not pulled back by the first step.
    const int Left = std::max(Start.left() + Delta.x(), std::min(0, Start.left()));
    const int Top = std::max(Start.top() + Delta.y(), std::min(0, Start.top()));
    return QRect(QPoint(Left, Top), Start.size());
}

QRect ResizeFrame(const QRect& Start, THitZone Zone, QPoint Delta, QSize Minimum)
{
    const bool MovesLeft = Zone == THitZone::TopLeft || Zone == THitZone::Left || Zone == THitZone::BottomLeft;
    const bool MovesRight = Zone == THitZone::TopRight || Zone == THitZone::Right || Zone == THitZone::BottomRight;
    const bool MovesTop = Zone == THitZone::TopLeft || Zone == THitZone::Top || Zone == THitZone::TopRight;
    const bool MovesBottom = Zone == THitZone::BottomLeft || Zone == THitZone::Bottom || Zone == THitZone::BottomRight;
    // A frame that already is smaller than Minimum may stay as it is.
    const int MinW = std::min(Minimum.width(), Start.width());
    const int MinH = std::min(Minimum.height(), Start.height());

    int L = Start.left(), T = Start.top();
    int R = L + Start.width(), B = T + Start.height(); // one past the last column and row
    if (MovesLeft)
        L = std::clamp(L + Delta.x(), std::min(0, L), R - MinW);
    if (MovesRight)
        R = std::max(R + Delta.x(), L + MinW);
    if (MovesTop)
        T = std::clamp(T + Delta.y(), std::min(0, T), B - MinH);
    if (MovesBottom)
        B = std::max(B + Delta.y(), T + MinH);
    return QRect(L, T, R - L, B - T);
}

TShapeOutline ShapeOutline(TShapeType Shape, QSize Size, int PenWidth)
{
    // Pen width 3 on 100 x 60 gives x = y = 1, W = 98, H = 58. As a square, S = 58 moves x by 20
    // to 21 and makes both sides 58.
    int x = PenWidth / 2, y = PenWidth / 2;
    int W = Size.width() - PenWidth + 1, H = Size.height() - PenWidth + 1;
    // Width 0 ends with the same extent as width 1: both cover the full control size.
    if (PenWidth == 0) {
        --W;
        --H;
    }
    const int S = std::min(W, H);
    if (Shape == TShapeType::stSquare || Shape == TShapeType::stRoundSquare || Shape == TShapeType::stCircle) {
        x += (W - S) / 2;
        y += (H - S) / 2;
        W = H = S;
    }
    TShapeOutline Outline;
    Outline.Extent = QRect(x, y, W, H);
    // Corner is a quarter of the shorter side even for a round rectangle, whose extent is not
    // squared; 58 gives 14.
    if (Shape == TShapeType::stRoundRect || Shape == TShapeType::stRoundSquare)
        Outline.Corner = S / 4;
    return Outline;
}

// ---------------------------------------------------------------- control

TDesignbleShape::TDesignbleShape(QWidget* Parent) : QWidget(Parent)
{
    // Nothing is filled behind the frame: the parent's picture shows through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setMouseTracking(true); // handles show their sizing cursor on hover
    setFocusPolicy(Qt::StrongFocus);
    // A hidden widget gets its resize event only when shown, so the handles are computed here as
    // well.
    resize(100, 100);
    FRectList = ShapeHandleRects(size());
}

void TDesignbleShape::SetShape(TShapeType Value)
{
    // Equal values return early, so these setters repaint only on a real change.
    if (Value == FShape)
        return;
    FShape = Value;
    update();
}

void TDesignbleShape::SetPen(const QPen& Value)
{
    if (Value == FPen)
        return;
    FPen = Value;
    update();
}

void TDesignbleShape::SetBrush(const QBrush& Value)
{
    if (Value == FBrush)
        return;
    FBrush = Value;
    update();
}

void TDesignbleShape::SetPointColor(const QColor& Value)
{
    if (Value == FPointColor)
        return;
    FPointColor = Value;
    update();
}

void TDesignbleShape::SetBounds(const QRect& Bounds)
{
    // An unchanged rectangle emits nothing. Otherwise OnMoveing goes out while geometry() is still
    // the old one, and the events sent by setGeometry emit OnReSize and OnMove.
    if (Bounds == geometry())
        return;
    repaint();
    Q_EMIT OnMoveing();
    setGeometry(Bounds);
}

bool TDesignbleShape::event(QEvent* Event)
{
    // Changes made by ShowZoneCursor raise FSettingCursor and are skipped. FClientCursor therefore
    // keeps only the cursor set from outside, which the Client and Outside zones restore.
    if (Event->type() == QEvent::CursorChange && !FSettingCursor)
        FClientCursor = cursor();
    return QWidget::event(Event);
}

void TDesignbleShape::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    const TShapeOutline Outline = ShapeOutline(FShape, size(), FPen.width());
    // Qt strokes a rectangle one pixel wider than the span it is given.
    const QRectF Edge(Outline.Extent.x(), Outline.Extent.y(), Outline.Extent.width() - 1,
                      Outline.Extent.height() - 1);
    Painter.setPen(FPen);
    Painter.setBrush(FBrush);
    switch (FShape) {
    case TShapeType::stRectangle:
    case TShapeType::stSquare:
        Painter.drawRect(Edge);
        break;
    case TShapeType::stRoundRect:
    case TShapeType::stRoundSquare:
        Painter.setRenderHint(QPainter::Antialiasing);
        // The corner ellipse is Corner wide and high; Qt takes its radii.
        Painter.drawRoundedRect(Edge, Outline.Corner / 2.0, Outline.Corner / 2.0);
        break;
    case TShapeType::stEllipse:
    case TShapeType::stCircle:
        Painter.setRenderHint(QPainter::Antialiasing);
        Painter.drawEllipse(Edge);
        break;
    }
    // Handles are filled on top of the shape with antialiasing off, so their squares cover whole
    // pixels.
    Painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QRect& Handle : FRectList)
        Painter.fillRect(Handle, FPointColor);
}

void TDesignbleShape::resizeEvent(QResizeEvent* Event)
{
    FRectList = ShapeHandleRects(size());
    // The colour is recomputed on every resize, so a colour from SetPointColor lasts only until
    // the next size change.
    FPointColor = ShapePointColor(size());
    QWidget::resizeEvent(Event);
    Q_EMIT OnReSize();
}

void TDesignbleShape::moveEvent(QMoveEvent* Event)
{
    QWidget::moveEvent(Event);
    Q_EMIT OnMove();
}

void TDesignbleShape::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // Focus is taken on the first show only; hiding and showing again does not pull focus back.
    if (!FFocusTaken) {
        FFocusTaken = true;
        setFocus(Qt::OtherFocusReason);
    }
}

void TDesignbleShape::ShowZoneCursor(THitZone Zone)
{
    Qt::CursorShape Shape = Qt::ArrowCursor;
    // Each handle zone gets the sizing arrow along the direction its sides move.
    switch (Zone) {
    case THitZone::TopLeft:
    case THitZone::BottomRight: Shape = Qt::SizeFDiagCursor; break;
    case THitZone::TopRight:
    case THitZone::BottomLeft: Shape = Qt::SizeBDiagCursor; break;
    case THitZone::Top:
    case THitZone::Bottom: Shape = Qt::SizeVerCursor; break;
    case THitZone::Left:
    case THitZone::Right: Shape = Qt::SizeHorCursor; break;
    case THitZone::Client:
    case THitZone::Outside:
        FSettingCursor = true;
        setCursor(FClientCursor);
        FSettingCursor = false;
        return;
    }
    FSettingCursor = true;
    setCursor(Shape);
    FSettingCursor = false;
}

void TDesignbleShape::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(Event);
        return;
    }
    // The zone is fixed at the press, so the drag keeps sizing from that handle after the pointer
    // leaves it.
    FDragZone = ShapeHitTest(size(), Event->position().toPoint());
    FDragStart = Event->globalPosition().toPoint();
    // geometry() is in parent coordinates, the space where MoveFrame and ResizeFrame clamp to 0.
    FDragBounds = geometry();
    Event->accept();
}

void TDesignbleShape::mouseMoveEvent(QMouseEvent* Event)
{
    // Without the left button held, or after a press off the frame, a move only updates the hover
    // cursor.
    if (!(Event->buttons() & Qt::LeftButton) || FDragZone == THitZone::Outside) {
        ShowZoneCursor(ShapeHitTest(size(), Event->position().toPoint()));
        return;
    }
    // Global positions: the frame moves under the pointer while it is dragged.
    const QPoint Delta = Event->globalPosition().toPoint() - FDragStart;
    // ResizeFrame uses its default minimum, kShapeMinDragSize, here.
    SetBounds(FDragZone == THitZone::Client ? MoveFrame(FDragBounds, Delta)
                                            : ResizeFrame(FDragBounds, FDragZone, Delta));
    Event->accept();
}

void TDesignbleShape::mouseReleaseEvent(QMouseEvent* Event)
{
    // Only a left release ends the drag; later moves just hover.
    if (Event->button() == Qt::LeftButton)
        FDragZone = THitZone::Outside;
    QWidget::mouseReleaseEvent(Event);
}

void TDesignbleShape::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton)
        Q_EMIT OnDblClick();
    QWidget::mouseDoubleClickEvent(Event);
}
