#pragma once
// The stepping of the slide show and of the quiz, without a window or a timer:
// which row comes next, when the timer runs and at what interval. The windows
// own the timer and the pictures and forward their clicks, keys and timer
// ticks here.

#include <QString>

class QTimer;
class TKLODataSet;

// The user's choice handed from the learning start dialog to the player.
struct TKLOResourcePlayingInfo
{
    qint32 Mode = 0;          // 0 learning, 1 review
    QString CategoryGuid;
    bool UnorderPlaying = false;
};

// The progress mark whose resources a mode plays: memorised for review,
// strange for learning and anything else.
int PlayingProgressMark(int Mode);
// The order of the picture rows: by picture identifier when unordered,
// otherwise by the order the resources were added.
QString PlayingSortText(bool UnorderPlaying);
// The quiz always asks in the order of the picture identifiers.
QString TestingSortText();

// The speed bar of the player.
constexpr int kPlaySpeedMin = 2;
constexpr int kPlaySpeedMax = 8;
constexpr int kPlaySpeedStart = 5;
constexpr int kPlaySpeedStep = 2;
// Interval set when playing starts: position x 1000 ms.
int StartPlayingInterval(int SpeedPosition);
// Interval set when the speed bar moves: (10 - position) x 1000 ms.
int PlaySpeedChangeInterval(int SpeedPosition);

// What the slide show needs of its timer. TQTimerSlideTimer serves a QTimer.
class ISlideTimer
{
public:
    virtual ~ISlideTimer() = default;
    virtual bool Enabled() const = 0;
    // Enabling starts a full interval anew.
    virtual void SetEnabled(bool Value) = 0;
    virtual int Interval() const = 0;
    // A running timer starts its interval anew; a stopped one stays stopped.
    virtual void SetInterval(int Milliseconds) = 0;
};

class TQTimerSlideTimer final : public ISlideTimer
{
public:
    explicit TQTimerSlideTimer(QTimer* Timer) : FTimer(Timer) {}
    bool Enabled() const override;
    void SetEnabled(bool Value) override;
    int Interval() const override;
    void SetInterval(int Milliseconds) override;

private:
    QTimer* FTimer;
};

// The pictures btnPlayOrPause shows: pause while playing, play while paused.
enum class TPlayButtonPictures { Pause, Play };

// What the player window does for its slide show.
class ISlideShowView
{
public:
    virtual ~ISlideShowView() = default;
    virtual void ShowPlayButtonPictures(TPlayButtonPictures Pictures) = 0;
    // Shows the current row's picture (transition) and starts its voice. May
    // throw; the slide show stays consistent and the error passes on.
    virtual void ShowCurrentImage() = 0;
};

// The player's play mode and slide show (FPlayMode: 0 not started, 1 playing,
// 2 paused).
class TKLOSlideShow
{
public:
    enum TPlayMode { NotStarted = 0, Playing = 1, Paused = 2 };

    TKLOSlideShow(TKLODataSet& Rows, ISlideTimer& Timer, ISlideShowView& View);

    int PlayMode() const { return FPlayMode; }

    // btnPlayOrPauseClick and the space key: the button's pictures first, then
    // start, pause or resume by the play mode.
    void PlayOrPauseClick(int SpeedPosition);
    void StartPlaying(int SpeedPosition);
    void PausePlaying();
    void ResumePlaying();
    // One step: the next row, after the last the first; the timer is stopped
    // meanwhile, so the next interval counts from the end of the transition.
    void Timer1Timer();
    void PlaySpeedChange(int SpeedPosition);

private:
    TKLODataSet& FRows;
    ISlideTimer& FTimer;
    ISlideShowView& FView;
    int FPlayMode = NotStarted;
};

// What the quiz window does for its steps.
class ITestingView
{
public:
    virtual ~ITestingView() = default;
    virtual void HideStartButton() = 0;
    virtual void ShowAnswerButtons() = 0;
    // The current row's picture (transition), then the question sound.
    virtual void AskCurrentImage() = 0;
    virtual void PlayAnswerSound(bool Right) = 0;
    // The current row's own voice (btnPlayRightAudioClick).
    virtual void PlayRightAudio() = 0;
};

constexpr int kWrongAnswerWaitMs = 3000;

// The quiz's steps: start, next with its past-the-end rule, the answers.
class TKLOTestingSteps
{
public:
    TKLOTestingSteps(TKLODataSet& Rows, ITestingView& View);

    // The start button is visible until the quiz starts.
    bool Started() const { return FStarted; }

    void StartTesting();
    // From the last row the first press stays on it (past the end), the next
    // goes to the first row.
    void NextTestingImage();
    void AnswerIsRightClick();
    // The wrong-answer sound, a wait that takes no input while it plays on,
    // then the picture's own voice.
    void AnswerIsErrorClick();

private:
    TKLODataSet& FRows;
    ITestingView& FView;
    bool FStarted = false;
};

// What a released key does in the player and in the quiz.
enum class TKeyAction { None, Close, PlayOrPause, Start };
TKeyAction PlayerKeyAction(int Key);
TKeyAction TestingKeyAction(int Key, bool StartButtonVisible);
