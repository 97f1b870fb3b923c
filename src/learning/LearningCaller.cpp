/*
 * Shows a settings dialog, copies out whether Start was clicked and which category was chosen,
 * lets the dialog close, and only then opens the player or the quiz modally with those values.
 */
#include "LearningCaller.h"

#include "learning/ResourcePlayerForm.h"
#include "learning/ResourceTestingForm.h"
#include "learning/StartSettingsForms.h"
#include "platform/Prompts.h"

#include <QCheckBox>

void CallResourcePlayer(int Mode)
{
    if (Mode < 0 || Mode > 2)
        return;
    bool ClickStart = false;
    TKLOResourcePlayingInfo PlayingInfo;
    {
        TKLOResourcePlayerSettingsF Settings;
        Settings.SetPlayMode(Mode);
        // Any mode but 0, including 2, gets the review title and starts with the box checked; the
        // user may change the box before it is read back.
        Settings.setWindowTitle(Mode == 0 ? QStringLiteral("开始学习") : QStringLiteral("开始复习"));
        Settings.CheckBox1->setChecked(Mode != 0);
        Prompts().ExecDialog(Settings);
        ClickStart = Settings.ClickStart();
        PlayingInfo = {Mode, Settings.SelectedCategoryGuid(), Settings.CheckBox1->isChecked()};
    }
    if (!ClickStart)
        return;
    TKLOResourcePlayerF Player;
    Player.SetPlayingInfo(PlayingInfo);
    Prompts().ExecDialog(Player);
}

void CallResourceTesting()
{
    bool ClickStart = false;
    QString CategoryGuid;
    {
        TKLOResourceTestSettingsF Settings;
        Prompts().ExecDialog(Settings);
        ClickStart = Settings.ClickStart();
        CategoryGuid = Settings.SelectedCategoryGuid();
    }
    if (!ClickStart)
        return;
    TKLOResourceTestingF Testing;
    Testing.SetResourceCategory(CategoryGuid);
    Prompts().ExecDialog(Testing);
}
