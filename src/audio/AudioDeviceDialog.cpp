/*
 * Shows a fixed-size list of capture choices, with "None" and the default name ahead of SDL's
 * device names, and applies the one picked to an audio input. ExecAudioDeviceDialog builds the
 * dialog from SDL's names and the input's current name, then runs it through the prompts. When the
 * dialog is accepted with a selected entry, that entry's text, "None" included, becomes the
 * input's device name. In every other case the name is left as it was.
 */
#include "AudioDeviceDialog.h"

#include "AudioIn.h"
#include "SDLAudio.h"
#include "platform/Prompts.h"
#include "platform/WindowLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kNone = QStringLiteral("None");

} // namespace

QStringList AudioDeviceChoices(const QStringList& Devices)
{
    return QStringList{kNone, kDefaultCaptureDevice} + Devices;
}

int AudioDeviceChoiceIndex(const QString& Current, const QStringList& Choices)
{
    // An exact match wins. Otherwise any letter case of the default name, such as "default",
    // selects the "Default" entry at index 1. A name that SDL no longer lists gives -1, and
    // nothing is preselected.
    const int Exact = int(Choices.indexOf(Current));
    if (Exact >= 0)
        return Exact;
    if (IsDefaultCaptureDevice(Current))
        return int(Choices.indexOf(kDefaultCaptureDevice));
    return -1;
}

TKLOAudioDeviceDialog::TKLOAudioDeviceDialog(const QStringList& Devices, const QString& Current,
                                             QWidget* Parent)
    : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("选择录音设备"));
    ApplyDialogLook(this);

    auto* Caption = new QLabel(QStringLiteral("录音设备："), this);
    lstDevices = new QListWidget(this);
    const QStringList Choices = AudioDeviceChoices(Devices);
    lstDevices->addItems(Choices);
    const int Index = AudioDeviceChoiceIndex(Current, Choices);
    // With -1 no row is made current, so ChosenName stays empty until the user picks one.
    if (Index >= 0)
        lstDevices->setCurrentRow(Index);
    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnOk->setDefault(true);
    for (QPushButton* B : {btnOk, btnCancel})
        B->setFixedSize(75, 25);

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(btnOk);
    Buttons->addWidget(btnCancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(12, 12, 12, 12);
    Layout->addWidget(Caption);
    Layout->addWidget(lstDevices);
    Layout->addLayout(Buttons);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click accepts the dialog just as OK does.
    connect(lstDevices, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    setFixedSize(360, 260);
    CentreOnScreen(this);
}

QString TKLOAudioDeviceDialog::ChosenName() const
{
    const QListWidgetItem* Item = lstDevices->currentItem();
    // A current item can exist without being selected, so both are required before its text counts
    // as the choice.
    return Item && Item->isSelected() ? Item->text() : QString();
}

bool ExecAudioDeviceDialog(TKLOAudioIn& Input)
{
    TKLOAudioDeviceDialog Dialog(SDLCaptureDeviceNames(), Input.DeviceName());
    if (Prompts().ExecDialog(Dialog) != QDialog::Accepted)
        return false;
    const QString Name = Dialog.ChosenName();
    // An accepted dialog with nothing selected changes nothing and reports that no device was
    // chosen.
    if (Name.isEmpty())
        return false;
    Input.SetDeviceName(Name);
    return true;
}
