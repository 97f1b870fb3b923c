/*
 * Maps the user's mode and order choice to the progress mark and sort text of the picture rows,
 * turns speed-bar positions into timer intervals, and steps through the rows for the slide show
 * and the quiz. TKLOSlideShow keeps the play mode and decides, through a scope guard, whether the
 * timer runs after each picture, so a throwing view still leaves the timer matching the mode.
 * TKLOTestingSteps moves the current row and asks its view to show and sound it. The two key
 * functions decide which released keys the windows treat as their own.
 */
#include "PlayingSteps.h"

#include "data/DBAccessObjects.h"
#include "platform/Prompts.h"

#include <QScopeGuard>
#include <QTimer>

int PlayingProgressMark(int Mode)
{
    return Mode == 1 ? ProgressConversant : ProgressStrange;
}

QString PlayingSortText(bool UnorderPlaying)
{
    return UnorderPlaying ? TestingSortText() : QStringLiteral("ResourceInsertIndex ASC");
}

QString TestingSortText()
{
    return QStringLiteral("ResImageID DESC");
}

int StartPlayingInterval(int SpeedPosition)
{
    // Both formulas give 5000 ms at the start position 5, but they run in opposite directions:
    // position 2 gives 2000 ms here and 8000 ms after a speed-bar move.
    return SpeedPosition * 1000;
}

int PlaySpeedChangeInterval(int SpeedPosition)
{
    return (10 - SpeedPosition) * 1000;
}

bool TQTimerSlideTimer::Enabled() const
{
    return FTimer->isActive();
}

void TQTimerSlideTimer::SetEnabled(bool Value)
{
    // QTimer::start restarts a running timer, so enabling a timer that already runs also begins a
    // full interval.
    if (Value)
        FTimer->start();
    else
        FTimer->stop();
}

int TQTimerSlideTimer::Interval() const
{
    return FTimer->interval();
}

void TQTimerSlideTimer::SetInterval(int Milliseconds)
{
    FTimer->setInterval(Milliseconds);
}

TKLOSlideShow::TKLOSlideShow(TKLODataSet& Rows, ISlideTimer& Timer, ISlideShowView& View)
    : FRows(Rows), FTimer(Timer), FView(View)
{
}

void TKLOSlideShow::PlayOrPauseClick(int SpeedPosition)
{
    switch (FPlayMode) {
    case NotStarted:
        FView.ShowPlayButtonPictures(TPlayButtonPictures::Pause);
        StartPlaying(SpeedPosition);
        break;
    case Playing:
        FView.ShowPlayButtonPictures(TPlayButtonPictures::Play);
        PausePlaying();
        break;
    // Paused is the only other mode, so this resumes.
    default:
        FView.ShowPlayButtonPictures(TPlayButtonPictures::Pause);
        ResumePlaying();
        break;
    }
}

// A step may show a message box, whose event loop lets a pause click in; the
// timer then stays off. Hence the play mode is set before the picture and
// checked after it.
void TKLOSlideShow::StartPlaying(int SpeedPosition)
{
    FRows.First();
    FPlayMode = Playing;
    // The interval is set after enabling; a running timer restarts its count, and one that a pause
    // stopped stays off.
    const auto Finish = qScopeGuard([this, SpeedPosition] {
        FTimer.SetEnabled(FPlayMode == Playing);
        FTimer.SetInterval(StartPlayingInterval(SpeedPosition));
    });
    FView.ShowCurrentImage();
}

void TKLOSlideShow::PausePlaying()
{
    FTimer.SetEnabled(false);
    FPlayMode = Paused;
}

void TKLOSlideShow::ResumePlaying()
{
    FTimer.SetEnabled(true);
    FPlayMode = Playing;
}

void TKLOSlideShow::Timer1Timer()
{
    // Keeps a timer that was off during the tick off afterwards, even while playing.
    const bool WasEnabled = FTimer.Enabled();
    FTimer.SetEnabled(false);
    // After the last row, where RecNo equals RecordCount, the show wraps to the first row.
    if (FRows.RecNo() == FRows.RecordCount())
        FRows.First();
    else
        FRows.Next();
    // Also after a failed picture, so that the slide show goes on.
    const auto Finish = qScopeGuard([this, WasEnabled] {
        FTimer.SetEnabled(WasEnabled && FPlayMode == Playing);
    });
    FView.ShowCurrentImage();
}

void TKLOSlideShow::PlaySpeedChange(int SpeedPosition)
{
    // Only the interval changes; a paused show stays paused.
    FTimer.SetInterval(PlaySpeedChangeInterval(SpeedPosition));
}

TKLOTestingSteps::TKLOTestingSteps(TKLODataSet& Rows, ITestingView& View) : FRows(Rows), FView(View)
{
}

void TKLOTestingSteps::StartTesting()
{
    // The start button goes before the answer buttons appear, and the first row is made current
    // before it is asked.
    FStarted = true;
    FView.HideStartButton();
    FView.ShowAnswerButtons();
    FRows.First();
    FView.AskCurrentImage();
}

void TKLOTestingSteps::NextTestingImage()
{
    if (FRows.Eof())
        FRows.First();
    else
        FRows.Next();
    FView.AskCurrentImage();
}

void TKLOTestingSteps::AnswerIsRightClick()
{
    FView.PlayAnswerSound(true);
}

void TKLOTestingSteps::AnswerIsErrorClick()
{
    FView.PlayAnswerSound(false);
    Prompts().Wait(kWrongAnswerWaitMs);
    FView.PlayRightAudio();
}

TKeyAction PlayerKeyAction(int Key)
{
    switch (Key) {
    case Qt::Key_Escape: return TKeyAction::Close;
    case Qt::Key_Space: return TKeyAction::PlayOrPause;
    default: return TKeyAction::None;
    }
}

TKeyAction TestingKeyAction(int Key, bool StartButtonVisible)
{
    switch (Key) {
    case Qt::Key_Escape: return TKeyAction::Close;
    // Space starts the quiz only while its start button shows; afterwards it maps to None.
    case Qt::Key_Space: return StartButtonVisible ? TKeyAction::Start : TKeyAction::None;
    default: return TKeyAction::None;
    }
}
