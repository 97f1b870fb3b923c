/*
 * Runs the recorder dialog. The input object feeds both the wave writer, which writes the
 * temporary take, and the converter behind the scope. Four flags (counting down, recording,
 * recorded, playing) are turned into button states by RecorderButtonStates through UpdateButtons.
 * A take starts after a three-second countdown, stops into the temporary file, can be played back
 * through the media player polled by Timer1, and is copied to FStorageFileName on save. The
 * destructor and done both go through EndEverything, and done also tries to delete the temporary
 * file.
 */
#include "AudioRecording.h"

#include "AudioFormatSettings.h"
#include "VoiceFiles.h"
#include "VoiceLook.h"
#include "audio/AudioDeviceDialog.h"
#include "audio/MediaPlayer.h"
#include "audio/Scope.h"
#include "data/KLODirs.h"
#include "platform/ErrorGuard.h"
#include "platform/InputBlock.h"
#include "platform/Prompts.h"
#include "platform/WindowLook.h"

#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int kBorder = 8;
// The client area sits inside an 8-pixel border on each side, so the fixed window is 591 x 339.
constexpr QSize kClientSize(575, 323);
constexpr int kScopeHeight = 216;
constexpr int kStripHeight = 39;

// 80 x 60 with the picture above the caption.
QToolButton* MakeBigButton(const QString& Caption, const QString& Icon, int X, QWidget* Parent)
{
    auto* Button = new QToolButton(Parent);
    Button->setText(Caption);
    Button->setIcon(QIcon(Icon));
    Button->setIconSize(QSize(32, 32));
    Button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Button->setGeometry(X, 6, 80, 60);
    Button->setFocusPolicy(Qt::StrongFocus);
    return Button;
}

} // namespace

QString CountdownText(int Seconds)
{
    return QStringLiteral("请作好录音准备，于 %1 秒后开始...").arg(Seconds);
}

TRecorderButtons RecorderButtonStates(bool CountingDown, bool IsRecording, bool IsRecorded, bool IsPlaying)
{
    // Start is off while a countdown or a capture runs, Stop is on only while capturing, Listen
    // needs a take and no playback, and Save needs only a take; for example, recorded and playing
    // gives start on, stop off, listen off, save on.
    return {!IsRecording && !CountingDown, IsRecording, IsRecorded && !IsPlaying, IsRecorded};
}

TAudioRecordingF::TAudioRecordingF(QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("录音"));
    ApplyDialogLook(this);
    setFixedSize(kClientSize.width() + 2 * kBorder, kClientSize.height() + 2 * kBorder);

    auto* Client = new QWidget(this);
    Client->setGeometry(QRect(QPoint(kBorder, kBorder), kClientSize));
    SLScope1 = new TKLOScope(Client);
    SLScope1->setGeometry(0, 0, kClientSize.width(), kScopeHeight);
    Label1 = MakeHintStrip(kRecorderReadyText, Client);
    Label1->setGeometry(0, kScopeHeight, kClientSize.width(), kStripHeight);
    auto* Bar = new QWidget(Client);
    Bar->setGeometry(0, kScopeHeight + kStripHeight, kClientSize.width(),
                     kClientSize.height() - kScopeHeight - kStripHeight);

    btnDeviceSelect = new QPushButton(QStringLiteral("选择设备"), Bar);
    btnDeviceSelect->setGeometry(4, 6, 80, 25);
    btnSetFormat = new QPushButton(QStringLiteral("音频格式"), Bar);
    btnSetFormat->setGeometry(4, 41, 80, 25);
    btnStartRec = MakeBigButton(QStringLiteral("开始录音"), QStringLiteral(":/icons/StartRecording.png"), 111, Bar);
    btnStopRec = MakeBigButton(QStringLiteral("停止录音"), QStringLiteral(":/icons/StopRecording.png"), 191, Bar);
    btnPlayback = MakeBigButton(QStringLiteral("试    听"), QStringLiteral(":/icons/Listen.png"), 304, Bar);
    btnSave = MakeBigButton(QStringLiteral("保    存"), QStringLiteral(":/icons/SaveRecording.png"), 384, Bar);
    btnClose = MakeBigButton(QStringLiteral("退    出"), QStringLiteral(":/icons/CloseRecorder.png"), 495, Bar);

    MediaPlayer1 = new TMediaPlayer(this);
    Timer1 = new QTimer(this);
    // Polls playback ten times a second; Timer1Timer ends it.
    Timer1->setInterval(100);

    connect(btnStartRec, &QToolButton::clicked, this, Guarded([this] { btnStartRecClick(); }));
    connect(btnStopRec, &QToolButton::clicked, this, Guarded([this] { btnStopRecClick(); }));
    connect(btnPlayback, &QToolButton::clicked, this, Guarded([this] { btnPlaybackClick(); }));
    connect(btnSave, &QToolButton::clicked, this, Guarded([this] { btnSaveClick(); }));
    connect(btnClose, &QToolButton::clicked, this, Guarded([this] { btnCloseClick(); }));
    connect(btnSetFormat, &QPushButton::clicked, this, Guarded([this] { btnSetFormatClick(); }));
    connect(btnDeviceSelect, &QPushButton::clicked, this, Guarded([this] { btnDeviceSelectClick(); }));
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));

    // The writer and the window share one temporary path, and both sinks are attached before any
    // start, so a capture feeds the file and the scope together.
    ALWaveLogger1.SetFileName(FTempRecordingWavFileName = GetRecordedVoiceFileName());
    ALAudioIn1.AddSink(ALWaveLogger1);
    ALAudioIn1.AddSink(ALAudioToReal1);
    SLScope1->SetSource(&ALAudioToReal1);
    // A take left behind by an earlier run goes; a failure does not matter.
    QFile::remove(FTempRecordingWavFileName);

    UpdateButtons();
    btnStartRec->setFocus();
    CentreOnScreen(this);
}

TAudioRecordingF::~TAudioRecordingF()
{
    // Destroyed without closing: the take is complete on the disk, and the
    // next recorder removes it.
    EndEverything();
    // The converter member is destroyed before QWidget's destructor deletes the scope child, so
    // the scope must stop pointing at it here.
    SLScope1->SetSource(nullptr);
}

void TAudioRecordingF::EndEverything() noexcept
{
    // Stop may throw; because the function is noexcept, any error is swallowed here instead of
    // ending the program.
    try {
        ALAudioIn1.Stop();
    } catch (...) {
        // the window is going; its take goes with it
    }
    FIsRecording = false;
    Timer1->stop();
    MediaPlayer1->Close();
    FIsPlaying = false;
}

void TAudioRecordingF::done(int Result)
{
    EndEverything();
    // EndEverything runs first, so capture and playback have ended before the file is removed.
    QFile::remove(FTempRecordingWavFileName); // a failure does not matter
    QDialog::done(Result);
}

void TAudioRecordingF::UpdateButtons()
{
    const TRecorderButtons B = RecorderButtonStates(FCountingDown, FIsRecording, FIsRecorded, FIsPlaying);
    btnStartRec->setEnabled(B.Start);
    btnStopRec->setEnabled(B.Stop);
    btnPlayback->setEnabled(B.Playback);
    btnSave->setEnabled(B.Save);
}

void TAudioRecordingF::ShowLabel(const QString& Text)
{
    Label1->setText(Text);
    Label1->repaint();
}

void TAudioRecordingF::btnStartRecClick()
{
    if (FIsRecording)
        return;
    FCountingDown = true;
    UpdateButtons();
    // The format is copied into the input just before each start, so a format chosen in the dialog
    // applies from the next take.
    ALAudioIn1.SetBits(FAudioFormatInfo.Bits);
    ALAudioIn1.SetBufferSize(FAudioFormatInfo.BufferSize);
    ALAudioIn1.SetChannels(FAudioFormatInfo.Channels);
    ALAudioIn1.SetSampleRate(FAudioFormatInfo.SampleRate);
    try {
        {
            // The window takes nothing in while it counts down.
            const TUserInputBlock Block(this);
            // The guard clears FCountingDown when the block ends, even if Wait throws, so the
            // buttons cannot stay locked by the countdown.
            const auto Done = qScopeGuard([this] { FCountingDown = false; });
            for (int Seconds = 3; Seconds >= 1; --Seconds) {
                ShowLabel(CountdownText(Seconds));
                // Each step waits one second, so the label counts 3, 2, 1 over three seconds
                // before capture begins.
                Prompts().Wait(1000);
            }
        }
        ShowLabel(kRecorderSpeakText);
        // FIsRecording is set only after Start returns; if Start throws, the catch restores the
        // ready label and the buttons and reports the failure.
        ALAudioIn1.Start();
        FIsRecording = true;
    } catch (...) {
        FIsRecording = false;
        ShowLabel(kRecorderReadyText);
        UpdateButtons();
        ShowPrompt(kRecordFailedMessage, TMsgIcon::Warning);
        return;
    }
    UpdateButtons();
}

void TAudioRecordingF::btnStopRecClick()
{
    if (!FIsRecording)
        return;
    try {
        ALAudioIn1.Stop();
        FIsRecording = false;
        // The writer creates the file at the start, so even a take without a
        // single sample is a complete wave file here.
        FIsRecorded = QFile::exists(FTempRecordingWavFileName);
        ShowLabel(kRecorderDoneText);
    } catch (...) {
        FIsRecording = false;
        ShowLabel(kRecorderStopFailedText);
    }
    UpdateButtons();
    // A stop that throws leaves FIsRecorded as it was, so the warning appears only when no take
    // has ever been recorded.
    if (!FIsRecorded)
        ShowPrompt(kNoTakeMessage, TMsgIcon::Warning);
}

void TAudioRecordingF::btnPlaybackClick()
{
    if (!QFile::exists(FTempRecordingWavFileName))
        return;
    MediaPlayer1->SetFileName(FTempRecordingWavFileName);
    FIsPlaying = true;
    UpdateButtons();
    MediaPlayer1->Open();
    MediaPlayer1->Play();
    Timer1->start();
}

void TAudioRecordingF::Timer1Timer()
{
    // Playback counts as running while the player is ready and its position is short of the
    // length; the tick that finds it finished also closes the player.
    FIsPlaying = MediaPlayer1->Mode() != TMPModes::mpNotReady
                 && MediaPlayer1->Position() < MediaPlayer1->Length();
    if (!FIsPlaying)
        Timer1->stop();
    UpdateButtons();
    if (!FIsPlaying)
        MediaPlayer1->Close();
}

void TAudioRecordingF::btnSaveClick()
{
    if (!QFile::exists(FTempRecordingWavFileName))
        return;
    // An empty storage name is refused before any copy, so the caller must call SetStorageFileName
    // before showing the dialog.
    if (FStorageFileName.isEmpty()) {
        ShowPrompt(kNoStorageMessage, TMsgIcon::Warning);
        return;
    }
    QString Why;
    // The existence check after ReplaceWithCopy confirms the target is really there before success
    // is reported; Why is not shown.
    if (ReplaceWithCopy(FTempRecordingWavFileName, FStorageFileName, Why) && QFile::exists(FStorageFileName))
        ShowPrompt(kSavedMessage, TMsgIcon::Information);
    else
        ShowPrompt(kSaveFailedMessage, TMsgIcon::Warning);
}

void TAudioRecordingF::btnSetFormatClick()
{
    TAudioFormatSettingsF Dialog(this);
    Dialog.SetAudioFormatInfo(FAudioFormatInfo);
    Prompts().ExecDialog(Dialog);
    // The recorder's format changes only when the dialog was closed by a successful OK.
    if (Dialog.ClickOk())
        FAudioFormatInfo = Dialog.AudioFormatInfo();
}

void TAudioRecordingF::btnDeviceSelectClick()
{
    ExecAudioDeviceDialog(ALAudioIn1);
}

void TAudioRecordingF::btnCloseClick()
{
    reject();
}
