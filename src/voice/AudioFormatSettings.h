#pragma once
// The format dialog: channels, bits, sample rate and buffer size of the next
// recording. How a format shows in the controls and is read back from them
// are plain functions.

#include "KLOAudioFormatInfo.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The entries of the three lists.
QStringList ChannelEntries();
QStringList BitsEntries();
QStringList SampleRateEntries();

// What the four controls hold: list entries (-1 for none) and the edit's text.
struct TAudioFormatControls
{
    int ChannelsIndex = -1;
    int BitsIndex = -1;
    int SampleRateIndex = -1;
    QString BufferSizeText;

    friend bool operator==(const TAudioFormatControls&, const TAudioFormatControls&) = default;
};

TAudioFormatControls AudioFormatControls(const TKLOAudioFormatInfo& Info);
// Throws TKLOError naming the field when the sample rate or the buffer size is
// no valid whole number.
TKLOAudioFormatInfo AudioFormatFromControls(const TAudioFormatControls& Controls);

class TAudioFormatSettingsF : public QDialog
{
    Q_OBJECT
public:
    explicit TAudioFormatSettingsF(QWidget* Parent = nullptr);

    // Shows a format; after OK, holds the format read from the controls.
    void SetAudioFormatInfo(const TKLOAudioFormatInfo& Info);
    TKLOAudioFormatInfo AudioFormatInfo() const { return FKLOAudioFormatInfo; }
    // Set when OK read the controls successfully.
    bool ClickOk() const { return FClickOk; }

    QLabel* Image1 = nullptr;
    QLabel* lblHint = nullptr;
    QComboBox* cbChannels = nullptr;
    QComboBox* cbBits = nullptr;
    QComboBox* cbSampleRate = nullptr;
    QLineEdit* edtBufferSize = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnOkClick();
    void btnCancelClick();

private:
    void ShowFormat();
    TAudioFormatControls Controls() const;

    TKLOAudioFormatInfo FKLOAudioFormatInfo;
    bool FClickOk = false;
};
