#pragma once
// What the player and the quiz windows share: a frameless full-screen window
// with the skin drawn round its edges, the picture area (ScrollBox1 holding
// Image1), the invisible media player that sounds every voice, keys taken on
// release before any control sees them, and the failures a window reports
// only the first time, so that a slide show never raises the same box at
// every picture.

#include "learning/PlayerSkin.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <array>

class TImgLabel;
class TKLOImage;
class TMediaPlayer;

// Failures that would otherwise come back at every step of a window.
class TKLOOnceReports
{
public:
    enum TKind {
        SoundOutput,   // no sound output could be opened
        PictureFile,   // a picture file is there but cannot be read
        ButtonPicture, // a play or pause picture of the installation is missing
        KindCount
    };

    // Shows Text through the general error report unless Kind was reported
    // before; true when it was shown now.
    bool Report(TKind Kind, const QString& Text);
    bool Reported(TKind Kind) const { return FShown[Kind]; }

private:
    std::array<bool, KindCount> FShown{};
};

// Switches the media player to the voice file FileName and plays it, when the
// file exists. A sound output that cannot be opened is reported once per
// window; a file that cannot be played raises its error.
void PlayVoiceFile(TMediaPlayer* MediaPlayer1, const QString& FileName, TKLOOnceReports& Reports);

// A picture button of the learning windows showing the built-in pictures
// ":/buttons/<Pictures>In.bmp" (pointer over it) and "...Out.bmp": only the
// pictures show, no border, a hand cursor.
struct TLearningButtonLook
{
    bool AutoSize;
    int RoundedCornerRatio;
    bool HotText;
};
TImgLabel* MakeLearningButton(QWidget* Parent, const QString& Name, const QString& Pictures,
                              TLearningButtonLook Look);

class TKLOLearningForm : public QDialog
{
    Q_OBJECT
public:
    ~TKLOLearningForm() override;

    QWidget* ScrollBox1 = nullptr; // the picture area
    TKLOImage* Image1 = nullptr;   // the shown picture, centred at natural size
    TMediaPlayer* MediaPlayer1 = nullptr;

    const TSkinMetrics& Metrics() const { return FSkin.Metrics(); }
    TKLOOnceReports& Reports() { return FReports; }

protected:
    // Caption, look, skin and the welcome picture from the Background folder.
    TKLOLearningForm(const QString& WelcomePicture, QWidget* Parent);

    // The window's own keys (Esc and space) never reach its controls; they
    // count when released, in the window or any of its controls.
    virtual bool IsFormKey(int Key) const = 0;
    virtual void FormKeyUp(int Key) = 0;
    // Places the controls from the skin's metrics.
    virtual void ArrangeControls() = 0;

    // Lets the window see every key of its controls first; call once all
    // controls exist.
    void InstallKeyPreview();
    // Lays the skin out for the screen (a missing piece is reported the
    // first time), then ArrangeControls.
    void LayoutSkin();

    // Shows the picture file Name of the picture folder in Image1 through a
    // transition. A missing file leaves Image1 as it is; a file that cannot
    // be read is reported once per window. False when the step must end.
    bool ShowResourcePicture(const QString& Name);
    void PlayVoiceFile(const QString& FileName);

    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TKLOSkin FSkin;
    TKLOOnceReports FReports;
};
