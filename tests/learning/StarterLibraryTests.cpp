// A new library's starter words can be learnt, reviewed and asked at once:
// every start dialog takes its category, and the player shows its pictures.
#include "LearningLibrary.h"

#include "controls/KLOImage.h"
#include "learning/ResourcePlayerForm.h"
#include "learning/StartSettingsForms.h"

#include <gtest/gtest.h>

namespace {

// Takes the first Columns texts of a row so that a whole row is compared in one expectation.
QStringList Row(const TKLOListItem* Item, int Columns)
{
    QStringList Texts;
    for (int C = 0; C < Columns; ++C)
        Texts.append(Item->SubItemText(C));
    return Texts;
}

TEST(StarterLibrary, EveryStartDialogTakesItsCategoryAtOnce)
{
    // The starter library has two categories: 水果 with eight strange words and 动物 with eight
    // memorised ones.
    TLearningLibrary Lib(TTempLibrary::WithStarter);
    ASSERT_TRUE(Lib.IsValid());
    TFakePrompts Prompts;
    const struct {
        const char* What;
        int Mode; // 0 learning, 1 review, 2 the quiz
        int Row;
    } Cases[] = {{"learning the fruits", 0, 0}, {"reviewing the animals", 1, 1}, {"asking about the animals", 2, 1}};
    QString Fruits;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        // Held through the shared base type, so selection and start run the same way for the quiz
        // and the player dialogs.
        std::unique_ptr<TKLOStartSettingsForm> Dialog;
        if (C.Mode == 2) {
            Dialog = std::make_unique<TKLOResourceTestSettingsF>();
            ASSERT_EQ(Dialog->lstvResLab->Count(), 2);
            EXPECT_EQ(Row(Dialog->lstvResLab->Item(1), 3),
                      (QStringList{QStringLiteral("动物"), QStringLiteral("8"), QStringLiteral("8")}));
        } else {
            auto Player = std::make_unique<TKLOResourcePlayerSettingsF>();
            // The mode is set before the row is chosen, so the start is checked against the count
            // for that mode.
            Player->SetPlayMode(C.Mode);
            ASSERT_EQ(Player->lstvResLab->Count(), 2);
            EXPECT_EQ(Row(Player->lstvResLab->Item(0), 4),
                      (QStringList{QStringLiteral("水果"), QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("0")}));
            EXPECT_EQ(Row(Player->lstvResLab->Item(1), 4),
                      (QStringList{QStringLiteral("动物"), QStringLiteral("8"), QStringLiteral("0"), QStringLiteral("8")}));
            Dialog = std::move(Player);
        }
        Dialog->lstvResLab->Item(C.Row)->SetSelected(true);
        Dialog->ImgLabel1Click();
        EXPECT_TRUE(Dialog->ClickStart()) << Prompts.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(Prompts.Messages.isEmpty());
        // The learning case keeps 水果's identifier for the player below.
        if (C.Mode == 0)
            Fruits = Dialog->SelectedCategoryGuid();
    }

    // The player goes through every fruit picture, each a real drawing and
    // never the default picture in its place.
    TKLOResourcePlayerF Player;
    // Learning mode, 水果's identifier, and the unordered flag off.
    Player.SetPlayingInfo({0, Fruits, false});
    const int Pictures = Player.PlayingRows().RecordCount();
    // The player's rows must equal the pictures joined to 水果's resources, so no picture is left
    // out.
    EXPECT_EQ(Pictures, Lib.Count(QStringLiteral("select count(*) from ResImages I, Resources R where "
                                                 "I.ResourceID = R.ResourceGUID and R.CategoryGUID = ?"),
                                  {Fruits}));
    EXPECT_GE(Pictures, 8);
    // Starts playing; each Timer1Timer call afterwards moves on by one picture.
    Player.btnPlayOrPauseClick();
    for (int I = 0; I < Pictures; ++I) {
        SCOPED_TRACE(I);
        const QImage Shown = Player.Image1->Picture();
        EXPECT_GE(std::min(Shown.width(), Shown.height()), 400) << "a starter drawing, not the default picture";
        Player.Timer1Timer();
    }
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Texts().join(QLatin1Char('|')).toStdString();
}

} // namespace
