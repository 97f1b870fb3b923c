// The recorder on SDL's disk driver: the countdown, recording a known input,
// listening, saving, the format and device dialogs, failures, and every way
// a capture can end. Its state after each step is read off its buttons.
#include "DiskAudio.h"
#include "KLOArtwork.h"
#include "audio/AudioDeviceDialog.h"
#include "audio/MediaPlayer.h"
#include "audio/Scope.h"
#include "audio/WaveFileCheck.h"
#include "data/KLODirs.h"
#include "support/FakePrompts.h"
#include "voice/AudioFormatSettings.h"
#include "voice/AudioRecording.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>

void PrintTo(const TRecorderButtons& B, std::ostream* Out)
{
    *Out << "start " << B.Start << ", stop " << B.Stop << ", listen " << B.Playback << ", save " << B.Save;
}

namespace {

// The states of the recorder by what its buttons offer.
constexpr TRecorderButtons kFresh{true, false, false, false};
constexpr TRecorderButtons kCountingDown{false, false, false, false};
constexpr TRecorderButtons kRecording{false, true, false, false};
constexpr TRecorderButtons kRecordingAfterTake{false, true, true, true};
constexpr TRecorderButtons kTakeReady{true, false, true, true};
constexpr TRecorderButtons kListening{true, false, false, true};

TRecorderButtons Offered(const TAudioRecordingF& R)
{
    return {R.btnStartRec->isEnabled(), R.btnStopRec->isEnabled(), R.btnPlayback->isEnabled(),
            R.btnSave->isEnabled()};
}

class Recorder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitArtworkResources();
        ASSERT_TRUE(Dir.isValid());
        SetAppDirOverride(Dir.path());
        WriteDiskInput(Input);
    }
    void TearDown() override
    {
        SetAppDirOverride(QString());
        qunsetenv("SDL_DISKAUDIODELAY");
    }

    QString TempFile() const { return GetRecordedVoiceFileName(); }

    // Lets the event loop run until the take holds Frames frames.
    static bool WaitForFrames(const TAudioRecordingF& R, long long Frames)
    {
        return QTest::qWaitFor([&] { return R.ALWaveLogger1.FramesWritten() >= Frames; }, 5000);
    }

    // Start, a little audio, stop: a take of the known input.
    void RecordTake(TAudioRecordingF& R, long long Frames = 2048)
    {
        R.btnStartRec->click();
        ASSERT_TRUE(R.IsRecording());
        ASSERT_TRUE(WaitForFrames(R, Frames));
        R.btnStopRec->click();
        ASSERT_TRUE(R.IsRecorded());
    }

    static QByteArray FileBytes(const QString& Name)
    {
        QFile File(Name);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }

    QTemporaryDir Dir;
    TFakePrompts Fake;
    // Two seconds of 16-bit stereo at 11025 Hz, the default format.
    const QByteArray Input = KnownBytes(11025 * 4 * 2, 11);
};

} // namespace

TEST_F(Recorder, OpensFreshWithItsLayoutAndRemovesAnEarlierTake)
{
    {
        QFile Old(TempFile());
        ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
        Old.write("left behind");
    }
    TAudioRecordingF R;
    EXPECT_FALSE(QFile::exists(TempFile()));
    EXPECT_EQ(R.TempRecordingWavFileName(), TempFile());
    EXPECT_EQ(R.ALWaveLogger1.FileName(), TempFile());
    EXPECT_EQ(R.StorageFileName(), QString());
    EXPECT_EQ(R.AudioFormatInfo(), TKLOAudioFormatInfo());
    EXPECT_EQ(R.ALAudioIn1.DeviceName(), QStringLiteral("Default"));

    EXPECT_EQ(R.windowTitle(), QStringLiteral("录音"));
    EXPECT_EQ(R.size(), QSize(575 + 16, 323 + 16)); // the client area inside an 8-pixel border
    EXPECT_EQ(R.minimumSize(), R.maximumSize());
    EXPECT_EQ(R.palette().color(QPalette::Window), QColor(197, 214, 12));
    EXPECT_EQ(R.font().pixelSize(), 12);
    const auto InClient = [&](const QWidget* W) {
        return QRect(W->mapTo(&R, QPoint(0, 0)) - QPoint(8, 8), W->size());
    };
    EXPECT_EQ(InClient(R.SLScope1), QRect(0, 0, 575, 216));
    EXPECT_EQ(InClient(R.Label1), QRect(0, 216, 575, 39));
    EXPECT_EQ(R.Label1->text(), QStringLiteral("点击“开始”按钮进行录制。"));
    EXPECT_EQ(R.Label1->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_EQ(R.Label1->font().pixelSize(), 20);

    const int Bar = 216 + 39;
    const struct {
        QAbstractButton* Button;
        QString Caption;
        QRect Place;
    } Buttons[] = {
        {R.btnDeviceSelect, QStringLiteral("选择设备"), {4, Bar + 6, 80, 25}},
        {R.btnSetFormat, QStringLiteral("音频格式"), {4, Bar + 41, 80, 25}},
        {R.btnStartRec, QStringLiteral("开始录音"), {111, Bar + 6, 80, 60}},
        {R.btnStopRec, QStringLiteral("停止录音"), {191, Bar + 6, 80, 60}},
        {R.btnPlayback, QStringLiteral("试    听"), {304, Bar + 6, 80, 60}},
        {R.btnSave, QStringLiteral("保    存"), {384, Bar + 6, 80, 60}},
        {R.btnClose, QStringLiteral("退    出"), {495, Bar + 6, 80, 60}},
    };
    for (const auto& B : Buttons) {
        SCOPED_TRACE(B.Caption.toStdString());
        EXPECT_EQ(B.Button->text(), B.Caption);
        EXPECT_EQ(InClient(B.Button), B.Place);
    }
    for (QToolButton* Big : {R.btnStartRec, R.btnStopRec, R.btnPlayback, R.btnSave, R.btnClose}) {
        EXPECT_EQ(Big->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_FALSE(Big->icon().isNull()) << Big->text().toStdString();
    }
    EXPECT_EQ(Offered(R), kFresh);
    EXPECT_TRUE(R.btnDeviceSelect->isEnabled());
    EXPECT_TRUE(R.btnSetFormat->isEnabled());
    EXPECT_TRUE(R.btnClose->isEnabled());
    EXPECT_EQ(R.focusWidget(), R.btnStartRec);
    EXPECT_EQ(R.Timer1->interval(), 100);
    EXPECT_FALSE(R.Timer1->isActive());
}

// Three seconds counted down through the prompts' waits, during which the
// window takes no input at all; then the capture runs, and stop leaves a
// complete take of the known input. A second take keeps listen and save.
TEST_F(Recorder, CountsDownRecordsAndStopsWithTheTake)
{
    TAudioRecordingF R;
    R.show();
    QStringList Shown;
    QList<TRecorderButtons> States;
    Fake.OnWait = [&] {
        Shown << R.Label1->text();
        States << Offered(R);
        // Nothing reaches the window: a click on exit, Esc, a close request.
        QTest::mouseClick(R.btnClose, Qt::LeftButton);
        QTest::keyClick(&R, Qt::Key_Escape);
        EXPECT_FALSE(R.close());
    };
    R.btnStartRec->click();
    Fake.OnWait = nullptr;

    EXPECT_EQ(Fake.Waits, (QList<int>{1000, 1000, 1000}));
    EXPECT_EQ(Shown, (QStringList{QStringLiteral("请作好录音准备，于 3 秒后开始..."),
                                  QStringLiteral("请作好录音准备，于 2 秒后开始..."),
                                  QStringLiteral("请作好录音准备，于 1 秒后开始...")}));
    EXPECT_EQ(States, QList<TRecorderButtons>(3, kCountingDown));
    EXPECT_TRUE(R.isVisible());
    ASSERT_TRUE(R.IsRecording());
    EXPECT_TRUE(R.ALAudioIn1.IsCapturing());
    EXPECT_EQ(R.Label1->text(), QStringLiteral("请对着麦克说话..."));
    EXPECT_EQ(Offered(R), kRecording);
    EXPECT_EQ(R.ALAudioIn1.Bits(), 16);
    EXPECT_EQ(R.ALAudioIn1.BufferSize(), 1024);
    EXPECT_EQ(R.ALAudioIn1.Channels(), 2);
    EXPECT_EQ(R.ALAudioIn1.SampleRate(), 11025);

    ASSERT_TRUE(WaitForFrames(R, 3000));
    R.btnStopRec->click();
    EXPECT_FALSE(R.ALAudioIn1.IsCapturing());
    EXPECT_TRUE(R.IsRecorded());
    EXPECT_EQ(R.Label1->text(), QStringLiteral("录音完成，点击“播放”按钮可以播放您录的语音。"));
    EXPECT_EQ(Offered(R), kTakeReady);
    EXPECT_TRUE(Fake.Messages.isEmpty()) << Fake.Texts().join(QLatin1Char('|')).toStdString();

    const TWaveFacts Wave = ReadWaveFacts(TempFile());
    ASSERT_EQ(Wave.Problem, QString());
    EXPECT_EQ(Wave.Channels, 2);
    EXPECT_EQ(Wave.SampleRate, 11025);
    EXPECT_EQ(Wave.Bits, 16);
    ASSERT_GE(Wave.Data.size(), 3000 * 4);
    EXPECT_TRUE(Wave.Data == Input.left(Wave.Data.size())) << "the take is not the input";

    R.btnStartRec->click();
    EXPECT_EQ(Offered(R), kRecordingAfterTake);
    R.btnStopRec->click();
    EXPECT_EQ(Offered(R), kTakeReady);
}

// The format dialog's choice reaches the input at the next start, also when
// it was changed during a take; a cancelled dialog changes nothing. The
// device dialog's choice is the input's device.
TEST_F(Recorder, FormatAndDeviceDialogsSetTheNextCapture)
{
    TAudioRecordingF R;
    const TKLOAudioFormatInfo Mono24{24, 512, 1, 22050};
    const auto Choose = [&](const TKLOAudioFormatInfo& F, bool Ok) {
        Fake.OnDialog = [&R, F, Ok](QDialog& D) {
            auto& Dialog = dynamic_cast<TAudioFormatSettingsF&>(D);
            EXPECT_EQ(Dialog.parentWidget(), &R);
            Dialog.cbChannels->setCurrentIndex(F.Channels - 1);
            Dialog.cbBits->setCurrentIndex(F.Bits / 8 - 1);
            Dialog.cbSampleRate->setCurrentText(QString::number(F.SampleRate));
            Dialog.edtBufferSize->setText(QString::number(F.BufferSize));
            (Ok ? Dialog.btnOk : Dialog.btnCancel)->click();
            return Dialog.result();
        };
        R.btnSetFormat->click();
    };
    Choose(Mono24, false);
    EXPECT_EQ(R.AudioFormatInfo(), TKLOAudioFormatInfo());
    Choose(Mono24, true);
    EXPECT_EQ(R.AudioFormatInfo(), Mono24);
    EXPECT_EQ(Fake.DialogClasses, QStringList(2, QStringLiteral("TAudioFormatSettingsF")));

    WriteDiskInput(KnownBytes(22050 * 4, 5));
    R.btnStartRec->click();
    ASSERT_TRUE(R.IsRecording());
    EXPECT_EQ(R.ALAudioIn1.Bits(), 24);
    EXPECT_EQ(R.ALAudioIn1.BufferSize(), 512);
    EXPECT_EQ(R.ALAudioIn1.Channels(), 1);
    EXPECT_EQ(R.ALAudioIn1.SampleRate(), 22050);
    Choose({8, 256, 2, 8000}, true); // for the next take
    ASSERT_TRUE(WaitForFrames(R, 1024));
    R.btnStopRec->click();
    const TWaveFacts Wave = ReadWaveFacts(TempFile());
    ASSERT_EQ(Wave.Problem, QString());
    EXPECT_EQ(Wave.Bits, 24);
    EXPECT_EQ(Wave.Channels, 1);
    EXPECT_EQ(Wave.SampleRate, 22050);
    R.btnStartRec->click();
    EXPECT_EQ(R.ALAudioIn1.Bits(), 8);
    EXPECT_EQ(R.ALAudioIn1.SampleRate(), 8000);
    R.btnStopRec->click();

    Fake.OnDialog = [](QDialog& D) {
        auto& Dialog = dynamic_cast<TKLOAudioDeviceDialog&>(D);
        const QList<QListWidgetItem*> None = Dialog.lstDevices->findItems(QStringLiteral("None"), Qt::MatchExactly);
        if (None.size() != 1)
            return int(QDialog::Rejected);
        Dialog.lstDevices->setCurrentItem(None.first());
        Dialog.btnOk->click();
        return Dialog.result();
    };
    R.btnDeviceSelect->click();
    EXPECT_EQ(Fake.DialogClasses.last(), QStringLiteral("TKLOAudioDeviceDialog"));
    EXPECT_EQ(R.ALAudioIn1.DeviceName(), QStringLiteral("None"));
    EXPECT_TRUE(Fake.Messages.isEmpty()) << Fake.Texts().join(QLatin1Char('|')).toStdString();
}

// A device that cannot open (the disk driver's input is missing) and a format
// the input refuses both fail the start with the one message; the recorder is
// fresh again, or keeps an earlier take.
TEST_F(Recorder, AStartThatFailsSaysSoAndLeavesTheRecorderAsBefore)
{
    TAudioRecordingF R;
    ASSERT_TRUE(QFile::remove(DiskInputFile()));
    R.btnStartRec->click();
    EXPECT_FALSE(R.IsRecording());
    EXPECT_FALSE(R.ALAudioIn1.IsCapturing());
    ASSERT_EQ(Fake.Messages.size(), 1);
    EXPECT_EQ(Fake.Messages[0].Title, QStringLiteral("提示"));
    EXPECT_EQ(Fake.Messages[0].Text, QStringLiteral("录音失败，请重试！"));
    EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Warning);
    EXPECT_EQ(Offered(R), kFresh);
    EXPECT_EQ(R.Label1->text(), QStringLiteral("点击“开始”按钮进行录制。"));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    WriteDiskInput(Input);
    RecordTake(R);
    Fake.OnDialog = [](QDialog& D) {
        auto& Dialog = dynamic_cast<TAudioFormatSettingsF&>(D);
        Dialog.edtBufferSize->setText(QStringLiteral("0"));
        Dialog.btnOk->click();
        return Dialog.result();
    };
    R.btnSetFormat->click();
    Fake.Messages.clear();
    R.btnStartRec->click();
    EXPECT_FALSE(R.IsRecording());
    EXPECT_EQ(Fake.Texts(), QStringList{QStringLiteral("录音失败，请重试！")});
    EXPECT_EQ(Offered(R), kTakeReady);
}

// Stopped before the device delivered a single sample, the take is still a
// complete wave file of length 0: it counts as recorded and plays (at once to
// its end).
TEST_F(Recorder, ATakeWithoutSamplesIsStillAPlayableTake)
{
    qputenv("SDL_DISKAUDIODELAY", "400"); // the first buffer comes long after the stop
    TAudioRecordingF R;
    R.btnStartRec->click();
    R.btnStopRec->click();
    EXPECT_EQ(R.ALWaveLogger1.FramesWritten(), 0);
    EXPECT_TRUE(R.IsRecorded());
    EXPECT_EQ(Offered(R), kTakeReady);
    const TWaveFacts Wave = ReadWaveFacts(TempFile());
    ASSERT_EQ(Wave.Problem, QString());
    EXPECT_TRUE(Wave.Data.isEmpty());

    R.btnPlayback->click();
    EXPECT_EQ(R.MediaPlayer1->Length(), 0);
    R.Timer1Timer();
    EXPECT_FALSE(R.IsPlaying());
    EXPECT_FALSE(R.Timer1->isActive());
    EXPECT_EQ(R.MediaPlayer1->Mode(), TMPModes::mpNotReady);
    EXPECT_EQ(Offered(R), kTakeReady);
    EXPECT_TRUE(Fake.Messages.isEmpty()) << Fake.Texts().join(QLatin1Char('|')).toStdString();
}

// A write that fails during the take ends it with the stop failure.
TEST_F(Recorder, AFailedTakeSaysSoWhenStopped)
{
    TAudioRecordingF R;
    {
        const TFileSizeLimit Limit(16 * 1024);
        R.btnStartRec->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return R.ALAudioIn1.FramesDelivered() >= 8192; }, 5000));
        R.btnStopRec->click();
    }
    EXPECT_FALSE(R.IsRecording());
    EXPECT_FALSE(R.IsRecorded());
    EXPECT_EQ(R.Label1->text(), QStringLiteral("录音失败，请重试。"));
    EXPECT_EQ(Fake.Texts(), QStringList{QStringLiteral("保存录音失败，请重试！")});
    EXPECT_EQ(Fake.Messages.value(0).Icon, TMsgIcon::Warning);
    EXPECT_EQ(Offered(R), kFresh);
}

// Listening plays the take; Timer1 sees the end, the player lets go of it.
TEST_F(Recorder, ListenPlaysTheTakeUntilItEnds)
{
    TAudioRecordingF R;
    RecordTake(R);
    R.btnPlayback->click();
    EXPECT_TRUE(R.IsPlaying());
    EXPECT_EQ(Offered(R), kListening);
    EXPECT_TRUE(R.Timer1->isActive());
    EXPECT_EQ(R.MediaPlayer1->FileName(), TempFile());
    EXPECT_EQ(R.MediaPlayer1->Mode(), TMPModes::mpPlaying);
    EXPECT_GT(R.MediaPlayer1->Length(), 150);

    R.Timer1->blockSignals(true); // its ticks are fired by hand from here
    R.Timer1Timer();
    EXPECT_TRUE(R.IsPlaying());
    EXPECT_TRUE(R.Timer1->isActive());
    EXPECT_EQ(Offered(R), kListening);

    ASSERT_TRUE(QTest::qWaitFor([&] { return R.MediaPlayer1->Position() >= R.MediaPlayer1->Length(); }, 5000));
    R.Timer1Timer();
    EXPECT_FALSE(R.IsPlaying());
    EXPECT_FALSE(R.Timer1->isActive());
    EXPECT_EQ(R.MediaPlayer1->Mode(), TMPModes::mpNotReady);
    EXPECT_EQ(Offered(R), kTakeReady);
    EXPECT_TRUE(Fake.Messages.isEmpty());

    // A take that cannot be played goes to the general error report; listen
    // stays off.
    {
        QFile Take(TempFile());
        ASSERT_TRUE(Take.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Take.write("no sound");
    }
    R.btnPlayback->click();
    ASSERT_EQ(Fake.Messages.size(), 1);
    EXPECT_EQ(Fake.Messages[0].Title, kApplicationTitle);
    EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Error);
    EXPECT_TRUE(Fake.Messages[0].Text.startsWith(QStringLiteral("无法打开声音文件"))) << Fake.Messages[0].Text.toStdString();
    EXPECT_EQ(Offered(R), kListening);
    EXPECT_FALSE(R.Timer1->isActive());
}

// Save copies the take to StorageFileName, over a file that is there; it asks
// for a name when there is none, and a copy that fails (a full disk) keeps
// the old file whole and says so. Nothing else is left in the folder.
TEST_F(Recorder, SaveStoresTheTakeWhereAskedAndNeverLosesTheOldFile)
{
    TAudioRecordingF R;
    R.btnSaveClick(); // no take yet: nothing happens
    EXPECT_TRUE(Fake.Messages.isEmpty());
    RecordTake(R, 8192);
    const QByteArray Take = FileBytes(TempFile());
    ASSERT_GT(Take.size(), 32 * 1024);

    R.btnSave->click();
    EXPECT_EQ(Fake.Texts(), QStringList{QStringLiteral("未指定要保存的文件名！")});
    EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Warning);

    QTemporaryDir Target;
    const QString Voice = Target.filePath(QStringLiteral("voice.wav"));
    const QByteArray Old("an older voice");
    {
        QFile File(Voice);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Old);
    }
    R.SetStorageFileName(Voice);
    const struct {
        const char* Situation;
        QString StorageFileName;
        rlim_t FileSizeLimit; // 0: none
        QString Message;
        TMsgIcon Icon;
        QByteArray AtTarget; // afterwards
    } Cases[] = {
        {"the disk fills during the copy", Voice, 16 * 1024, QStringLiteral("保存到指定的文件时失败，请重试！"),
         TMsgIcon::Warning, Old},
        {"over the old file", Voice, 0, QStringLiteral("保存成功！"), TMsgIcon::Information, Take},
        {"again", Voice, 0, QStringLiteral("保存成功！"), TMsgIcon::Information, Take},
        {"into a folder that is not there", Target.filePath(QStringLiteral("gone/voice.wav")), 0,
         QStringLiteral("保存到指定的文件时失败，请重试！"), TMsgIcon::Warning, Take},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Situation);
        Fake.Messages.clear();
        R.SetStorageFileName(C.StorageFileName);
        {
            std::unique_ptr<TFileSizeLimit> Limit;
            if (C.FileSizeLimit)
                Limit = std::make_unique<TFileSizeLimit>(C.FileSizeLimit);
            R.btnSave->click();
        }
        ASSERT_EQ(Fake.Messages.size(), 1);
        EXPECT_EQ(Fake.Messages[0].Text, C.Message);
        EXPECT_EQ(Fake.Messages[0].Icon, C.Icon);
        EXPECT_TRUE(FileBytes(Voice) == C.AtTarget);
        EXPECT_EQ(QDir(Target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("voice.wav")});
        EXPECT_EQ(Offered(R), kTakeReady);
    }
    EXPECT_TRUE(FileBytes(TempFile()) == Take);
}

// Closing (exit, Esc) or destroying the recorder while it records ends the
// capture at once and lets go of the sound system. Closing removes the
// temporary file; after destroying it is a complete take of the input, which
// the next recorder removes.
TEST_F(Recorder, ClosingOrDestroyingDuringATakeEndsIt)
{
    enum class TEnd { Exit, Escape, Destroy };
    for (TEnd End : {TEnd::Exit, TEnd::Escape, TEnd::Destroy}) {
        SCOPED_TRACE(int(End));
        auto R = std::make_unique<TAudioRecordingF>();
        R->show();
        R->btnStartRec->click();
        ASSERT_TRUE(WaitForFrames(*R, 1024));
        EXPECT_TRUE(QFile::exists(TempFile()));
        switch (End) {
        case TEnd::Exit:
            R->btnClose->click();
            break;
        case TEnd::Escape:
            QTest::keyClick(R.get(), Qt::Key_Escape);
            break;
        case TEnd::Destroy:
            R.reset();
            break;
        }
        if (R) {
            EXPECT_FALSE(R->isVisible());
            EXPECT_EQ(R->result(), QDialog::Rejected);
            EXPECT_FALSE(R->ALAudioIn1.IsCapturing());
            EXPECT_FALSE(R->IsRecording());
        }
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        if (End != TEnd::Destroy) {
            EXPECT_FALSE(QFile::exists(TempFile()));
            continue;
        }
        const TWaveFacts Wave = ReadWaveFacts(TempFile());
        ASSERT_EQ(Wave.Problem, QString());
        EXPECT_GE(Wave.Data.size(), 1024 * 4);
        EXPECT_TRUE(Wave.Data == Input.left(Wave.Data.size()));
    }
    EXPECT_TRUE(Fake.Messages.isEmpty());
}

// The scope shows the input while it is recorded: both channels of a voice,
// well away from the middle line.
TEST_F(Recorder, ScopeShowsTheSignalWhileRecording)
{
    WriteDiskInput(VoiceLikeFrames(11025 * 3, 2, 11025));
    TAudioRecordingF R;
    R.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&R));
    R.btnStartRec->click();
    ASSERT_TRUE(WaitForFrames(R, 11025 / 2)); // the loudest moment of the second syllable
    R.SLScope1->Refresh();
    const QImage Scope = R.SLScope1->grab().toImage();
    const QRectF Plot = ScopeLayout(R.SLScope1->size()).Plot;
    const double Middle = ScopePoint(Plot, 0, 0).y();
    int Red = 0, Lime = 0;
    for (int Y = int(Plot.top()); Y < int(Plot.bottom()); ++Y) {
        if (std::abs(Y - Middle) < Plot.height() / 8)
            continue;
        for (int X = int(Plot.left()); X < int(Plot.right()); ++X) {
            const QColor C = Scope.pixelColor(X, Y);
            Red += C.red() > 150 && C.green() < 80 && C.blue() < 80;
            Lime += C.green() > 150 && C.red() < 80 && C.blue() < 80;
        }
    }
    EXPECT_GT(Red, 200);
    EXPECT_GT(Lime, 200);
    const QString Shots = qEnvironmentVariable("KLO_SCREENSHOT_DIR");
    if (!Shots.isEmpty())
        R.grab().save(QDir(Shots).filePath(QStringLiteral("recorder-recording.png")));
    R.btnStopRec->click();
}
