// The input device dialog and which device a chosen name opens.
#include "audio/AudioDeviceDialog.h"
#include "audio/AudioIn.h"
#include "support/FakePrompts.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <SDL.h>

TEST(AudioDeviceChoice, DefaultInAnyCaseAndUnknownNamesOpenTheDefaultDevice)
{
    // The device list is given in SDL's order. The cases map "Default" in any case, "None", an
    // empty name and an unknown name to an empty result, which means the default device. This
    // holds even though a device called "Default" is listed. A listed name opens its device only
    // on an exact, case-sensitive match.
    const QStringList Devices{QStringLiteral("USB 麦克风"), QStringLiteral("Default"),
                              QStringLiteral("Built-in Audio")};
    const struct {
        QString Name;
        QString Opens; // empty: the default device
    } Cases[] = {
        {QStringLiteral("Default"), {}},
        {QStringLiteral("DEFAULT"), {}},
        {QStringLiteral("default"), {}},
        {QStringLiteral("None"), {}},
        {QStringLiteral(""), {}},
        {QStringLiteral("Gone Mic"), {}},
        {QStringLiteral("built-in audio"), {}}, // names match exactly
        {QStringLiteral("USB 麦克风"), QStringLiteral("USB 麦克风")},
        {QStringLiteral("Built-in Audio"), QStringLiteral("Built-in Audio")},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name.toStdString());
        EXPECT_EQ(CaptureDeviceToOpen(C.Name, Devices), C.Opens);
    }
}

TEST(AudioDeviceChoice, ListStartsWithNoneAndDefaultAndPreselectsTheCurrentName)
{
    // The two fixed entries come first, so the index of a listed device is offset by two.
    // "dEfAuLt" still finds Default, and a name not in the list gives -1.
    const QStringList Choices = AudioDeviceChoices({QStringLiteral("Mic A"), QStringLiteral("Mic B")});
    EXPECT_EQ(Choices, (QStringList{QStringLiteral("None"), QStringLiteral("Default"),
                                    QStringLiteral("Mic A"), QStringLiteral("Mic B")}));
    EXPECT_EQ(AudioDeviceChoiceIndex(QStringLiteral("Mic B"), Choices), 3);
    EXPECT_EQ(AudioDeviceChoiceIndex(QStringLiteral("None"), Choices), 0);
    EXPECT_EQ(AudioDeviceChoiceIndex(QStringLiteral("dEfAuLt"), Choices), 1);
    EXPECT_EQ(AudioDeviceChoiceIndex(QStringLiteral("Mic C"), Choices), -1);
}

// On the disk driver SDL lists one capture device. OK and a double-click
// choose; Cancel keeps the name; the chosen device records at the next start.
TEST(AudioDeviceDialog, ListsSDLDevicesAndChoosesOnOkOrDoubleClick)
{
    // Audio must be down before the driver variable is set, because SDL reads it when audio
    // starts.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    qputenv("SDL_AUDIODRIVER", "disk");
    const QString Device = QStringLiteral("System audio capture device");
    enum class TAct { Ok, DoubleClick, Cancel };
    for (TAct Act : {TAct::Ok, TAct::DoubleClick, TAct::Cancel}) {
        SCOPED_TRACE(int(Act));
        TFakePrompts Fake;
        TKLOAudioIn Input;
        // The fake hands over the dialog that ExecAudioDeviceDialog opens. The checks inside run
        // on each pass, and the dialog's result is returned.
        Fake.OnDialog = [&](QDialog& D) {
            auto& Dialog = dynamic_cast<TKLOAudioDeviceDialog&>(D);
            QStringList Items;
            for (int I = 0; I < Dialog.lstDevices->count(); ++I)
                Items.append(Dialog.lstDevices->item(I)->text());
            EXPECT_EQ(Items, (QStringList{QStringLiteral("None"), QStringLiteral("Default"), Device}));
            // The input has not been given a name, so the dialog preselects Default, and Cancel
            // leaves that name.
            EXPECT_EQ(Dialog.ChosenName(), QStringLiteral("Default"));
            // Row 2 is the single SDL device, after None and Default.
            Dialog.lstDevices->setCurrentRow(2);
            switch (Act) {
            case TAct::Ok:
                Dialog.btnOk->click();
                break;
            case TAct::DoubleClick: {
                // The dialog is shown so that the item has a visible rect and the viewport
                // receives mouse events.
                Dialog.show();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
                const QRect Item = Dialog.lstDevices->visualItemRect(Dialog.lstDevices->item(2));
                // What a window system sends for a double-click.
                QWidget* View = Dialog.lstDevices->viewport();
                // The item rect is in viewport coordinates, so the press, double-click and release
                // go to the viewport in that order.
                QTest::mouseClick(View, Qt::LeftButton, {}, Item.center());
                QTest::mouseDClick(View, Qt::LeftButton, {}, Item.center());
                QTest::mouseRelease(View, Qt::LeftButton, {}, Item.center());
                break;
            }
            case TAct::Cancel:
                Dialog.btnCancel->click();
                break;
            }
            return Dialog.result();
        };
        // Returns true for OK and double-click, and false for Cancel.
        EXPECT_EQ(ExecAudioDeviceDialog(Input), Act != TAct::Cancel);
        EXPECT_EQ(Fake.DialogClasses, QStringList{QStringLiteral("TKLOAudioDeviceDialog")});
        EXPECT_EQ(Input.DeviceName(), Act == TAct::Cancel ? QStringLiteral("Default") : Device);
    }
    // The dialog must leave audio shut down. The driver variable is then cleared so later tests
    // start from the default driver.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    qunsetenv("SDL_AUDIODRIVER");
}
