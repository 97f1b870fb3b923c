// What the player and the quiz do when something is wrong: no sound output,
// a damaged picture file, a category without pictures, rows that cannot be
// loaded, missing installation pictures. Each window says so once at most
// and goes on.
#include "LearningLibrary.h"

#include "audio/MediaPlayer.h"
#include "controls/ImgLabel.h"
#include "controls/KLOImage.h"
#include "data/KLODirs.h"
#include "learning/PlayerSkin.h"
#include "learning/ResourcePlayerForm.h"
#include "learning/ResourceTestingForm.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTimer>

#include <memory>

namespace {

const QString& kCat = kTestCategory;

// Either window, driven the same way: start, then one step (the player's
// timer, the quiz's next button).
struct TWindow
{
    std::unique_ptr<TKLOLearningForm> Form;
    std::function<void()> Start;
    std::function<void()> Step;
    std::function<bool()> StepsGoOn; // the player's timer runs; the quiz always goes on

    static TWindow Player(int Mode)
    {
        auto* P = new TKLOResourcePlayerF;
        P->SetPlayingInfo({Mode, kCat, false});
        return {std::unique_ptr<TKLOLearningForm>(P), [P] { P->btnPlayOrPauseClick(); },
                [P] { P->Timer1Timer(); }, [P] { return P->Timer1->isActive(); }};
    }
    static TWindow Quiz()
    {
        auto* Q = new TKLOResourceTestingF;
        Q->SetResourceCategory(kCat);
        return {std::unique_ptr<TKLOLearningForm>(Q), [Q] { Q->btnStartClick(); }, [Q] { Q->btnNextImageClick(); },
                [] { return true; }};
    }
};

class WindowFailuresTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Lib.IsValid()); }

    // Word N, memorised for the review and the quiz, with one picture; the
    // identifiers fall as N grows, so both windows play 1, 2, 3.
    void AddWord(int N, bool Voiced = true)
    {
        Lib.AddResource(TestGuid('B', N), kCat, QStringLiteral("词%1").arg(N), QString(), ProgressConversant);
        Lib.AddPicture(TestGuid('A', 10 - N), TestGuid('B', N), WordColour(N), Voiced ? N : 0);
    }

    static QString Shown(const TKLOLearningForm& Form) { return ShownColour(Form.Image1->Picture()); }

    TLearningLibrary Lib;
    TFakePrompts Prompts;
};

} // namespace

TEST_F(WindowFailuresTest, NoSoundOutputIsReportedOnceAndThePicturesGoOn)
{
    AddWord(1);
    AddWord(2);
    Lib.WriteLevelVoice(GetVoiceFilesDir(), QStringLiteral("Testing Question - Man.wav"), 7);
    qputenv("SDL_AUDIODRIVER", "nosuchdriver");
    for (const bool IsPlayer : {true, false}) {
        SCOPED_TRACE(IsPlayer ? "player" : "quiz");
        Prompts.Messages.clear();
        TWindow Window = IsPlayer ? TWindow::Player(1) : TWindow::Quiz();
        QStringList Seen;
        Window.Start();
        Seen.append(Shown(*Window.Form));
        for (int I = 0; I < 3; ++I) {
            Window.Step();
            Seen.append(Shown(*Window.Form));
        }
        EXPECT_TRUE(Window.StepsGoOn());
        // The quiz shows the last picture twice before it starts again.
        const QString One = ColourText(WordColour(1)), Two = ColourText(WordColour(2));
        EXPECT_EQ(Seen, IsPlayer ? (QStringList{One, Two, One, Two}) : (QStringList{One, Two, Two, One}));
        ASSERT_EQ(Prompts.Messages.size(), 1);
        EXPECT_EQ(Prompts.Messages[0].Title, QStringLiteral("小石子启蒙学习软件"));
        EXPECT_EQ(Prompts.Messages[0].Icon, TMsgIcon::Error);
        EXPECT_TRUE(Prompts.Messages[0].Text.startsWith(QStringLiteral("无法打开声音输出设备：")));
        EXPECT_TRUE(Prompts.Messages[0].Text.contains(QStringLiteral("nosuchdriver")))
            << Prompts.Messages[0].Text.toStdString();
    }
}

TEST_F(WindowFailuresTest, DamagedPictureIsReportedOnceAndTheStepsGoOn)
{
    AddWord(1);
    AddWord(2);
    AddWord(3);
    // Word 2's picture file is there but is no picture.
    Lib.WriteDamagedPicture(TestGuid('A', 8) + QStringLiteral(".Bmp"));
    for (const bool IsPlayer : {true, false}) {
        SCOPED_TRACE(IsPlayer ? "player" : "quiz");
        Prompts.Messages.clear();
        TWindow Window = IsPlayer ? TWindow::Player(1) : TWindow::Quiz();
        Window.Start();
        QStringList Seen{Shown(*Window.Form)};
        bool AlwaysGoesOn = true;
        for (int I = 0; I < 5; ++I) {
            Window.Step();
            Seen.append(Shown(*Window.Form));
            AlwaysGoesOn = AlwaysGoesOn && Window.StepsGoOn();
        }
        EXPECT_TRUE(AlwaysGoesOn);
        // The damaged picture leaves the one before it in place.
        const QString One = ColourText(WordColour(1)), Three = ColourText(WordColour(3));
        EXPECT_EQ(Seen, IsPlayer ? (QStringList{One, One, Three, One, One, Three})
                                 : (QStringList{One, One, Three, Three, One, One}));
        ASSERT_EQ(Prompts.Messages.size(), 1) << Prompts.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Prompts.Messages[0].Icon, TMsgIcon::Error);
        EXPECT_TRUE(Prompts.Messages[0].Text.contains(TestGuid('A', 8) + QStringLiteral(".Bmp")));
    }
    // No voice is played for the damaged picture.
    TWindow Window = TWindow::Player(1);
    Window.Start();
    ASSERT_TRUE(WaitForVoiceEnd(Window.Form->MediaPlayer1));
    Window.Step();
    ASSERT_TRUE(WaitForVoiceEnd(Window.Form->MediaPlayer1));
    Window.Step();
    ASSERT_TRUE(WaitForVoiceEnd(Window.Form->MediaPlayer1));
    Window.Form.reset();
    EXPECT_EQ(Lib.PlayedVoices(), (QList<int>{1, 3}));
}

TEST_F(WindowFailuresTest, CategoryWithoutPicturesShowsNothingAndRaisesNothing)
{
    // Resources to learn and to review, none with a picture yet.
    Lib.AddResource(TestGuid('B', 1), kCat, QStringLiteral("词1"));
    Lib.AddResource(TestGuid('B', 2), kCat, QStringLiteral("词2"), QString(), ProgressConversant);
    const QString Welcome = ColourText(TLearningLibrary::kWelcomeColour);
    for (const int Mode : {0, 1}) {
        SCOPED_TRACE(Mode);
        TWindow Window = TWindow::Player(Mode);
        Window.Start();
        for (int I = 0; I < 3; ++I) {
            EXPECT_EQ(Shown(*Window.Form), Welcome);
            Window.Step();
        }
        EXPECT_TRUE(Window.StepsGoOn());
        EXPECT_EQ(Shown(*Window.Form), Welcome);
    }
    // The quiz has no picture to show, and still asks.
    Lib.WriteLevelVoice(GetVoiceFilesDir(), QStringLiteral("Testing Question - Man.wav"), 7);
    TWindow Quiz = TWindow::Quiz();
    Quiz.Start();
    ASSERT_TRUE(WaitForVoiceEnd(Quiz.Form->MediaPlayer1));
    Quiz.Step();
    ASSERT_TRUE(WaitForVoiceEnd(Quiz.Form->MediaPlayer1));
    EXPECT_EQ(Shown(*Quiz.Form), Welcome);
    Quiz.Form.reset();
    EXPECT_EQ(Lib.PlayedVoices(), (QList<int>{7, 7}));
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(WindowFailuresTest, RowsThatCannotBeLoadedAreReportedWithoutTheStoreText)
{
    AddWord(1);
    Lib.Exec(QStringLiteral("drop table ResImages"));
    const struct {
        bool IsPlayer;
        QString Text;
    } Cases[] = {
        {true, QStringLiteral("加载要学习的资源图片时失败，请重试！")},
        {false, QStringLiteral("加载资源图片时失败，请重试！")},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.IsPlayer ? "player" : "quiz");
        Prompts.Messages.clear();
        TWindow Window = C.IsPlayer ? TWindow::Player(1) : TWindow::Quiz();
        ASSERT_EQ(Prompts.Messages.size(), 1);
        EXPECT_EQ(Prompts.Messages[0].Title, QStringLiteral("提示"));
        EXPECT_EQ(Prompts.Messages[0].Text, C.Text);
        EXPECT_EQ(Prompts.Messages[0].Icon, TMsgIcon::Warning);
        // The window opens without rows; starting shows nothing and raises nothing.
        Window.Start();
        Window.Step();
        EXPECT_EQ(Shown(*Window.Form), ColourText(TLearningLibrary::kWelcomeColour));
        EXPECT_EQ(Prompts.Messages.size(), 1);
    }
}

TEST_F(WindowFailuresTest, MissingInstallationPicturesAreReportedOnceAndPlayingStillWorks)
{
    AddWord(1);
    for (const QString& Name : {SkinPieceFileName(TSkinPiece::TopRight), QStringLiteral("FirstImage_Player.bmp")})
        ASSERT_TRUE(QFile::remove(GetBackgroundDir() + Name));
    ASSERT_TRUE(QFile::remove(GetImagesDir() + QStringLiteral("Play_Btn_pause1.bmp")));
    TKLOResourcePlayerF Player;
    Player.SetPlayingInfo({1, kCat, false});
    Player.grab();
    Player.grab();
    const QStringList Texts = Prompts.Texts();
    ASSERT_EQ(Texts.size(), 2) << Texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Texts[0].contains(QStringLiteral("FirstImage_Player.bmp")));
    EXPECT_TRUE(Texts[1].contains(SkinPieceFileName(TSkinPiece::TopRight)));
    // The metrics before the missing piece still place the buttons.
    EXPECT_EQ(Player.btnPlayOrPause->y(), 150);

    Player.btnPlayOrPauseClick();
    Player.btnPlayOrPauseClick();
    Player.btnPlayOrPauseClick();
    EXPECT_EQ(Player.PlayMode(), 1);
    EXPECT_EQ(ShownColour(Player.Image1->Picture()), ColourText(WordColour(1)));
    ASSERT_EQ(Prompts.Messages.size(), 3);
    EXPECT_TRUE(Prompts.Messages[2].Text.contains(QStringLiteral("Play_Btn_pause1.bmp")));
}
