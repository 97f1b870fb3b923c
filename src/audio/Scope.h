#pragma once
// The live scope: draws the two signals of an audio-to-real converter like an
// oscilloscope, title "音频" on top, "通道0" in red and "通道1" in lime,
// vertical range -1000 to 1000 over 0 to 1024 samples. A timer takes the
// newest signals about 30 times a second while the scope is shown, so drawing
// never keeps pace with (or holds up) the capture.

#include "AudioToReal.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

class QTimer;

class TKLOScope : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRefreshInterval = 33; // milliseconds

    explicit TKLOScope(QWidget* Parent = nullptr);

    // The converter to show; not owned, and it must outlive the scope or be
    // replaced first. Null shows no traces.
    void SetSource(const TKLOAudioToReal* Source);
    // Takes the newest signals when they changed and schedules one repaint.
    void Refresh();
    // Shows these signals until the next refresh.
    void ShowSignals(TKLORealSignals Signals);

    QTimer* RefreshTimer = nullptr;

    QSize sizeHint() const override { return QSize(575, 216); }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void DrawBackground();

    QPixmap FBackground; // everything but the traces, drawn once per size
    const TKLOAudioToReal* FSource = nullptr;
    unsigned long long FShownGeneration = 0;
    TKLORealSignals FSignals;
};

// Where the parts of a scope of the given size go.
struct TKLOScopeLayout
{
    QRect Title;  // "音频"
    QRect Legend; // the two trace names, right of the title
    QRect Plot;   // the traces; the axis labels lie left of and below it
};
TKLOScopeLayout ScopeLayout(QSize Size);

// The point of a sample in the plot: Index 0 to 1024 left to right, Value
// 1000 at the top to -1000 at the bottom; values outside stay at the edge.
QPointF ScopePoint(const QRectF& Plot, double Index, double Value);
