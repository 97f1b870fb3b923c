#pragma once
// The input device dialog: lists "None", "Default" and SDL's capture devices,
// preselects the input's device name and, on OK or a double-click, makes the
// chosen name the input's device name for its next start.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;
class TKLOAudioIn;

class TKLOAudioDeviceDialog : public QDialog
{
    Q_OBJECT
public:
    TKLOAudioDeviceDialog(const QStringList& Devices, const QString& Current,
                          QWidget* Parent = nullptr);

    QListWidget* lstDevices = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    // The selected name; empty when nothing is selected.
    QString ChosenName() const;
};

// The dialog's entries for SDL's capture device names.
QStringList AudioDeviceChoices(const QStringList& Devices);
// The entry to preselect for the current name, or -1.
int AudioDeviceChoiceIndex(const QString& Current, const QStringList& Choices);

// Shows the dialog for the input through the prompts; true when a device was chosen.
bool ExecAudioDeviceDialog(TKLOAudioIn& Input);
