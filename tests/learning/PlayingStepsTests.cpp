#include "data/DBAccessObjects.h"
#include "learning/PlayingSteps.h"

#include "support/FakePrompts.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <stdexcept>

namespace {

// Rows "p1".."pN" in the column the windows read.
TKLODataSet Rows(int Count)
{
    QList<QVariantList> Data;
    for (int I = 1; I <= Count; ++I)
        Data.append({QStringLiteral("p%1").arg(I)});
    return TKLODataSet({QStringLiteral("ResImageFileName")}, Data);
}

QString Current(const TKLODataSet& Set)
{
    return Set.AsString(QStringLiteral("ResImageFileName"));
}

struct TFakeTimer : ISlideTimer
{
    bool On = false;
    int Ms = 2000;
    bool Enabled() const override { return On; }
    void SetEnabled(bool Value) override { On = Value; }
    int Interval() const override { return Ms; }
    void SetInterval(int Value) override { Ms = Value; }
};

// Logs what the window is asked to do; a shown picture is logged with the
// timer's state at that moment ("p2" running, "p2 (off)" stopped).
struct TFakePlayerView : ISlideShowView
{
    TKLODataSet* Set = nullptr;
    TFakeTimer* Timer = nullptr;
    QStringList Log;
    std::function<void()> DuringShow;

    void ShowPlayButtonPictures(TPlayButtonPictures P) override
    {
        Log.append(P == TPlayButtonPictures::Pause ? QStringLiteral("[pause]") : QStringLiteral("[play]"));
    }
    void ShowCurrentImage() override
    {
        Log.append(Current(*Set) + (Timer->On ? QString() : QStringLiteral(" (off)")));
        if (DuringShow)
            DuringShow();
    }
};

struct TPlayer
{
    TKLODataSet Set;
    TFakeTimer Timer;
    TFakePlayerView View;
    TKLOSlideShow Show{Set, Timer, View};

    explicit TPlayer(int Count) : Set(Rows(Count))
    {
        View.Set = &Set;
        View.Timer = &Timer;
    }
    QStringList Take()
    {
        QStringList L = View.Log;
        View.Log.clear();
        return L;
    }
};

struct TFakeTestingView : ITestingView
{
    TKLODataSet* Set = nullptr;
    TFakePrompts* Prompts = nullptr;
    QStringList Log;
    void HideStartButton() override { Log.append(QStringLiteral("hide start")); }
    void ShowAnswerButtons() override { Log.append(QStringLiteral("answer buttons")); }
    void AskCurrentImage() override { Log.append(QStringLiteral("ask ") + Current(*Set)); }
    void PlayAnswerSound(bool Right) override
    {
        Log.append(Right ? QStringLiteral("right sound") : QStringLiteral("wrong sound"));
    }
    void PlayRightAudio() override
    {
        Log.append(QStringLiteral("voice %1 after %2 waits").arg(Current(*Set)).arg(Prompts->Waits.size()));
    }
};

} // namespace

TEST(PlayingChoices, ModeGivesMarkAndFlagGivesOrder)
{
    const struct { int Mode; int Mark; } Marks[] = {{0, 0}, {1, 9}, {2, 0}, {-1, 0}};
    for (const auto& C : Marks)
        EXPECT_EQ(PlayingProgressMark(C.Mode), C.Mark) << C.Mode;
    EXPECT_EQ(PlayingSortText(true), QStringLiteral("ResImageID DESC"));
    EXPECT_EQ(PlayingSortText(false), QStringLiteral("ResourceInsertIndex ASC"));
    EXPECT_EQ(TestingSortText(), QStringLiteral("ResImageID DESC"));
}

TEST(PlayingIntervals, StartUsesPositionChangeUsesTenMinusPosition)
{
    const struct { int Position, Start, Change; } Cases[] = {
        {2, 2000, 8000}, {4, 4000, 6000}, {5, 5000, 5000}, {6, 6000, 4000}, {8, 8000, 2000}};
    for (const auto& C : Cases) {
        EXPECT_EQ(StartPlayingInterval(C.Position), C.Start) << C.Position;
        EXPECT_EQ(PlaySpeedChangeInterval(C.Position), C.Change) << C.Position;
    }
}

// Clicks on the play button walk the play mode table; the button's pictures
// change before the step runs, and the picture is shown while the timer is
// still off.
TEST(SlideShow, PlayButtonWalksTheModeTable)
{
    TPlayer P(3);
    EXPECT_EQ(P.Show.PlayMode(), 0);
    EXPECT_FALSE(P.Timer.On);

    P.Show.PlayOrPauseClick(8); // the bar moved to 8 before the start
    EXPECT_EQ(P.Take(), (QStringList{"[pause]", "p1 (off)"}));
    EXPECT_EQ(P.Show.PlayMode(), 1);
    EXPECT_TRUE(P.Timer.On);
    EXPECT_EQ(P.Timer.Ms, 8000);

    P.Show.PlayOrPauseClick(8);
    EXPECT_EQ(P.Take(), (QStringList{"[play]"}));
    EXPECT_EQ(P.Show.PlayMode(), 2);
    EXPECT_FALSE(P.Timer.On);

    P.Show.PlaySpeedChange(2); // moving the bar while paused does not resume
    EXPECT_FALSE(P.Timer.On);
    EXPECT_EQ(P.Timer.Ms, 8000);

    P.Show.PlayOrPauseClick(2);
    EXPECT_EQ(P.Take(), (QStringList{"[pause]"})); // resuming shows nothing at once
    EXPECT_EQ(P.Show.PlayMode(), 1);
    EXPECT_TRUE(P.Timer.On);
    EXPECT_EQ(P.Timer.Ms, 8000);
    EXPECT_EQ(Current(P.Set), QStringLiteral("p1"));

    P.Show.PlaySpeedChange(8);
    EXPECT_EQ(P.Timer.Ms, 2000);
    EXPECT_TRUE(P.Timer.On);
}

// Each step moves to the next row and from the last to the first, with the
// timer off during the picture and on again afterwards.
TEST(SlideShow, StepsWrapFromTheLastRowToTheFirst)
{
    const struct { int Count; QStringList Shown; } Cases[] = {
        {3, {"p1 (off)", "p2 (off)", "p3 (off)", "p1 (off)", "p2 (off)"}},
        {1, {"p1 (off)", "p1 (off)", "p1 (off)", "p1 (off)", "p1 (off)"}},
        {0, {" (off)", " (off)", " (off)", " (off)", " (off)"}},
    };
    for (const auto& C : Cases) {
        TPlayer P(C.Count);
        P.Show.StartPlaying(5);
        for (int Tick = 0; Tick < 4; ++Tick) {
            P.Show.Timer1Timer();
            EXPECT_TRUE(P.Timer.On) << C.Count << " tick " << Tick;
        }
        EXPECT_EQ(P.Take(), C.Shown) << C.Count;
        EXPECT_EQ(P.Timer.Ms, 5000);
    }
}

TEST(SlideShow, StepGivesBackTheTimerStateItFound)
{
    TPlayer P(2);
    P.Show.StartPlaying(5);
    P.Timer.On = false; // a tick that arrives with the timer already off
    P.Show.Timer1Timer();
    EXPECT_FALSE(P.Timer.On);
    P.Timer.On = true;
    P.Show.Timer1Timer();
    EXPECT_TRUE(P.Timer.On);
}

// A picture that fails still leaves the slide show running: the timer is on
// again for the next step, and the error goes on to the window.
TEST(SlideShow, FailedPictureKeepsTheSlideShowGoing)
{
    TPlayer P(2);
    P.View.DuringShow = [] { throw TKLOError(QStringLiteral("无法读取图片文件“p.Bmp”")); };
    EXPECT_THROW(P.Show.StartPlaying(5), TKLOError);
    EXPECT_EQ(P.Show.PlayMode(), 1);
    EXPECT_TRUE(P.Timer.On);
    EXPECT_EQ(P.Timer.Ms, 5000);
    EXPECT_THROW(P.Show.Timer1Timer(), TKLOError);
    EXPECT_TRUE(P.Timer.On);
    EXPECT_EQ(Current(P.Set), QStringLiteral("p2"));
}

// A message box during a picture lets a pause click in; the pause holds.
TEST(SlideShow, PauseDuringAStepHolds)
{
    for (bool AtStart : {true, false}) {
        TPlayer P(2);
        if (!AtStart)
            P.Show.StartPlaying(5);
        P.View.DuringShow = [&P] { P.Show.PlayOrPauseClick(5); };
        if (AtStart)
            P.Show.PlayOrPauseClick(5);
        else
            P.Show.Timer1Timer();
        EXPECT_EQ(P.Show.PlayMode(), 2) << AtStart;
        EXPECT_FALSE(P.Timer.On) << AtStart;
    }
}

// The window's QTimer through the adapter: running while playing, stopped
// while paused, the interval as set.
TEST(SlideShow, DrivesARealTimer)
{
    QTimer Timer1;
    Timer1.setInterval(2000);
    TQTimerSlideTimer Adapter(&Timer1);
    TKLODataSet Set = Rows(2);
    TFakeTimer Unused;
    TFakePlayerView View;
    View.Set = &Set;
    View.Timer = &Unused;
    TKLOSlideShow Show(Set, Adapter, View);

    Show.PlaySpeedChange(4);
    EXPECT_FALSE(Timer1.isActive());
    Show.StartPlaying(5);
    EXPECT_TRUE(Timer1.isActive());
    EXPECT_EQ(Timer1.interval(), 5000);
    Show.Timer1Timer();
    EXPECT_TRUE(Timer1.isActive());
    Show.PausePlaying();
    EXPECT_FALSE(Timer1.isActive());
    Show.ResumePlaying();
    EXPECT_TRUE(Timer1.isActive());
    EXPECT_EQ(Timer1.interval(), 5000);
}

// From the last picture, next shows it again, then the first; with one row
// always that row; with none nothing to show but the question still asked.
TEST(TestingSteps, NextStaysOnTheLastOnceThenWraps)
{
    const struct { int Count; QStringList Asked; } Cases[] = {
        {3, {"ask p1", "ask p2", "ask p3", "ask p3", "ask p1", "ask p2"}},
        {1, {"ask p1", "ask p1", "ask p1", "ask p1", "ask p1", "ask p1"}},
        {0, {"ask ", "ask ", "ask ", "ask ", "ask ", "ask "}},
    };
    for (const auto& C : Cases) {
        TKLODataSet Set = Rows(C.Count);
        TFakeTestingView View;
        View.Set = &Set;
        TKLOTestingSteps Steps(Set, View);
        EXPECT_FALSE(Steps.Started());
        Steps.StartTesting();
        EXPECT_TRUE(Steps.Started());
        for (int I = 0; I < 5; ++I)
            Steps.NextTestingImage();
        QStringList Want{"hide start", "answer buttons"};
        Want += C.Asked;
        EXPECT_EQ(View.Log, Want) << C.Count;
    }
}

TEST(TestingSteps, StartAgainBeginsAtTheFirstRow)
{
    TKLODataSet Set = Rows(3);
    TFakeTestingView View;
    View.Set = &Set;
    TKLOTestingSteps Steps(Set, View);
    Set.Next();
    Set.Next();
    Steps.StartTesting();
    EXPECT_EQ(View.Log.last(), QStringLiteral("ask p1"));
}

// Right plays the praise and nothing else; wrong plays its sound, waits
// 3000 ms, then the picture's own voice; neither moves the row.
TEST(TestingSteps, AnswersPlayTheirSoundsWithoutMoving)
{
    TFakePrompts Fake;
    TKLODataSet Set = Rows(3);
    TFakeTestingView View;
    View.Set = &Set;
    View.Prompts = &Fake;
    TKLOTestingSteps Steps(Set, View);
    Steps.StartTesting();
    Steps.NextTestingImage();
    View.Log.clear();

    Steps.AnswerIsRightClick();
    Steps.AnswerIsRightClick();
    EXPECT_EQ(View.Log, (QStringList{"right sound", "right sound"}));
    EXPECT_TRUE(Fake.Waits.isEmpty());

    View.Log.clear();
    Steps.AnswerIsErrorClick();
    EXPECT_EQ(View.Log, (QStringList{"wrong sound", "voice p2 after 1 waits"}));
    EXPECT_EQ(Fake.Waits, QList<int>{3000});
    EXPECT_EQ(Current(Set), QStringLiteral("p2"));
}

TEST(KeyActions, EscClosesSpacePlaysOrStartsWhileTheStartButtonShows)
{
    EXPECT_EQ(PlayerKeyAction(Qt::Key_Escape), TKeyAction::Close);
    EXPECT_EQ(PlayerKeyAction(Qt::Key_Space), TKeyAction::PlayOrPause);
    EXPECT_EQ(PlayerKeyAction(Qt::Key_Return), TKeyAction::None);
    EXPECT_EQ(TestingKeyAction(Qt::Key_Escape, true), TKeyAction::Close);
    EXPECT_EQ(TestingKeyAction(Qt::Key_Escape, false), TKeyAction::Close);
    EXPECT_EQ(TestingKeyAction(Qt::Key_Space, true), TKeyAction::Start);
    EXPECT_EQ(TestingKeyAction(Qt::Key_Space, false), TKeyAction::None);
    EXPECT_EQ(TestingKeyAction(Qt::Key_A, true), TKeyAction::None);
}
