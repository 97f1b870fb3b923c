// The two start dialogs over a small library, and the launchers that run them
// before the player or the quiz.
#include "LearningLibrary.h"

#include "controls/ImgLabel.h"
#include "data/lists/KLOUIControl.h"
#include "learning/LearningCaller.h"
#include "learning/ResourcePlayerForm.h"
#include "learning/ResourceTestingForm.h"
#include "learning/StartSettingsForms.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

namespace {

// Fixed category identifiers, so the tests can compare what a dialog reports as chosen against a
// known value.
const QString kAnimals = QStringLiteral("{C0000000-0000-0000-0000-00000000000A}");
const QString kFruit = QStringLiteral("{C0000000-0000-0000-0000-00000000000B}");
const QString kColours = QStringLiteral("{C0000000-0000-0000-0000-00000000000C}");

// Prompt texts are compared whole, including the "\n\r\n\r" breaks, so any change to a dialog's
// wording has to be made here too.
const QString kNoSelection = QStringLiteral("请选择一个类别！");
const QString kNothingToLearn = QStringLiteral(
    "您选择的类别下没有可学习的资源！\n\r\n\r请进入“资源管理”，把资源标记为“陌生资源”并设置为“学习”状态后重试。");
// The review mode's refusal, given when the chosen category has no memorised studying word.
const QString kNothingToReview = QStringLiteral(
    "您选择的类别下没有可复习的资源！\n\r\n\r请进入“资源管理”，把资源标记为“熟记资源”并设置为“学习”状态后重试。");
// The quiz's refusal, which turns on the memorised count alone.
const QString kNothingToAsk = QStringLiteral("您选择的类别下没有可参与考一考的“熟记”资源！\n\r\n\r"
                                             "请重新选择类别，或是进入“资源管理”功能把资源标记为“熟记”状态后重试。");

// Each test gets a fresh library with three categories and five words, and a TFakePrompts whose
// Messages collect every prompt as title, text and icon.
class StartDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops before any row is added if the library could not be opened.
        ASSERT_TRUE(Lib.IsValid());
        // 动物: one strange and one memorised word, both studying.
        // 水果: a strange idle word and a memorised studying one.
        // 颜色: one strange studying word, nothing memorised.
        Lib.AddCategory(kAnimals, QStringLiteral("动物"));
        Lib.AddCategory(kFruit, QStringLiteral("水果"));
        Lib.AddCategory(kColours, QStringLiteral("颜色"));
        // Counts the words added so far, so that each word gets its own identifier and name.
        int N = 0;
        const auto Word = [&](const QString& Cat, int Progress, int State) {
            ++N;
            // The number is padded to two digits, so the third word ends in "03" and is named 词3.
            Lib.AddResource(QStringLiteral("{B0000000-0000-0000-0000-0000000000%1}").arg(N, 2, 10, QLatin1Char('0')),
                            Cat, QStringLiteral("词%1").arg(N), QString(), Progress, State);
        };
        // From these five calls the player dialog's rows read 动物 2/1/1, 水果 2/0/1 and 颜色 1/1/0
        // (total, strange studying, memorised studying), and the quiz's memorised column reads 1,
        // 1, 0.
        Word(kAnimals, ProgressStrange, StateStuding);
        Word(kAnimals, ProgressConversant, StateStuding);
        Word(kFruit, ProgressStrange, StateIdle);
        Word(kFruit, ProgressConversant, StateStuding);
        Word(kColours, ProgressStrange, StateStuding);
    }

    // Takes the first Columns texts of a row so that a whole row is compared in one expectation.
    static QStringList Row(const TKLOListItem* Item, int Columns)
    {
        QStringList Texts;
        for (int C = 0; C < Columns; ++C)
            Texts.append(Item->SubItemText(C));
        return Texts;
    }

    // Joins each column's caption with its width, e.g. "类别 140", so that text and width are
    // checked together.
    static QStringList Captions(const TKLOListView* List)
    {
        QStringList Texts;
        for (int C = 0; C < List->ColumnCount(); ++C)
            Texts.append(QStringLiteral("%1 %2")
                             .arg(List->Model()->headerData(C, Qt::Horizontal).toString())
                             .arg(List->ReportView()->columnWidth(C)));
        return Texts;
    }

    TLearningLibrary Lib;
    TFakePrompts Prompts;
};

} // namespace

TEST_F(StartDialogsTest, PlayerDialogListsCategoriesWithStudyingCountsFirstRowChosen)
{
    TKLOResourcePlayerSettingsF Dialog;
    // Equal minimum and maximum sizes pin the dialog at 600 by 400.
    EXPECT_EQ(Dialog.size(), QSize(600, 400));
    EXPECT_EQ(Dialog.minimumSize(), Dialog.maximumSize());
    EXPECT_EQ(Dialog.palette().color(QPalette::Window), QColor(197, 214, 12));
    EXPECT_EQ(Dialog.Image1->pixmap().size(), QSize(600, 400));
    EXPECT_EQ(Dialog.lstvResLab->geometry(), QRect(26, 152, 541, 190));
    EXPECT_EQ(Dialog.CheckBox1->geometry(), QRect(34, 360, 247, 17));
    EXPECT_EQ(Dialog.CheckBox1->text(), QStringLiteral("启用无序播放模式(复习模式建议使用)"));
    // The image labels' geometry and pictures are checked only after this render.
    Dialog.grab();
    EXPECT_EQ(Dialog.ImgLabel1->geometry(), QRect(383, 348, 97, 34));
    EXPECT_EQ(Dialog.ImgLabel2->geometry(), QRect(474, 348, 97, 34));
    EXPECT_EQ(Dialog.ImgLabel1->PictureMouseOut()->Image().size(), QSize(91, 30));
    EXPECT_EQ(Dialog.ImgLabel2->PictureMouseOut()->Image().size(), QSize(91, 30));
    EXPECT_EQ(Dialog.lstvResLab->ViewStyle(), TViewStyle::Report);
    EXPECT_TRUE(Dialog.lstvResLab->ReadOnly());
    EXPECT_EQ(Dialog.lstvResLab->SmallImages()->Image(0).size(), QSize(32, 32));

    // The player dialog has four columns, with both per-mode counts side by side.
    EXPECT_EQ(Captions(Dialog.lstvResLab),
              (QStringList{QStringLiteral("类别 140"), QStringLiteral("资源总数 80"),
                           QStringLiteral("可学习的陌生资源数 140"), QStringLiteral("可复习的熟记资源数 140")}));
    ASSERT_EQ(Dialog.lstvResLab->Count(), 3);
    EXPECT_EQ(Row(Dialog.lstvResLab->Item(0), 4),
              (QStringList{QStringLiteral("动物"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1")}));
    // The idle strange word counts in the total but not as learnable, which gives 0 in the third
    // column.
    EXPECT_EQ(Row(Dialog.lstvResLab->Item(1), 4),
              (QStringList{QStringLiteral("水果"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1")}));
    // On opening, the first row is selected and nothing has been pressed yet, so ClickStart is
    // false and no prompt has appeared.
    EXPECT_EQ(Dialog.lstvResLab->SelectedItems(), QList<TKLOListItem*>{Dialog.lstvResLab->Item(0)});
    EXPECT_FALSE(Dialog.ClickStart());
    EXPECT_TRUE(Prompts.Messages.isEmpty());
}

TEST_F(StartDialogsTest, PlayerDialogRefusesWhatTheModeCannotPlay)
{
    // Each case sets a play mode and a row, presses start, and expects either a start with that
    // row's category or one information prompt.
    const struct {
        const char* What;
        int PlayMode;
        int Row; // -1: nothing selected
        QString Refusal; // empty: starts
        QString Category;
    } Cases[] = {
        {"nothing selected", 0, -1, kNoSelection, {}},
        {"nothing selected in review", 1, -1, kNoSelection, {}},
        {"no strange studying word", 0, 1, kNothingToLearn, {}},
        {"no memorised studying word", 1, 2, kNothingToReview, {}},
        {"learning needs only the strange count", 0, 2, {}, kColours},
        {"review needs only the memorised count", 1, 1, {}, kFruit},
        {"untouched dialog tries the first row", 0, 0, {}, kAnimals},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        // Prompts outlives the loop, so its messages are cleared for each case.
        Prompts.Messages.clear();
        // A new dialog per case, so neither the selection nor the result carries over.
        TKLOResourcePlayerSettingsF Dialog;
        Dialog.SetPlayMode(C.PlayMode);
        // Clearing removes the first-row selection that the dialog makes on opening.
        if (C.Row < 0)
            Dialog.lstvResLab->ClearSelection();
        else
            Dialog.lstvResLab->Item(C.Row)->SetSelected(true);
        Dialog.ImgLabel1Click();
        // E.g. "no strange studying word": row 1 is 水果, whose learnable count is 0, so learning
        // refuses with kNothingToLearn and the result stays Rejected.
        EXPECT_EQ(Dialog.ClickStart(), C.Refusal.isEmpty());
        // On a refusal no category is handed out.
        EXPECT_EQ(Dialog.SelectedCategoryGuid(), C.Category);
        EXPECT_EQ(Dialog.result(), C.Refusal.isEmpty() ? QDialog::Accepted : QDialog::Rejected);
        if (C.Refusal.isEmpty()) {
            EXPECT_TRUE(Prompts.Messages.isEmpty());
            continue;
        }
        // One refusal gives exactly one message.
        ASSERT_EQ(Prompts.Messages.size(), 1);
        EXPECT_EQ(Prompts.Messages[0].Title, QStringLiteral("提示"));
        EXPECT_EQ(Prompts.Messages[0].Text, C.Refusal);
        EXPECT_EQ(Prompts.Messages[0].Icon, TMsgIcon::Information);
    }
}

TEST_F(StartDialogsTest, QuizDialogShowsTotalAndMemorisedCountOnly)
{
    TKLOResourceTestSettingsF Dialog;
    // The quiz dialog has three columns, each of the wider ones 200 pixels.
    EXPECT_EQ(Captions(Dialog.lstvResLab), (QStringList{QStringLiteral("类别 200"), QStringLiteral("资源总数 80"),
                                                        QStringLiteral("可考一考的熟记资源数 200")}));
    ASSERT_EQ(Dialog.lstvResLab->Count(), 3);
    // Memorised words count whatever their state; the strange count is gone.
    const QList<QStringList> Rows = {
        {QStringLiteral("动物"), QStringLiteral("2"), QStringLiteral("1")},
        {QStringLiteral("水果"), QStringLiteral("2"), QStringLiteral("1")},
        {QStringLiteral("颜色"), QStringLiteral("1"), QStringLiteral("0")},
    };
    for (int R = 0; R < 3; ++R)
        EXPECT_EQ(Row(Dialog.lstvResLab->Item(R), 3), Rows[R]);
    // The model itself has three columns, not merely a hidden fourth.
    EXPECT_EQ(Dialog.lstvResLab->Model()->columnCount(), 3);
    EXPECT_EQ(Dialog.lstvResLab->Selected(), Dialog.lstvResLab->Item(0));

    // Selecting 颜色, whose memorised count is 0, makes the start a refusal.
    Dialog.lstvResLab->Item(2)->SetSelected(true);
    Dialog.ImgLabel1Click();
    EXPECT_FALSE(Dialog.ClickStart());
    EXPECT_EQ(Prompts.Texts(), QStringList{kNothingToAsk});
    // Prompts.Texts() keeps every text shown so far, so the no-selection text is appended after
    // the earlier refusal.
    Dialog.lstvResLab->ClearSelection();
    Dialog.ImgLabel1Click();
    EXPECT_EQ(Prompts.Texts(), (QStringList{kNothingToAsk, kNoSelection}));
    // 水果's memorised word is idle yet counts for the quiz, so the start goes through.
    Dialog.lstvResLab->Item(1)->SetSelected(true);
    Dialog.ImgLabel1Click();
    EXPECT_TRUE(Dialog.ClickStart());
    EXPECT_EQ(Dialog.SelectedCategoryGuid(), kFruit);
}

TEST_F(StartDialogsTest, CountThatIsNoNumberEndsInTheErrorReportAndTheDialogStays)
{
    TKLOResourcePlayerSettingsF Player;
    // An empty text and "x" in the counts column cannot be read as a number; either one ends in an
    // error prompt titled with the program's name.
    Player.lstvResLab->Item(0)->SetSubItemText(2, QString());
    Player.ImgLabel1Click();
    TKLOResourceTestSettingsF Quiz;
    Quiz.lstvResLab->Item(0)->SetSubItemText(2, QStringLiteral("x"));
    Quiz.ImgLabel1Click();
    // Both dialogs are checked through their shared base type.
    for (const TKLOStartSettingsForm* Dialog : {static_cast<TKLOStartSettingsForm*>(&Player),
                                                static_cast<TKLOStartSettingsForm*>(&Quiz)}) {
        EXPECT_FALSE(Dialog->ClickStart());
        EXPECT_EQ(Dialog->result(), QDialog::Rejected);
    }
    // One error message per dialog, with no second prompt.
    ASSERT_EQ(Prompts.Messages.size(), 2);
    for (const TPromptRecord& M : Prompts.Messages) {
        EXPECT_EQ(M.Title, QStringLiteral("小石子启蒙学习软件"));
        EXPECT_EQ(M.Icon, TMsgIcon::Error);
    }
}

TEST_F(StartDialogsTest, EmptyLibraryOffersNothingToStart)
{
    // Resources are deleted before categories, and both before the dialog is built, so it reads an
    // empty store.
    Lib.Exec(QStringLiteral("delete from Resources"));
    Lib.Exec(QStringLiteral("delete from ResCategories"));
    TKLOResourcePlayerSettingsF Dialog;
    EXPECT_EQ(Dialog.lstvResLab->Count(), 0);
    EXPECT_EQ(Dialog.lstvResLab->Selected(), nullptr);
    Dialog.ImgLabel1Click();
    // With no rows there is nothing to select, so start gives the no-selection prompt.
    EXPECT_EQ(Prompts.Texts(), QStringList{kNoSelection});
    // After a cancel the dialog still reports no start and a Rejected result.
    Dialog.ImgLabel2Click();
    EXPECT_FALSE(Dialog.ClickStart());
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);
}

TEST_F(StartDialogsTest, PlayerLauncherHandsTheChoiceToThePlayer)
{
    const struct {
        const char* What;
        int Mode;
        bool TickBox;     // the user changes the check box
        bool Start;       // start, else cancel
        QString Caption;
        bool BoxShown;    // the box as the dialog opens
        bool Unordered;   // what the player gets
    } Cases[] = {
        {"learning", 0, false, true, QStringLiteral("开始学习"), false, false},
        {"learning, unordered chosen", 0, true, true, QStringLiteral("开始学习"), false, true},
        {"review", 1, false, true, QStringLiteral("开始复习"), true, true},
        {"review, ordered chosen", 1, true, true, QStringLiteral("开始复习"), true, false},
        {"cancelled", 0, false, false, QStringLiteral("开始学习"), false, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        QStringList Seen;
        Prompts.DialogClasses.clear();
        // Called for each dialog the launcher shows: it records what is seen, presses start or
        // cancel on the settings dialog and returns that dialog's result, while the player is
        // recorded and answered with Rejected.
        Prompts.OnDialog = [&](QDialog& Shown) {
            if (auto* Settings = dynamic_cast<TKLOResourcePlayerSettingsF*>(&Shown)) {
                Seen.append(Settings->windowTitle());
                // The box is recorded before any toggle, so it shows the launcher's default: off
                // for learning, on for review.
                Seen.append(Settings->CheckBox1->isChecked() ? QStringLiteral("box on") : QStringLiteral("box off"));
                if (C.TickBox)
                    Settings->CheckBox1->toggle();
                if (C.Start)
                    Settings->ImgLabel1Click();
                else
                    Settings->ImgLabel2Click();
                return Settings->result();
            }
            if (auto* Player = dynamic_cast<TKLOResourcePlayerF*>(&Shown)) {
                const TKLOResourcePlayingInfo Info = Player->PlayingInfo();
                Seen.append(QStringLiteral("player %1 %2 %3")
                                .arg(Info.Mode)
                                .arg(Info.CategoryGuid == kAnimals ? QStringLiteral("动物") : Info.CategoryGuid)
                                .arg(Info.UnorderPlaying ? QStringLiteral("unordered") : QStringLiteral("ordered")));
            }
            return int(QDialog::Rejected);
        };
        CallResourcePlayer(C.Mode);
        // E.g. "review, ordered chosen": the box opens on, the toggle turns it off, and the player
        // gets mode 1, 动物, ordered.
        QStringList Expected{C.Caption, C.BoxShown ? QStringLiteral("box on") : QStringLiteral("box off")};
        if (C.Start)
            Expected.append(QStringLiteral("player %1 动物 %2")
                                .arg(C.Mode)
                                .arg(C.Unordered ? QStringLiteral("unordered") : QStringLiteral("ordered")));
        EXPECT_EQ(Seen, Expected);
    }

    Prompts.DialogClasses.clear();
    // Modes outside 0 and 1 open no dialog and show no message.
    CallResourcePlayer(-1);
    CallResourcePlayer(3);
    EXPECT_TRUE(Prompts.DialogClasses.isEmpty());
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(StartDialogsTest, QuizLauncherHandsTheCategoryToTheQuiz)
{
    for (const bool Start : {true, false}) {
        SCOPED_TRACE(Start ? "started" : "cancelled");
        QStringList Seen;
        Prompts.OnDialog = [&](QDialog& Shown) {
            if (auto* Settings = dynamic_cast<TKLOResourceTestSettingsF*>(&Shown)) {
                Seen.append(QStringLiteral("settings"));
                // Row 1 is 水果 in both runs; only the button pressed differs.
                Settings->lstvResLab->Item(1)->SetSelected(true);
                if (Start)
                    Settings->ImgLabel1Click();
                else
                    Settings->ImgLabel2Click();
                return Settings->result();
            }
            if (auto* Quiz = dynamic_cast<TKLOResourceTestingF*>(&Shown))
                Seen.append(QStringLiteral("quiz %1 rows").arg(Quiz->TestingRows().RecordCount())
                            + (Quiz->ResourceCategoryGuid() == kFruit ? QStringLiteral(" 水果") : QString()));
            return int(QDialog::Rejected);
        };
        CallResourceTesting();
        EXPECT_EQ(Seen, Start ? (QStringList{QStringLiteral("settings"), QStringLiteral("quiz 0 rows 水果")})
                              : QStringList{QStringLiteral("settings")});
    }
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Texts().join(QLatin1Char('|')).toStdString();
}
