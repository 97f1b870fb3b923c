// The quiz window over a small library: its controls and answer column, the
// sounds in the order they reach SDL's disk driver, the next button's
// past-the-end rule, the keys, and a database that stays as it was.
#include "LearningLibrary.h"

#include "audio/MediaPlayer.h"
#include "controls/ImgLabel.h"
#include "controls/KLOImage.h"
#include "data/KLODirs.h"
#include "learning/ResourceTestingForm.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTest>

namespace {

const QString& kCat = kTestCategory;

constexpr int kQuestion = 7;
constexpr int kRight = 8;
constexpr int kWrong = 9;

class TestingWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Lib.IsValid()); }

    // A memorised word N with one picture of WordColour(N) whose identifier is
    // TestGuid('A', Id); its voice has level N when Voiced.
    void AddWord(int N, int Id, bool Voiced = false, int Progress = ProgressConversant, int State = StateIdle)
    {
        Lib.AddResource(TestGuid('B', N), kCat, QStringLiteral("词%1").arg(N), QString(), Progress, State);
        Lib.AddPicture(TestGuid('A', Id), TestGuid('B', N), WordColour(N), Voiced ? N : 0);
    }

    void AddQuizSounds()
    {
        Lib.WriteLevelVoice(GetVoiceFilesDir(), QStringLiteral("Testing Question - Man.wav"), kQuestion);
        Lib.WriteLevelVoice(GetVoiceFilesDir(), QStringLiteral("Answer Is Right.wav"), kRight);
        Lib.WriteLevelVoice(GetVoiceFilesDir(), QStringLiteral("Answer Is Wrong.wav"), kWrong);
    }

    static int ShownWord(const TKLOResourceTestingF& Quiz) { return ::ShownWord(Quiz.Image1->Picture()); }

    TLearningLibrary Lib;
    TFakePrompts Prompts;
};

} // namespace

TEST_F(TestingWindowTest, StartButtonGivesWayToTheAnswerColumn)
{
    AddWord(1, 1);
    TKLOResourceTestingF Quiz;
    Quiz.SetResourceCategory(kCat);
    EXPECT_EQ(Quiz.windowTitle(), QStringLiteral("石子园资源学习"));
    EXPECT_TRUE(Quiz.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(Quiz.windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(ShownWord(Quiz), 0);

    // The left-top skin piece is 150 high: the column starts there.
    const int T = 150;
    EXPECT_EQ(Quiz.btnStart->geometry(), QRect(45, T, 134, 132));
    EXPECT_FALSE(Quiz.btnStart->isHidden());
    EXPECT_EQ(Quiz.btnStart->PictureMouseOut()->Image().size(), QSize(128, 128));
    const struct {
        TImgLabel* Button;
        QRect Place;
        const char* Hint;
    } Column[] = {
        {Quiz.btnAnswerIsRight, {50, T, 155, 70}, "回答正确"},
        {Quiz.btnAnswerIsError, {50, T + 66, 155, 60}, "回答错误"},
        {Quiz.btnPlayRightAudio, {50, T + 122, 155, 60}, "播放正确读音"},
        {Quiz.btnNextImage, {50, T + 178, 155, 60}, "下一个"},
        {Quiz.btnClose, {50, T + 234, 155, 70}, "退出考一考"},
    };
    for (const auto& C : Column) {
        EXPECT_TRUE(C.Button->isHidden());
        EXPECT_FALSE(C.Button->AutoSize());
        // Pictures 5 by 4 pixels smaller than the button.
        EXPECT_EQ(C.Button->PictureMouseIn()->Image().size(), C.Place.size() - QSize(5, 4));
        EXPECT_EQ(C.Button->toolTip(), QString::fromUtf8(C.Hint));
    }

    Quiz.btnStartClick();
    Quiz.grab();
    EXPECT_TRUE(Quiz.btnStart->isHidden());
    for (const auto& C : Column) {
        SCOPED_TRACE(C.Hint);
        EXPECT_FALSE(C.Button->isHidden());
        EXPECT_EQ(C.Button->geometry(), C.Place);
    }
    EXPECT_EQ(ShownWord(Quiz), 1);
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(TestingWindowTest, SoundsComeInTheOrderOfTheAnswers)
{
    AddQuizSounds();
    AddWord(1, 2, true);
    AddWord(2, 1); // no voice of its own
    AddWord(3, 9, true, ProgressStrange); // not asked
    // After a wrong answer the window waits; here the wait lasts until the
    // wrong-answer sound is over, so that it is heard whole.
    TKLOResourceTestingF Quiz;
    Prompts.OnWait = [&] { EXPECT_TRUE(WaitForVoiceEnd(Quiz.MediaPlayer1)); };
    Quiz.SetResourceCategory(kCat);
    const auto Then = [&](void (TKLOResourceTestingF::*Click)()) {
        ASSERT_TRUE(WaitForVoiceEnd(Quiz.MediaPlayer1));
        (Quiz.*Click)();
    };
    Then(&TKLOResourceTestingF::btnStartClick);         // question about word 1
    Then(&TKLOResourceTestingF::btnAnswerIsRightClick);  // praise
    Then(&TKLOResourceTestingF::btnAnswerIsErrorClick);  // wrong sound, wait, word 1's voice
    Then(&TKLOResourceTestingF::btnPlayRightAudioClick); // word 1's voice again
    Then(&TKLOResourceTestingF::btnNextImageClick);      // question about word 2
    Then(&TKLOResourceTestingF::btnAnswerIsErrorClick);  // wrong sound, wait, silence
    ASSERT_TRUE(WaitForVoiceEnd(Quiz.MediaPlayer1));
    EXPECT_EQ(ShownWord(Quiz), 2);
    EXPECT_EQ(Prompts.Waits, (QList<int>{3000, 3000}));
    Quiz.btnCloseClick();
    EXPECT_EQ(Lib.PlayedVoices(), (QList<int>{kQuestion, kRight, kWrong, 1, 1, kQuestion, kWrong}));
}

TEST_F(TestingWindowTest, NextShowsTheLastPictureAgainThenTheFirst)
{
    const struct {
        const char* What;
        QList<int> Ids;    // of words 1, 2, ...
        QList<int> Shown;  // after start and five next clicks
    } Cases[] = {
        {"three pictures by identifier", {5, 9, 2}, {2, 1, 3, 3, 2, 1}},
        {"one picture", {4}, {1, 1, 1, 1, 1, 1}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        Lib.Exec(QStringLiteral("delete from ResImages"));
        Lib.Exec(QStringLiteral("delete from Resources"));
        for (int N = 1; N <= C.Ids.size(); ++N)
            AddWord(N, C.Ids[N - 1]);
        TKLOResourceTestingF Quiz;
        Quiz.SetResourceCategory(kCat);
        Quiz.btnStartClick();
        QList<int> Shown{ShownWord(Quiz)};
        for (int I = 0; I < 5; ++I) {
            // Every next comes in with a transition, even to the same picture.
            Quiz.Image1->SetPicture(QImage());
            Quiz.btnNextImageClick();
            Shown.append(ShownWord(Quiz));
        }
        EXPECT_EQ(Shown, C.Shown);
    }
}

TEST_F(TestingWindowTest, SpaceStartsOnlyWhileTheStartButtonShowsAndEscLeavesAnyTime)
{
    AddWord(1, 1);
    AddWord(2, 2);
    for (const bool Started : {false, true}) {
        SCOPED_TRACE(Started ? "after start" : "before start");
        TKLOResourceTestingF Quiz;
        Quiz.SetResourceCategory(kCat);
        Quiz.show();
        if (Started) {
            QTest::keyClick(&Quiz, Qt::Key_Space);
            EXPECT_TRUE(Quiz.btnStart->isHidden());
            EXPECT_EQ(ShownWord(Quiz), 2);
            // Space once started asks nothing again.
            Quiz.Image1->SetPicture(QImage());
            QTest::keyClick(&Quiz, Qt::Key_Space);
            EXPECT_EQ(ShownWord(Quiz), -1);
        }
        QTest::keyPress(&Quiz, Qt::Key_Escape);
        EXPECT_TRUE(Quiz.isVisible());
        QTest::keyRelease(&Quiz, Qt::Key_Escape);
        EXPECT_FALSE(Quiz.isVisible());
    }
}

TEST_F(TestingWindowTest, QuizNeverWritesToTheDatabase)
{
    AddQuizSounds();
    AddWord(1, 1, true);
    AddWord(2, 2, true, ProgressConversant, StateStuding);
    FreeDataObjects(); // everything on disk before the first look
    const auto Digest = [] {
        QFile File(GetDatabaseFileName());
        EXPECT_TRUE(File.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(File.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray Before = Digest();
    {
        TKLOResourceTestingF Quiz;
        Quiz.SetResourceCategory(kCat);
        Quiz.btnStartClick();
        for (int Round = 0; Round < 3; ++Round) {
            Quiz.btnAnswerIsRightClick();
            Quiz.btnAnswerIsErrorClick();
            Quiz.btnPlayRightAudioClick();
            Quiz.btnNextImageClick();
        }
        Quiz.btnCloseClick();
    }
    FreeDataObjects();
    EXPECT_EQ(Digest(), Before);
    EXPECT_EQ(Lib.Count(QStringLiteral("select count(*) from Resources where ResourceProgressInLearning = 9")), 2);
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Texts().join(QLatin1Char('|')).toStdString();
}
