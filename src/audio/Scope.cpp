/*
 * Lays out and draws the live scope. ScopeLayout places the title, legend and plot for a size, and
 * ScopePoint maps a sample index and value into the plot; the cached background and the traces
 * both use them, so grid and traces line up. A timer, started on show and stopped on hide, calls
 * Refresh, which copies the converter's signals only when its generation has changed and then asks
 * for one repaint. paintEvent rebuilds the background pixmap only when the size or pixel ratio
 * changes, then draws each non-empty channel over it.
 */
#include "Scope.h"

#include "platform/Fonts.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

constexpr double kRangeY = 1000.0;
constexpr double kRangeX = 1024.0;
constexpr int kTitleHeight = 21;

const QColor kTraceColor[2] = {QColor(255, 0, 0), QColor(0, 255, 0)};
const QString kTraceName[2] = {QStringLiteral("通道0"), QStringLiteral("通道1")};

} // namespace

// Margins are fixed in pixels: at the hinted 575 x 216, the plot is 511 x 165 at (44, 31) and the
// legend starts at x 445.
TKLOScopeLayout ScopeLayout(QSize Size)
{
    TKLOScopeLayout L;
    const int Top = 4;
    const int LeftAxis = 44;   // room for "-1000"
    const int BottomAxis = 16; // room for the sample numbers
    L.Title = QRect(0, Top, Size.width(), kTitleHeight);
    L.Legend = QRect(Size.width() - 130, Top, 122, kTitleHeight);
    L.Plot = QRect(LeftAxis, Top + kTitleHeight + 6, Size.width() - LeftAxis - 20,
                   Size.height() - (Top + kTitleHeight + 6) - BottomAxis - 4);
    return L;
}

QPointF ScopePoint(const QRectF& Plot, double Index, double Value)
{
    // Index 512 in a plot 511 wide starting at x 44 lands at 44 + 255.5 = 299.5.
    const double X = Plot.left() + std::clamp(Index, 0.0, kRangeX) / kRangeX * Plot.width();
    // The value is flipped, so 1000 is the top, 0 lands halfway and -1000 is the bottom.
    const double Y = Plot.top() + (kRangeY - std::clamp(Value, -kRangeY, kRangeY)) / (2 * kRangeY) *
                                      Plot.height();
    return QPointF(X, Y);
}

TKLOScope::TKLOScope(QWidget* Parent) : QWidget(Parent)
{
    // The background pixmap covers the whole widget, so Qt need not clear it before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    RefreshTimer = new QTimer(this);
    RefreshTimer->setInterval(kRefreshInterval);
    connect(RefreshTimer, &QTimer::timeout, this, &TKLOScope::Refresh);
}

void TKLOScope::SetSource(const TKLOAudioToReal* Source)
{
    FSource = Source;
    // A source still at generation 0 has no signals yet, and the cleared signals already match it.
    FShownGeneration = 0;
    FSignals = {};
    if (FSource)
        Refresh();
    update();
}

void TKLOScope::Refresh()
{
    // An unchanged generation skips both the copy and the repaint, so an idle source costs one
    // comparison a tick.
    if (!FSource || FSource->Generation() == FShownGeneration)
        return;
    FShownGeneration = FSource->Generation();
    ShowSignals(FSource->Signals());
}

void TKLOScope::ShowSignals(TKLORealSignals Signals)
{
    FSignals = std::move(Signals);
    update();
}

void TKLOScope::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // Polling runs only while the scope is visible.
    RefreshTimer->start();
}

void TKLOScope::hideEvent(QHideEvent* Event)
{
    RefreshTimer->stop();
    QWidget::hideEvent(Event);
}

// Everything but the traces: drawn once per size, since text and grid cost far
// more than the traces at 30 frames a second.
void TKLOScope::DrawBackground()
{
    // Sized in device pixels so text stays sharp on high-density screens, while drawing still uses
    // widget coordinates.
    FBackground = QPixmap(size() * devicePixelRatioF());
    FBackground.setDevicePixelRatio(devicePixelRatioF());
    FBackground.fill(Qt::black);
    QPainter P(&FBackground);
    const TKLOScopeLayout L = ScopeLayout(size());
    const QRectF Plot = L.Plot;

    QFont TitleFont = InterfaceFont(kTitleHeight);
    TitleFont.setBold(true);
    P.setFont(TitleFont);
    P.setPen(Qt::white);
    P.drawText(L.Title, Qt::AlignCenter, QStringLiteral("音频"));

    P.setFont(InterfaceFont(12));
    // Each channel gets half the legend: 122 / 2 = 61 pixels.
    const int LegendStep = L.Legend.width() / 2;
    for (int C = 0; C < 2; ++C) {
        const QRect Item(L.Legend.left() + C * LegendStep, L.Legend.top(), LegendStep, L.Legend.height());
        const int MidY = Item.center().y();
        P.setPen(QPen(kTraceColor[C], 2));
        P.drawLine(Item.left(), MidY, Item.left() + 14, MidY);
        P.drawText(Item.adjusted(18, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, kTraceName[C]);
    }

    // Grid and axis labels.
    const QColor Grid(40, 64, 40), Axis(90, 130, 90), Label(170, 170, 170);
    // Five lines at -1000, -500, 0, 500 and 1000; only 0 takes the brighter axis colour.
    for (int V = -1000; V <= 1000; V += 500) {
        const QPointF At = ScopePoint(Plot, 0, V);
        P.setPen(V == 0 ? Axis : Grid);
        P.drawLine(QPointF(Plot.left(), At.y()), QPointF(Plot.right(), At.y()));
        P.setPen(Label);
        P.drawText(QRectF(0, At.y() - 8, Plot.left() - 5, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(V));
    }
    // Nine vertical lines every 128 samples, with labels every 256.
    for (int I = 0; I <= 1024; I += 128) {
        const QPointF At = ScopePoint(Plot, I, 0);
        P.setPen(Grid);
        P.drawLine(QPointF(At.x(), Plot.top()), QPointF(At.x(), Plot.bottom()));
        if (I % 256 == 0) {
            P.setPen(Label);
            P.drawText(QRectF(At.x() - 30, Plot.bottom() + 2, 60, 16), Qt::AlignHCenter | Qt::AlignTop,
                       QString::number(I));
        }
    }
    P.setPen(Axis);
    P.setBrush(Qt::NoBrush);
    P.drawRect(Plot);
}

void TKLOScope::paintEvent(QPaintEvent*)
{
    // Rebuilt when the widget resizes or moves to a screen with another pixel ratio.
    if (FBackground.deviceIndependentSize() != QSizeF(size()) ||
        FBackground.devicePixelRatio() != devicePixelRatioF())
        DrawBackground();
    QPainter P(this);
    P.drawPixmap(0, 0, FBackground);

    // Traces: each sample one step to the right, in thin lines that Qt draws
    // without building outlines, centred on pixels so that flat parts stay crisp.
    const QRectF Plot = ScopeLayout(size()).Plot;
    P.setRenderHint(QPainter::Antialiasing);
    // The clip is widened by a pixel so the half-pixel shift below does not cut lines at the
    // plot's edges.
    P.setClipRect(Plot.adjusted(0, -1, 1, 1));
    P.translate(0.5, 0.5);
    const std::vector<double>* Traces[2] = {&FSignals.Channel0, &FSignals.Channel1};
    for (int C = 0; C < 2; ++C) {
        const std::vector<double>& Values = *Traces[C];
        if (Values.empty())
            continue;
        // Samples are spread over the full width: 1024 values step 1 each, and 512 values step 2.
        const double Step = kRangeX / double(Values.size());
        QPolygonF Line;
        Line.reserve(qsizetype(Values.size()));
        for (std::size_t I = 0; I < Values.size(); ++I)
            Line.append(ScopePoint(Plot, double(I) * Step, Values[I]));
        P.setPen(QPen(kTraceColor[C], 1));
        P.drawPolyline(Line);
    }
}
