// The player window over a small library: its controls, the order it plays
// the pictures in, the voices that reach SDL's disk driver, the play/pause
// state, the speed bar's intervals and the keys.
#include "LearningLibrary.h"

#include "audio/MediaPlayer.h"
#include "controls/ImgLabel.h"
#include "controls/KLOImage.h"
#include "data/KLODirs.h"
#include "learning/ResourcePlayerForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>

namespace {

const QString& kCat = kTestCategory;
const QString kOtherCat = QStringLiteral("{C0000000-0000-0000-0000-000000000002}");

class PlayerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Lib.IsValid()); }

    // Resource N (in the order added) with one picture of WordColour(N) whose
    // identifier is TestGuid('A', Id); the voice level is N when Voiced.
    void AddWord(int N, int Id, int Progress = ProgressStrange, int State = StateStuding,
                 const QString& Category = kCat, bool Voiced = false)
    {
        Lib.AddResource(TestGuid('B', N), Category, QStringLiteral("词%1").arg(N), QString(), Progress, State);
        Lib.AddPicture(TestGuid('A', Id), TestGuid('B', N), WordColour(N), Voiced ? N : 0);
    }

    static int ShownWord(const TKLOResourcePlayerF& Player) { return ::ShownWord(Player.Image1->Picture()); }

    void GiveEveryPictureALongVoice(int Ms)
    {
        Lib.WriteLevelVoice(GetVoiceFilesDir(), QStringLiteral("long.wav"), 4, Ms);
        Lib.Exec(QStringLiteral("update ResImages set ResImageVoiceFileName = 'long.wav'"));
    }

    static QList<int> PlaySteps(TKLOResourcePlayerF& Player, int Steps)
    {
        QList<int> Shown;
        Player.btnPlayOrPauseClick();
        Shown.append(ShownWord(Player));
        for (int I = 0; I < Steps; ++I) {
            Player.Timer1Timer();
            Shown.append(ShownWord(Player));
        }
        return Shown;
    }

    TLearningLibrary Lib;
    TFakePrompts Prompts;
};

} // namespace

TEST_F(PlayerWindowTest, WindowCoversTheScreenWithItsControlsOnTheSkin)
{
    TKLOResourcePlayerF Player;
    EXPECT_EQ(Player.windowTitle(), QStringLiteral("石子园资源学习"));
    EXPECT_TRUE(Player.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(Player.windowState() & Qt::WindowFullScreen);
    const QSize Screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(Player.size(), Screen);
    EXPECT_EQ(Player.font().pixelSize(), 13);

    // The left-top piece is 240 x 150, the top-right 90 x 70, the bottom ones 100 high.
    const int W = Screen.width(), H = Screen.height();
    EXPECT_EQ(Player.ScrollBox1->geometry(), QRect(240, 70, W - 90 - 240, H - 100 - 70));
    EXPECT_EQ(Player.btnPlayOrPause->geometry(), QRect(50, 150, 134, 132));
    EXPECT_EQ(Player.btnClose->geometry(), QRect(50, 150 + 132 + 10, 134, 132));
    EXPECT_EQ(Player.pnlPlayingSpeed->geometry(), QRect(50, 150 + 2 * 132 + 20, 134, 36));
    EXPECT_EQ(Player.tbPlaySpeed->geometry(), QRect(35, 0, 99, 36));
    EXPECT_EQ(Player.tbPlaySpeed->minimum(), 2);
    EXPECT_EQ(Player.tbPlaySpeed->maximum(), 8);
    EXPECT_EQ(Player.tbPlaySpeed->value(), 5);
    EXPECT_EQ(Player.tbPlaySpeed->singleStep(), 2);
    EXPECT_EQ(Player.tbPlaySpeed->tickPosition(), QSlider::TicksBothSides);
    for (const TImgLabel* Button : {Player.btnPlayOrPause, Player.btnClose}) {
        EXPECT_EQ(Button->PictureMouseIn()->Image().size(), QSize(128, 128));
        EXPECT_EQ(Button->PictureMouseOut()->Image().size(), QSize(128, 128));
    }
    EXPECT_TRUE(Player.btnPlayOrPause->AutoSize());
    EXPECT_FALSE(Player.btnPlayOrPause->DrawBorder());
    EXPECT_EQ(Player.btnPlayOrPause->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(Player.Timer1->isActive());
    EXPECT_EQ(Player.PlayMode(), 0);
    EXPECT_EQ(ShownWord(Player), 0);
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Texts().join(QLatin1Char('|')).toStdString();

    // The skin lies round the picture area, which stays white; the buttons
    // keep their size when they fit themselves to their pictures.
    const QImage Shot = Player.grab().toImage();
    EXPECT_EQ(Player.btnPlayOrPause->geometry(), QRect(50, 150, 134, 132));
    EXPECT_EQ(Shot.pixelColor(5, 5), QColor(0, 100, 200));            // left-top piece
    // The bottom edge starts over the right-bottom corner piece.
    EXPECT_EQ(Shot.pixelColor(W - 5, H - 5), QColor(140, 100, 60));
}

TEST_F(PlayerWindowTest, PlaysInInsertionOrderOrByPictureIdentifierTheSameEveryRun)
{
    // Words 1..4 are strange and studying, added in this order; their
    // picture identifiers run 5, 2, 9, 1. Word 5 is memorised, 6 idle, 7 in
    // another category.
    AddWord(1, 5);
    AddWord(2, 2);
    AddWord(3, 9);
    AddWord(4, 1);
    AddWord(5, 3, ProgressConversant);
    AddWord(6, 4, ProgressStrange, StateIdle);
    AddWord(7, 6, ProgressStrange, StateStuding, kOtherCat);
    AddWord(8, 8, ProgressConversant);

    const struct {
        const char* What;
        TKLOResourcePlayingInfo Info;
        QList<int> Shown; // after start and five steps
    } Cases[] = {
        {"learning in insertion order", {0, kCat, false}, {1, 2, 3, 4, 1, 2}},
        {"learning by picture identifier", {0, kCat, true}, {3, 1, 2, 4, 3, 1}},
        {"review in insertion order", {1, kCat, false}, {5, 8, 5, 8, 5, 8}},
        {"review by picture identifier", {1, kCat, true}, {8, 5, 8, 5, 8, 5}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        for (int Run = 0; Run < 2; ++Run) {
            TKLOResourcePlayerF Player;
            Player.SetPlayingInfo(C.Info);
            EXPECT_EQ(PlaySteps(Player, 5), C.Shown);
        }
    }
    EXPECT_TRUE(Prompts.Messages.isEmpty());
}

TEST_F(PlayerWindowTest, VoicesReachTheSoundOutputInTheOrderThePicturesCame)
{
    AddWord(1, 1, ProgressStrange, StateStuding, kCat, true);
    AddWord(2, 2); // no voice: the earlier one is not repeated
    AddWord(3, 3, ProgressStrange, StateStuding, kCat, true);
    {
        TKLOResourcePlayerF Player;
        Player.SetPlayingInfo({0, kCat, false});
        Player.btnPlayOrPauseClick();
        // The voice goes on after the step has returned.
        EXPECT_EQ(Player.MediaPlayer1->Mode(), TMPModes::mpPlaying);
        for (int Step = 0; Step < 5; ++Step) {
            ASSERT_TRUE(WaitForVoiceEnd(Player.MediaPlayer1));
            Player.Timer1Timer();
        }
        ASSERT_TRUE(WaitForVoiceEnd(Player.MediaPlayer1));
    }
    EXPECT_EQ(Lib.PlayedVoices(), (QList<int>{1, 3, 1, 3}));
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(PlayerWindowTest, PlayButtonStartsPausesAndResumesWithItsPictures)
{
    AddWord(1, 1);
    GiveEveryPictureALongVoice(300);
    TKLOResourcePlayerF Player;
    Player.SetPlayingInfo({0, kCat, false});
    const auto Shows = [&](const QColor& Out, const QColor& In) {
        return Player.btnPlayOrPause->PictureMouseOut()->Image().pixelColor(0, 0) == Out
               && Player.btnPlayOrPause->PictureMouseIn()->Image().pixelColor(0, 0) == In;
    };

    Player.btnPlayOrPauseClick();
    EXPECT_EQ(Player.PlayMode(), 1);
    EXPECT_TRUE(Player.Timer1->isActive());
    EXPECT_TRUE(Shows(QColor(150, 0, 0), QColor(200, 0, 0))); // pause pictures
    // Pausing stops the pictures but lets the voice finish.
    Player.btnPlayOrPauseClick();
    EXPECT_EQ(Player.PlayMode(), 2);
    EXPECT_FALSE(Player.Timer1->isActive());
    EXPECT_TRUE(Shows(QColor(0, 150, 0), QColor(0, 200, 0))); // play pictures
    EXPECT_EQ(Player.MediaPlayer1->Mode(), TMPModes::mpPlaying);
    ASSERT_TRUE(WaitForVoiceEnd(Player.MediaPlayer1));
    EXPECT_EQ(Player.MediaPlayer1->Position(), Player.MediaPlayer1->Length());
    // Resuming waits a full interval before the next picture.
    Player.btnPlayOrPauseClick();
    EXPECT_EQ(Player.PlayMode(), 1);
    EXPECT_TRUE(Player.Timer1->isActive());
    EXPECT_EQ(Player.Timer1->interval(), 5000);
    EXPECT_TRUE(Shows(QColor(150, 0, 0), QColor(200, 0, 0)));
}

TEST_F(PlayerWindowTest, SpeedBarSetsTheIntervalByItsTwoRules)
{
    AddWord(1, 1);
    const struct {
        const char* What;
        int BeforeStart;       // bar position before start
        QList<int> WhilePlaying; // bar positions while playing
        QList<int> Intervals;    // after start, then after each move
    } Cases[] = {
        {"start position", 5, {}, {5000}},
        {"moved before start: position x 1000", 8, {}, {8000}},
        {"moved while playing: (10 - position) x 1000", 5, {2, 8, 6}, {5000, 8000, 2000, 4000}},
        {"slowest before start, then faster", 2, {4}, {2000, 6000}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        TKLOResourcePlayerF Player;
        Player.SetPlayingInfo({0, kCat, false});
        Player.tbPlaySpeed->setValue(C.BeforeStart);
        Player.btnPlayOrPauseClick();
        QList<int> Intervals{Player.Timer1->interval()};
        for (int Position : C.WhilePlaying) {
            Player.tbPlaySpeed->setValue(Position);
            Intervals.append(Player.Timer1->interval());
        }
        EXPECT_EQ(Intervals, C.Intervals);
        // A step keeps the interval and starts it anew.
        Player.Timer1Timer();
        EXPECT_EQ(Player.Timer1->interval(), C.Intervals.last());
        EXPECT_TRUE(Player.Timer1->isActive());
    }
}

TEST_F(PlayerWindowTest, SpaceAndEscCountOnReleaseEvenWhileTheSpeedBarHasFocus)
{
    AddWord(1, 1);
    GiveEveryPictureALongVoice(3000);
    TKLOResourcePlayerF Player;
    Player.SetPlayingInfo({0, kCat, false});
    Player.show();
    QApplication::setActiveWindow(&Player);
    Player.tbPlaySpeed->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Player.tbPlaySpeed));
    QWidget* Focus = Player.tbPlaySpeed;

    // A press alone does nothing; the release starts.
    QTest::keyPress(Focus, Qt::Key_Space);
    EXPECT_EQ(Player.PlayMode(), 0);
    QTest::keyRelease(Focus, Qt::Key_Space);
    EXPECT_EQ(Player.PlayMode(), 1);
    // Holding the key down repeats its release; that does not count.
    QKeyEvent Repeated(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(Focus, &Repeated);
    EXPECT_EQ(Player.PlayMode(), 1);
    QTest::keyClick(Focus, Qt::Key_Space);
    EXPECT_EQ(Player.PlayMode(), 2);
    QTest::keyClick(Focus, Qt::Key_Space);
    EXPECT_EQ(Player.PlayMode(), 1);
    // The bar still takes its arrows, two steps at a time.
    QTest::keyClick(Focus, Qt::Key_Right);
    EXPECT_EQ(Player.tbPlaySpeed->value(), 7);
    EXPECT_EQ(Player.Timer1->interval(), 3000);

    // Esc: nothing on the press, the window closes and the voice ends on the release.
    EXPECT_EQ(Player.MediaPlayer1->Mode(), TMPModes::mpPlaying);
    QTest::keyPress(Focus, Qt::Key_Escape);
    EXPECT_TRUE(Player.isVisible());
    QTest::keyRelease(Focus, Qt::Key_Escape);
    EXPECT_FALSE(Player.isVisible());
    EXPECT_EQ(Player.MediaPlayer1->Mode(), TMPModes::mpNotReady);
    EXPECT_FALSE(Player.Timer1->isActive());
}

TEST_F(PlayerWindowTest, CloseButtonEndsTheVoiceAndTheWindow)
{
    AddWord(1, 1);
    GiveEveryPictureALongVoice(3000);
    TKLOResourcePlayerF Player;
    Player.SetPlayingInfo({0, kCat, false});
    Player.show();
    Player.btnPlayOrPauseClick();
    ASSERT_EQ(Player.MediaPlayer1->Mode(), TMPModes::mpPlaying);
    Player.btnCloseClick();
    EXPECT_FALSE(Player.isVisible());
    EXPECT_EQ(Player.MediaPlayer1->Mode(), TMPModes::mpNotReady);
    EXPECT_EQ(Player.PlayingRows().RecordCount(), 0);
}
