#pragma once
// The skin of the player and the quiz: eight pieces from the Background folder
// drawn round the window's edges, and the metrics that place the buttons and
// the picture area. The layout is plain arithmetic on the piece sizes and the
// screen size; the pieces are read once per window and kept.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

class QPainter;

// In drawing order.
enum class TSkinPiece { LeftTop, LeftBottom, LeftMiddle, TopRight, TopMiddle, RightMiddle, RightBottom, BottomMiddle };
constexpr int kSkinPieceCount = 8;

QString SkinPieceFileName(TSkinPiece Piece);

// Sizes indexed by piece; an empty size stands for a piece that could not be read.
using TSkinPieceSizes = std::array<QSize, kSkinPieceCount>;

// Left, top, right, bottom as the metrics are computed.
struct TDisplayRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    // The rectangle of the picture area; never of negative size.
    QRect ToRect() const;
    bool operator==(const TDisplayRect&) const = default;
};

struct TSkinMetrics
{
    TDisplayRect FImageDisplayRect;
    int FButtonsTopStart = 0;
    bool operator==(const TSkinMetrics&) const = default;
};

struct TSkinDraw
{
    TSkinPiece Piece;
    QPoint At;
    bool operator==(const TSkinDraw&) const = default;
};

struct TSkinPlan
{
    QList<TSkinDraw> Draws; // later ones cover earlier ones
    TSkinMetrics Metrics;
    // The first piece that could not be read; drawing and metrics stop there,
    // the metrics after it keep their previous values.
    std::optional<TSkinPiece> Missing;
};

// The drawing plan of the skin on a Screen-sized window. Each edge loop draws
// its piece before it tests the bound, so its last piece overlaps the corner.
TSkinPlan PlanBackground(const TSkinPieceSizes& Sizes, QSize Screen, const TSkinMetrics& Previous);

// The eight pieces of one window, each read on first use and then kept.
class TKLOSkinPieces
{
public:
    explicit TKLOSkinPieces(QString Folder);

    // Null when the file is missing or unreadable.
    const QImage& Piece(TSkinPiece Piece);
    TSkinPieceSizes Sizes();
    // The text that reports Piece as unreadable, the first time it is asked;
    // the empty text afterwards, so a window reports each piece once.
    QString TakeReport(TSkinPiece Piece);
    // How many times a piece file was read (a piece is read once).
    int Reads() const { return FReads; }

private:
    void Load(int Index);

    QString FFolder;
    std::array<QImage, kSkinPieceCount> FImages;
    std::array<QString, kSkinPieceCount> FErrors;
    std::array<bool, kSkinPieceCount> FLoaded{};
    std::array<bool, kSkinPieceCount> FReported{};
    int FReads = 0;
};

// Draws the plan's pieces in order.
void DrawSkinPlan(QPainter& Painter, const TSkinPlan& Plan, TKLOSkinPieces& Pieces);

// The skin of one window: the pieces, the last plan and its metrics.
class TKLOSkin
{
public:
    explicit TKLOSkin(QString Folder);

    // Lays the skin out for a window of Screen's size. Returns the report
    // text of a missing piece the first time it is missing, else empty.
    QString Layout(QSize Screen);
    // DrawBackground: draws the last layout.
    void DrawBackground(QPainter& Painter);

    const TSkinMetrics& Metrics() const { return FPlan.Metrics; }
    const TSkinPlan& Plan() const { return FPlan; }
    TKLOSkinPieces& Pieces() { return FPieces; }

private:
    TKLOSkinPieces FPieces;
    TSkinPlan FPlan;
};

// The player's ArrangeControls.
struct TPlayerControlsLayout
{
    int PlayOrPauseTop = 0;
    int CloseTop = 0;
    QPoint SpeedPanelAt;
    QRect ScrollBox;
};
TPlayerControlsLayout ArrangePlayerControls(const TSkinMetrics& Metrics, int PlayOrPauseLeft,
                                            int PlayOrPauseHeight);

// The quiz's ArrangeControls: btnStart at the top of the button column, left
// of the answer column by the answer button's width.
struct TTestingControlsLayout
{
    QPoint StartAt;
    QRect ScrollBox;
};
TTestingControlsLayout ArrangeTestingControls(const TSkinMetrics& Metrics, int AnswerIsRightWidth);

// ShowAnswerButtons: the top-left corners of the answer buttons of the given
// sizes, in column order, each overlapping the one above by 4 pixels.
QList<QPoint> AnswerButtonsColumn(int ButtonsTopStart, const QList<QSize>& ButtonSizes);
