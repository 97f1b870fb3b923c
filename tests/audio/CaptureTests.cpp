// The capture chain on SDL's disk driver: the input reads a raw file we write
// in real time, so a take can be compared sample by sample with its source.
#include "WaveFileCheck.h"
#include "audio/AudioIn.h"
#include "audio/AudioToReal.h"
#include "audio/Scope.h"
#include "audio/WaveLogger.h"
#include "platform/ErrorReport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <ostream>

namespace {

// SDL reads its driver settings when its audio starts; nothing may hold it
// between tests, or a test would run on the previous test's driver.
class DiskCapture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        ASSERT_TRUE(Dir.isValid());
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILEIN", QFile::encodeName(InputName()));
        qunsetenv("SDL_DISKAUDIODELAY");
        WaveName = Dir.filePath(QStringLiteral("Recorded.wav"));
        Logger.SetFileName(WaveName);
    }
    void TearDown() override
    {
        qunsetenv("SDL_AUDIODRIVER");
        qunsetenv("SDL_DISKAUDIOFILEIN");
        qunsetenv("SDL_DISKAUDIODELAY");
    }

    QString InputName() const { return Dir.filePath(QStringLiteral("input.raw")); }
    void WriteInput(const QByteArray& Bytes)
    {
        QFile File(InputName());
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(File.write(Bytes), Bytes.size());
    }
    void SetFormat(TKLOAudioIn& In, int Bits, int BufferSize, int Channels, int SampleRate)
    {
        In.SetBits(Bits);
        In.SetBufferSize(BufferSize);
        In.SetChannels(Channels);
        In.SetSampleRate(SampleRate);
    }
    // The text of the error that fails the start; empty when it starts.
    static QString StartError(TKLOAudioIn& In)
    {
        try {
            In.Start();
        } catch (const TKLOError& E) {
            return E.Message();
        }
        return QString();
    }
    // Lets the event loop run (the scope's timer among it) until Frames have been written.
    bool WaitForFrames(long long Frames, int Milliseconds = 5000)
    {
        return QTest::qWaitFor([&] { return Logger.FramesWritten() >= Frames; }, Milliseconds);
    }

    QTemporaryDir Dir;
    QString WaveName;
    TKLOWaveLogger Logger;
};

// The wave bytes that the captured bytes become: 24-bit audio is captured in
// 32-bit words whose upper three bytes are kept.
QByteArray AsWaveBytes(const QByteArray& Captured, int Bits)
{
    if (Bits != 24)
        return Captured;
    QByteArray Packed;
    for (qsizetype I = 0; I + 4 <= Captured.size(); I += 4)
        Packed += Captured.mid(I + 1, 3);
    return Packed;
}

// 16-bit frames with one constant value per channel.
QByteArray ConstantFrames(const QList<qint16>& Values, int Frames)
{
    QByteArray Frame;
    for (const qint16 V : Values)
        Frame.append(reinterpret_cast<const char*>(&V), 2);
    return Frame.repeated(Frames);
}

struct TFormatCase
{
    int Bits;
    int Channels;
    int SampleRate;
    int BufferSize;
};

void PrintTo(const TFormatCase& F, std::ostream* Out)
{
    *Out << F.Bits << " bit, " << F.Channels << " ch, " << F.SampleRate << " Hz, buffer " << F.BufferSize;
}

class DiskCaptureFormats : public DiskCapture, public ::testing::WithParamInterface<TFormatCase>
{
};

} // namespace

// Every bit depth with every channel count of the format dialog, over a spread
// of its sample rates and buffer sizes; the scope is shown and refreshing all
// the while, so a drawing that held up the capture would lose samples here.
TEST_P(DiskCaptureFormats, TakeHoldsExactlyTheInputThenSilence)
{
    const TFormatCase F = GetParam();
    const int SampleBytes = F.Bits == 24 ? 4 : F.Bits / 8;
    const int FrameBytes = SampleBytes * F.Channels;
    const long long InputFrames = F.SampleRate / 8; // 125 ms
    const QByteArray Input = KnownBytes(InputFrames * FrameBytes, quint32(F.Bits * 1000 + F.Channels));
    WriteInput(Input);

    TKLOAudioIn In;
    TKLOAudioToReal ToReal;
    In.AddSink(Logger);
    In.AddSink(ToReal);
    TKLOScope Scope;
    Scope.SetSource(&ToReal);
    Scope.resize(575, 216);
    Scope.show();
    SetFormat(In, F.Bits, F.BufferSize, F.Channels, F.SampleRate);

    In.Start();
    ASSERT_TRUE(In.IsCapturing());
    ASSERT_TRUE(WaitForFrames(InputFrames));
    In.Stop();
    EXPECT_FALSE(In.IsCapturing());
    EXPECT_EQ(In.FramesDelivered(), Logger.FramesWritten());

    const TWaveFacts Wave = ReadWaveFacts(WaveName);
    ASSERT_EQ(Wave.Problem, QString());
    EXPECT_TRUE(Wave.FormatTag == 1 || Wave.FormatTag == 0xFFFE);
    EXPECT_EQ(Wave.Channels, F.Channels);
    EXPECT_EQ(Wave.SampleRate, F.SampleRate);
    EXPECT_EQ(Wave.Bits, F.Bits);
    const int WaveFrameBytes = F.Bits / 8 * F.Channels;
    ASSERT_EQ(Wave.Data.size(), Logger.FramesWritten() * WaveFrameBytes);
    EXPECT_EQ(SndfileFrames(WaveName), Logger.FramesWritten());

    const QByteArray Expected = AsWaveBytes(Input, F.Bits);
    ASSERT_GE(Wave.Data.size(), Expected.size());
    EXPECT_TRUE(Wave.Data.left(Expected.size()) == Expected) << "the input's samples differ";
    // After its input the disk driver delivers silence.
    const char Silence = F.Bits == 8 ? char(0x80) : char(0);
    const QByteArray Rest = Wave.Data.mid(Expected.size());
    EXPECT_EQ(Rest.count(Silence), Rest.size()) << "something other than silence follows the input";
}

INSTANTIATE_TEST_SUITE_P(
    DialogFormats, DiskCaptureFormats,
    ::testing::Values(TFormatCase{8, 1, 8000, 512}, TFormatCase{8, 2, 22050, 1024},
                      TFormatCase{8, 6, 48000, 2048}, TFormatCase{16, 1, 11025, 1024},
                      TFormatCase{16, 2, 44100, 1024}, TFormatCase{16, 6, 96000, 4096},
                      TFormatCase{24, 1, 16000, 1024}, TFormatCase{24, 2, 192000, 4096},
                      TFormatCase{24, 6, 32000, 1024}, TFormatCase{32, 1, 22050, 256},
                      TFormatCase{32, 2, 48000, 1024}, TFormatCase{32, 6, 192000, 4096}),
    [](const ::testing::TestParamInfo<TFormatCase>& Info) {
        return std::to_string(Info.param.Bits) + "bit_" + std::to_string(Info.param.Channels) + "ch_" +
               std::to_string(Info.param.SampleRate);
    });

// A take stopped before the device delivered anything is still a complete,
// playable wave file of length 0, and the file that was there before is gone.
TEST_F(DiskCapture, StopRightAfterStartLeavesAValidEmptyWave)
{
    WriteInput(KnownBytes(44100, 7));
    qputenv("SDL_DISKAUDIODELAY", "400"); // the first buffer comes long after the stop
    {
        QFile Old(WaveName);
        ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
        Old.write(KnownBytes(5000, 1));
    }
    TKLOAudioIn In;
    In.AddSink(Logger);
    In.Start();
    In.Stop();

    EXPECT_EQ(Logger.FramesWritten(), 0);
    const TWaveFacts Wave = ReadWaveFacts(WaveName);
    ASSERT_EQ(Wave.Problem, QString());
    EXPECT_EQ(Wave.FormatTag, 1);
    EXPECT_EQ(Wave.Channels, 2);
    EXPECT_EQ(Wave.SampleRate, 11025);
    EXPECT_EQ(Wave.Bits, 16);
    EXPECT_TRUE(Wave.Data.isEmpty());
    EXPECT_EQ(SndfileFrames(WaveName), 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// Stop, destroying the input and destroying the writer all end a running
// capture with a complete file; the file grew while the audio came in.
TEST_F(DiskCapture, EveryWayOfEndingACaptureCompletesTheFile)
{
    WriteInput(KnownBytes(11025 * 4 * 2, 3)); // two seconds, more than any take here
    enum class TEnd { Stop, DestroyInput, DestroyWriter };
    for (TEnd End : {TEnd::Stop, TEnd::DestroyInput, TEnd::DestroyWriter}) {
        SCOPED_TRACE(int(End));
        auto In = std::make_unique<TKLOAudioIn>();
        auto Writer = std::make_unique<TKLOWaveLogger>();
        Writer->SetFileName(WaveName);
        In->AddSink(*Writer);
        SetFormat(*In, 16, 256, 2, 11025);
        In->Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Writer->FramesWritten() >= 512; }, 5000));
        EXPECT_GE(QFileInfo(WaveName).size(), 44 + 512 * 4) << "nothing reached the disk while capturing";
        long long Frames = 0;
        switch (End) {
        case TEnd::Stop:
            In->Stop();
            Frames = Writer->FramesWritten();
            break;
        case TEnd::DestroyInput:
            In.reset();
            Frames = Writer->FramesWritten();
            break;
        case TEnd::DestroyWriter:
            Writer.reset();
            EXPECT_FALSE(In->IsCapturing());
            Frames = In->FramesDelivered();
            break;
        }
        const TWaveFacts Wave = ReadWaveFacts(WaveName);
        ASSERT_EQ(Wave.Problem, QString());
        EXPECT_EQ(Wave.Data.size(), Frames * 4);
        const QByteArray Input = KnownBytes(11025 * 4 * 2, 3);
        EXPECT_TRUE(Wave.Data == Input.left(Wave.Data.size()));
        In.reset();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
}


// A write that fails (the disk is full, say) ends the take with an error at
// stop, and the file is closed with what reached the disk.
TEST_F(DiskCapture, AFailedWriteIsReportedByStop)
{
    WriteInput(KnownBytes(11025 * 4, 9));
    TKLOAudioIn In;
    In.AddSink(Logger);
    SetFormat(In, 16, 256, 2, 11025);
    QString Message;
    {
        TFileSizeLimit Limit(16 * 1024);
        In.Start();
        // Well past the limit: 8192 frames are 32 KB.
        ASSERT_TRUE(QTest::qWaitFor([&] { return In.FramesDelivered() >= 8192; }, 5000));
        EXPECT_LT(Logger.FramesWritten(), 4096);
        try {
            In.Stop();
        } catch (const TKLOError& E) {
            Message = E.Message();
        }
    }
    EXPECT_TRUE(Message.startsWith(QStringLiteral("写入录音文件“"))) << Message.toStdString();
    EXPECT_FALSE(In.IsCapturing());
    EXPECT_EQ(ReadWaveFacts(WaveName).Problem, QString());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// A device that cannot be opened fails the start with SDL's own words, and
// nothing is left running or holding the sound system.
TEST_F(DiskCapture, StartFailsWhenTheDeviceCannotOpen)
{
    const struct {
        const char* Driver;
        QString Expected;
    } Cases[] = {
        {"disk", QStringLiteral("无法打开录音设备：")}, // its input file is missing
        {"nosuchdriver", QStringLiteral("无法启动声音系统：")},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Driver);
        qputenv("SDL_AUDIODRIVER", C.Driver);
        TKLOAudioIn In;
        In.AddSink(Logger);
        const QString Message = StartError(In);
        EXPECT_TRUE(Message.startsWith(C.Expected)) << Message.toStdString();
        EXPECT_GT(Message.size(), C.Expected.size()) << "SDL's reason is missing";
        EXPECT_FALSE(In.IsCapturing());
        EXPECT_FALSE(QFile::exists(WaveName));
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
}

// Formats the device cannot take and a file the writer cannot create fail the
// start too, each saying what is wrong.
TEST_F(DiskCapture, StartFailsOnABadFormatOrAnUnwritableFile)
{
    WriteInput(KnownBytes(4000, 5));
    const struct {
        int Bits, BufferSize, Channels, SampleRate;
        bool WriterInMissingFolder;
        QString Expected;
    } Cases[] = {
        {12, 1024, 2, 11025, false, QStringLiteral("不支持 12 位的录音格式")},
        {16, 1024, 9, 11025, false, QStringLiteral("不支持 9 个声道的录音")},
        {16, 1024, 0, 11025, false, QStringLiteral("不支持 0 个声道的录音")},
        {16, 0, 2, 11025, false, QStringLiteral("缓存大小 0 无效，应在 1 到 65535 之间")},
        {16, 70000, 2, 11025, false, QStringLiteral("缓存大小 70000 无效，应在 1 到 65535 之间")},
        {16, 1024, 2, 0, false, QStringLiteral("采样比率 0 无效")},
        {16, 1024, 2, 11025, true, QStringLiteral("无法创建录音文件“")},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Expected.toStdString());
        TKLOAudioIn In;
        In.AddSink(Logger);
        SetFormat(In, C.Bits, C.BufferSize, C.Channels, C.SampleRate);
        Logger.SetFileName(C.WriterInMissingFolder ? Dir.filePath(QStringLiteral("gone/Recorded.wav"))
                                                   : WaveName);
        const QString Message = StartError(In);
        EXPECT_TRUE(Message.startsWith(C.Expected)) << Message.toStdString();
        EXPECT_FALSE(In.IsCapturing());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
}

// The converter hands the scope the newest 1024 frames of channels 0 and 1 in
// display units; mono audio has no second trace.
TEST_F(DiskCapture, ConverterHoldsTheNewestFramesOfTheFirstTwoChannels)
{
    for (int Channels : {1, 2, 6}) {
        SCOPED_TRACE(Channels);
        // Channel 0 at a quarter of full scale, channel 1 at minus full scale,
        // the others at half scale.
        const QList<qint16> Values{8192, -32768, 16384, 16384, 16384, 16384};
        WriteInput(ConstantFrames(Values.first(Channels), 11025 * 2));
        TKLOAudioIn In;
        TKLOAudioToReal ToReal;
        In.AddSink(Logger);
        In.AddSink(ToReal);
        SetFormat(In, 16, 256, Channels, 11025);
        In.Start();
        ASSERT_TRUE(WaitForFrames(TKLOAudioToReal::kLength + 256));
        const TKLORealSignals Signals = ToReal.Signals();
        In.Stop();
        ASSERT_EQ(Signals.Channel0.size(), std::size_t(TKLOAudioToReal::kLength));
        EXPECT_EQ(std::count(Signals.Channel0.begin(), Signals.Channel0.end(), ScopeDisplayValue(0.25)),
                  TKLOAudioToReal::kLength);
        if (Channels == 1) {
            EXPECT_TRUE(Signals.Channel1.empty());
        } else {
            ASSERT_EQ(Signals.Channel1.size(), std::size_t(TKLOAudioToReal::kLength));
            EXPECT_EQ(std::count(Signals.Channel1.begin(), Signals.Channel1.end(), -1000.0),
                      TKLOAudioToReal::kLength);
        }
    }
}

// The scope draws channel 0 in red and channel 1 in lime at their levels, and
// takes new signals only when refreshed.
TEST_F(DiskCapture, ScopeDrawsEachChannelAtItsLevel)
{
    for (int Channels : {2, 1}) {
        SCOPED_TRACE(Channels);
        // Channel 0 at a quarter of full scale, channel 1 at minus a sixteenth.
        const QList<qint16> Values{8192, -2048};
        const double Red = ScopeDisplayValue(0.25), Lime = ScopeDisplayValue(-1.0 / 16);
        WriteInput(ConstantFrames(Values.first(Channels), 11025 * 2));
        TKLOAudioIn In;
        TKLOAudioToReal ToReal;
        In.AddSink(ToReal);
        In.AddSink(Logger);
        TKLOScope Scope;
        Scope.resize(575, 216);
        Scope.SetSource(&ToReal);
        SetFormat(In, 16, 256, Channels, 11025);
        In.Start();
        ASSERT_TRUE(WaitForFrames(TKLOAudioToReal::kLength + 256));
        In.Stop();

        const QRectF Plot = ScopeLayout(Scope.size()).Plot;
        // Whether the trace of one colour crosses the middle of the plot at a value.
        enum class TTrace { Red, Lime };
        auto Crosses = [&](const QImage& Shot, TTrace Trace, double Value) {
            const QPointF At = ScopePoint(Plot, 512, Value);
            for (int Dy = -1; Dy <= 1; ++Dy) {
                const QColor C = Shot.pixelColor(int(At.x()), int(At.y()) + Dy);
                const int Own = Trace == TTrace::Red ? C.red() : C.green();
                const int Other = Trace == TTrace::Red ? C.green() : C.red();
                if (Own > 150 && Other < 80 && C.blue() < 80)
                    return true;
            }
            return false;
        };
        const QImage Before = Scope.grab().toImage();
        EXPECT_FALSE(Crosses(Before, TTrace::Red, Red)) << "drawn before a refresh";

        Scope.Refresh();
        const QImage Shot = Scope.grab().toImage();
        if (!qEnvironmentVariableIsEmpty("KLO_SCREENSHOT_DIR"))
            Shot.save(QDir(qEnvironmentVariable("KLO_SCREENSHOT_DIR"))
                          .filePath(QStringLiteral("scope-%1ch.png").arg(Channels)));
        EXPECT_TRUE(Crosses(Shot, TTrace::Red, Red));
        EXPECT_EQ(Crosses(Shot, TTrace::Lime, Lime), Channels == 2);
        EXPECT_FALSE(Crosses(Shot, TTrace::Red, 0));
        EXPECT_FALSE(Crosses(Shot, TTrace::Lime, Red));
    }
}
