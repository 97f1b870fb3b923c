/*
 * Reads a window's eight skin pieces lazily, plans where each piece is drawn on a screen of a
 * given size, and derives from the piece sizes the picture area and the top of the button column.
 * TKLOSkin::Layout asks TKLOSkinPieces for all eight sizes, which reads each file once. It hands
 * those sizes and the last metrics to PlanBackground, and turns a missing piece into report text
 * only the first time. DrawBackground later replays the stored plan with the same cached images.
 * The Arrange functions and AnswerButtonsColumn turn those metrics into control positions with
 * fixed pixel offsets.
 */
#include "PlayerSkin.h"

#include "controls/ImgLabel.h"
#include "platform/ErrorReport.h"

#include <QPainter>

namespace {

int IndexOf(TSkinPiece Piece)
{
    return int(Piece);
}

constexpr int kAnswerButtonsOverlap = 4;

} // namespace

QString SkinPieceFileName(TSkinPiece Piece)
{
    switch (Piece) {
    case TSkinPiece::LeftTop: return QStringLiteral("Bkgnd_Player_LeftTop.bmp");
    case TSkinPiece::LeftBottom: return QStringLiteral("Bkgnd_Player_LeftBottom.bmp");
    case TSkinPiece::LeftMiddle: return QStringLiteral("Bkgnd_Player_LeftMiddle.bmp");
    case TSkinPiece::TopRight: return QStringLiteral("Bkgnd_Player_TopRight.bmp");
    case TSkinPiece::TopMiddle: return QStringLiteral("Bkgnd_Player_TopMiddle.bmp");
    // The installed file carries "bmp" twice.
    case TSkinPiece::RightMiddle: return QStringLiteral("Bkgnd_Player_RightMiddlebmp.bmp");
    case TSkinPiece::RightBottom: return QStringLiteral("Bkgnd_Player_RightBottom.bmp");
    case TSkinPiece::BottomMiddle: return QStringLiteral("Bkgnd_Player_BottomMiddle.bmp");
    }
    // Reached only for a value outside the eight enumerators.
    return {};
}

QRect TDisplayRect::ToRect() const
{
    // When Right falls below Left or Bottom below Top, as when LeftTop and TopRight together are
    // wider than the screen, the width or height becomes zero rather than negative.
    return QRect(Left, Top, qMax(0, Right - Left), qMax(0, Bottom - Top));
}

TSkinPlan PlanBackground(const TSkinPieceSizes& Sizes, QSize Screen, const TSkinMetrics& Previous)
{
    TSkinPlan Plan;
    // Starting from the previous metrics lets a plan that stops at a missing piece keep the
    // earlier values of the fields it never reaches; a missing TopRight, for instance, leaves
    // Rect.Top and Rect.Right as the last layout set them.
    Plan.Metrics = Previous;
    TDisplayRect& Rect = Plan.Metrics.FImageDisplayRect;
    const int W = Screen.width();
    const int H = Screen.height();
    int w = 0;
    int h = 0;
    TSkinPiece Current = TSkinPiece::LeftTop;
    // Takes the next piece's size; false when it is missing. A piece without
    // extent counts as missing, as the edge loops could never pass it.
    const auto Take = [&](TSkinPiece Piece) {
        Current = Piece;
        const QSize Size = Sizes[IndexOf(Piece)];
        if (Size.isEmpty()) {
            Plan.Missing = Piece;
            return false;
        }
        w = Size.width();
        h = Size.height();
        return true;
    };
    const auto Draw = [&](int X, int Y) { Plan.Draws.append({Current, QPoint(X, Y)}); };

    if (!Take(TSkinPiece::LeftTop))
        return Plan;
    Draw(0, 0);
    Rect.Left = w;
    Plan.Metrics.FButtonsTopStart = h;
    // The left edge is filled downward from just below LeftTop.
    int Y = h;

    if (!Take(TSkinPiece::LeftBottom))
        return Plan;
    Draw(0, H - h);
    Rect.Bottom = H - h;

    if (!Take(TSkinPiece::LeftMiddle))
        return Plan;
    // Trace with H 768, LeftTop height 100, LeftBottom height 120 (Bottom 648) and LeftMiddle
    // height 200: draws at 100, 300, 500 and 700, stopping after 700 > 648; drawn after
    // LeftBottom, these cover it where they overlap.
    for (;; Y += h) {
        Draw(0, Y);
        if (Y > Rect.Bottom)
            break;
    }

    if (!Take(TSkinPiece::TopRight))
        return Plan;
    Draw(W - w, 0);
    Rect.Top = h;
    Rect.Right = W - w;
    // The top edge starts at TopRight's own left side, so the first TopMiddle draw lies over
    // TopRight's left part and the later ones step left by TopMiddle's width.
    int X = W - w;

    if (!Take(TSkinPiece::TopMiddle))
        return Plan;
    // With W 1024, TopRight width 200, TopMiddle width 300 and Left 150: draws at 824, 524, 224
    // and -76, stopping once -76 < 150.
    for (;; X -= w) {
        Draw(X, 0);
        if (X < Rect.Left)
            break;
    }

    if (!Take(TSkinPiece::RightMiddle))
        return Plan;
    // The right edge restarts at Rect.Top, which is TopRight's height, and is placed by
    // RightMiddle's own width, which w now holds.
    for (Y = Rect.Top;; Y += h) {
        Draw(W - w, Y);
        if (Y > Rect.Bottom)
            break;
    }

    if (!Take(TSkinPiece::RightBottom))
        return Plan;
    Draw(W - w, H - h);
    // The bottom edge steps left from RightBottom's left side, as the top edge does from TopRight.
    X = W - w;

    if (!Take(TSkinPiece::BottomMiddle))
        return Plan;
    for (;; X -= w) {
        Draw(X, H - h);
        if (X < Rect.Left)
            break;
    }
    return Plan;
}

TKLOSkinPieces::TKLOSkinPieces(QString Folder) : FFolder(std::move(Folder))
{
}

void TKLOSkinPieces::Load(int Index)
{
    // The piece is marked loaded and the read is counted before the attempt, so a failing file is
    // tried only once per window and later calls return the null image.
    FLoaded[Index] = true;
    ++FReads;
    try {
        TPicture Picture;
        Picture.LoadFromFile(FFolder + SkinPieceFileName(TSkinPiece(Index)));
        const QImage& Read = Picture.Image();
        FImages[Index] = Read.convertToFormat(Read.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                      : QImage::Format_RGB32);
    } catch (const TKLOError& Error) {
        // The image stays null, so its size is empty and PlanBackground treats the piece as
        // missing.
        FErrors[Index] = Error.Message();
    }
}

const QImage& TKLOSkinPieces::Piece(TSkinPiece Piece)
{
    const int Index = IndexOf(Piece);
    if (!FLoaded[Index])
        Load(Index);
    return FImages[Index];
}

TSkinPieceSizes TKLOSkinPieces::Sizes()
{
    TSkinPieceSizes Sizes;
    for (int I = 0; I < kSkinPieceCount; ++I)
        Sizes[I] = Piece(TSkinPiece(I)).size();
    return Sizes;
}

QString TKLOSkinPieces::TakeReport(TSkinPiece Piece)
{
    const int Index = IndexOf(Piece);
    if (FReported[Index])
        return {};
    // Loads the piece if needed, so that FErrors holds its message before the text is chosen.
    this->Piece(Piece);
    FReported[Index] = true;
    // When no error message was kept, the text names the piece's file instead.
    return FErrors[Index].isEmpty() ? QStringLiteral("无法读取图片文件“%1”").arg(SkinPieceFileName(Piece))
                                    : FErrors[Index];
}

void DrawSkinPlan(QPainter& Painter, const TSkinPlan& Plan, TKLOSkinPieces& Pieces)
{
    for (const TSkinDraw& Draw : Plan.Draws)
        Painter.drawImage(Draw.At, Pieces.Piece(Draw.Piece));
}

TKLOSkin::TKLOSkin(QString Folder) : FPieces(std::move(Folder))
{
}

QString TKLOSkin::Layout(QSize Screen)
{
    FPlan = PlanBackground(FPieces.Sizes(), Screen, FPlan.Metrics);
    // Passing the old metrics keeps the fields after a missing piece; because the text comes from
    // TakeReport, a second layout with the same piece missing returns empty text.
    return FPlan.Missing ? FPieces.TakeReport(*FPlan.Missing) : QString();
}

void TKLOSkin::DrawBackground(QPainter& Painter)
{
    DrawSkinPlan(Painter, FPlan, FPieces);
}

TPlayerControlsLayout ArrangePlayerControls(const TSkinMetrics& Metrics, int PlayOrPauseLeft,
                                            int PlayOrPauseHeight)
{
    const int Top = Metrics.FButtonsTopStart;
    TPlayerControlsLayout Layout;
    Layout.PlayOrPauseTop = Top;
    // Close sits 10 pixels below PlayOrPause and the speed panel 10 below Close, taking Close to
    // be as tall as PlayOrPause: with ButtonsTopStart 100 and height 132, Close is at 242 and the
    // panel at 384.
    Layout.CloseTop = Top + PlayOrPauseHeight + 10;
    Layout.SpeedPanelAt = QPoint(PlayOrPauseLeft, Top + 2 * PlayOrPauseHeight + 20);
    Layout.ScrollBox = Metrics.FImageDisplayRect.ToRect();
    return Layout;
}

TTestingControlsLayout ArrangeTestingControls(const TSkinMetrics& Metrics, int AnswerIsRightWidth)
{
    // The start button's right edge lands at x 200; a width of 134 puts its left at 66.
    return {QPoint(200 - AnswerIsRightWidth, Metrics.FButtonsTopStart), Metrics.FImageDisplayRect.ToRect()};
}

QList<QPoint> AnswerButtonsColumn(int ButtonsTopStart, const QList<QSize>& ButtonSizes)
{
    QList<QPoint> Corners;
    if (ButtonSizes.isEmpty())
        return Corners;
    // All buttons share the left that puts the first button's right edge at 205, for example 55
    // for a first width of 150.
    const int Left = 205 - ButtonSizes.first().width();
    int Top = ButtonsTopStart;
    for (const QSize& Size : ButtonSizes) {
        Corners.append(QPoint(Left, Top));
        // Heights 60 and 60 from top 100 give tops 100 and 156.
        Top += Size.height() - kAnswerButtonsOverlap;
    }
    return Corners;
}
