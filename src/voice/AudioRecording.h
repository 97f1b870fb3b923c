#pragma once
// The recorder: records one voice from an input device into a temporary wave
// file beside the program while the scope shows the signal, plays the take
// back and saves it where its caller asks (StorageFileName). The caller shows
// it modally and afterwards looks whether that file exists.

#include "KLOAudioFormatInfo.h"
#include "audio/AudioIn.h"
#include "audio/AudioToReal.h"
#include "audio/WaveLogger.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class TKLOScope;
class TMediaPlayer;

inline const QString kRecorderReadyText = QStringLiteral("点击“开始”按钮进行录制。");
inline const QString kRecorderSpeakText = QStringLiteral("请对着麦克说话...");
inline const QString kRecorderDoneText = QStringLiteral("录音完成，点击“播放”按钮可以播放您录的语音。");
inline const QString kRecorderStopFailedText = QStringLiteral("录音失败，请重试。");
inline const QString kRecordFailedMessage = QStringLiteral("录音失败，请重试！");
inline const QString kNoTakeMessage = QStringLiteral("保存录音失败，请重试！");
inline const QString kNoStorageMessage = QStringLiteral("未指定要保存的文件名！");
inline const QString kSavedMessage = QStringLiteral("保存成功！");
inline const QString kSaveFailedMessage = QStringLiteral("保存到指定的文件时失败，请重试！");

// "请作好录音准备，于 3 秒后开始..." and so on.
QString CountdownText(int Seconds);

// Which of start, stop, listen and save can be used.
struct TRecorderButtons
{
    bool Start = false;
    bool Stop = false;
    bool Playback = false;
    bool Save = false;

    friend bool operator==(const TRecorderButtons&, const TRecorderButtons&) = default;
};
TRecorderButtons RecorderButtonStates(bool CountingDown, bool IsRecording, bool IsRecorded, bool IsPlaying);

class TAudioRecordingF : public QDialog
{
    Q_OBJECT
public:
    explicit TAudioRecordingF(QWidget* Parent = nullptr);
    ~TAudioRecordingF() override; // a running capture ends with its file complete

    QString StorageFileName() const { return FStorageFileName; }
    void SetStorageFileName(const QString& FileName) { FStorageFileName = FileName; }

    bool IsRecording() const { return FIsRecording; }
    bool IsRecorded() const { return FIsRecorded; }
    bool IsPlaying() const { return FIsPlaying; }
    TKLOAudioFormatInfo AudioFormatInfo() const { return FAudioFormatInfo; }
    QString TempRecordingWavFileName() const { return FTempRecordingWavFileName; }

    TKLOScope* SLScope1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btnDeviceSelect = nullptr;
    QPushButton* btnSetFormat = nullptr;
    QToolButton* btnStartRec = nullptr;
    QToolButton* btnStopRec = nullptr;
    QToolButton* btnPlayback = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnClose = nullptr;
    TMediaPlayer* MediaPlayer1 = nullptr;
    QTimer* Timer1 = nullptr;

    // The capture chain: the input feeds the writer (to the temporary file)
    // and the converter, which feeds the scope.
    TKLOAudioIn ALAudioIn1;
    TKLOAudioToReal ALAudioToReal1;
    TKLOWaveLogger ALWaveLogger1;

    void btnStartRecClick();
    void btnStopRecClick();
    void btnPlaybackClick();
    void btnSaveClick();
    void btnSetFormatClick();
    void btnDeviceSelectClick();
    void btnCloseClick();
    void Timer1Timer();
    void UpdateButtons();

    // Every way of closing comes here: whatever runs (capture, listening)
    // ends and the temporary file goes.
    void done(int Result) override;

private:
    void ShowLabel(const QString& Text);
    void EndEverything() noexcept;

    bool FCountingDown = false;
    bool FIsRecording = false;
    bool FIsRecorded = false;
    bool FIsPlaying = false;
    TKLOAudioFormatInfo FAudioFormatInfo;
    QString FTempRecordingWavFileName;
    QString FStorageFileName;
};
