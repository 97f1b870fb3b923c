// The media player on SDL's disk driver: what reaches the device, modes and
// positions, errors, and the file and device it holds.
#include "SoundFixtures.h"
#include "audio/MediaPlayer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

using namespace SoundFixtures;

namespace {

constexpr int kWaveInt16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// A pattern that changes every sample, exact at Resolution bits: the values
// written at full scale and the floats the device must receive.
struct TPattern
{
    std::vector<int> Written;
    std::vector<float> Expected;
};

TPattern MakePattern(int Frames, int Channels, int Resolution)
{
    const unsigned Range = 1u << Resolution;
    const int Half = static_cast<int>(Range / 2);
    TPattern P;
    for (int I = 0; I < Frames; ++I) {
        for (int C = 0; C < Channels; ++C) {
            const unsigned Hash = static_cast<unsigned>(I) * 2654435761u + static_cast<unsigned>(C) * 40503u;
            int K = static_cast<int>((Hash >> 7) % Range) - Half;
            if (I == 0)
                K = Half - 1 - C; // a loud first frame marks where the sound starts
            P.Written.push_back(static_cast<int>(static_cast<unsigned>(K) << (32 - Resolution)));
            P.Expected.push_back(static_cast<float>(K) / static_cast<float>(Half));
        }
    }
    return P;
}

// Frames between the first and last non-silent left sample, 0 when silent.
long SoundingFrames(const std::vector<float>& Output)
{
    long First = -1, Last = -1;
    for (size_t I = 0; I < Output.size(); I += kMediaPlayerOutputChannels)
        if (Output[I] != 0.0f) {
            if (First < 0)
                First = static_cast<long>(I);
            Last = static_cast<long>(I);
        }
    return First < 0 ? 0 : (Last - First) / kMediaPlayerOutputChannels + 1;
}

// Sign changes of the left channel: the pitch survives rate conversion only
// when the sound was played at the right speed.
int ZeroCrossings(const std::vector<float>& Output)
{
    int Count = 0;
    float Previous = 0;
    for (size_t I = 0; I < Output.size(); I += kMediaPlayerOutputChannels) {
        const float V = Output[I];
        if (V != 0.0f) {
            if ((V > 0) != (Previous > 0) && Previous != 0.0f)
                ++Count;
            Previous = V;
        }
    }
    return Count;
}

TMediaPlayerError::TKind ErrorKindOf(const std::function<void()>& Call, QString* Message = nullptr)
{
    try {
        Call();
    } catch (const TMediaPlayerError& E) {
        if (Message)
            *Message = E.Message();
        return E.Kind();
    }
    ADD_FAILURE() << "no error thrown";
    return TMediaPlayerError::TKind::NotOpen;
}

class MediaPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        qputenv("SDL_AUDIODRIVER", "disk");
        UseOutput(QStringLiteral("played.raw"));
    }

    void UseOutput(const QString& Name)
    {
        FOutputFile = Path(Name);
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(FOutputFile));
    }

    QString Path(const QString& Name) const { return FDir.filePath(Name); }

    QString MakeSound(const QString& Name, int Format, int Rate, int Channels,
                      const std::vector<int>& Samples)
    {
        const QString File = Path(Name);
        EXPECT_TRUE(WriteSound(File, Format, Rate, Channels, Samples)) << Name.toStdString();
        return File;
    }

    // A 16-bit stereo file at the output's own rate lasting Ms milliseconds.
    QString MakeVoice(const QString& Name, int Ms)
    {
        return MakeSound(Name, kWaveInt16, kMediaPlayerOutputRate, 2,
                         Sine(kMediaPlayerOutputRate, 2, kMediaPlayerOutputRate / 1000 * Ms));
    }

    static bool PlayedToTheEnd(const TMediaPlayer& Player)
    {
        return Player.Mode() != TMPModes::mpPlaying && Player.Position() >= Player.Length();
    }

    QTemporaryDir FDir;
    QString FOutputFile;
};

TEST_F(MediaPlayerTest, DeviceReceivesTheFileSamplesUnchanged)
{
    // The device takes 48 kHz stereo float, so these files need no resampling
    // or remixing, and every sample size converts to float exactly.
    const struct {
        const char* What;
        int Subtype;
        int Resolution;
    } Cases[] = {
        {"8-bit", SF_FORMAT_PCM_U8, 8},
        {"16-bit", SF_FORMAT_PCM_16, 16},
        {"24-bit", SF_FORMAT_PCM_24, 24},
        {"32-bit", SF_FORMAT_PCM_32, 16},
        {"float", SF_FORMAT_FLOAT, 16},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        UseOutput(QStringLiteral("%1.raw").arg(C.What));
        const TPattern P = MakePattern(2400, 2, C.Resolution);
        auto Player = std::make_unique<TMediaPlayer>();
        Player->SetFileName(MakeSound(QStringLiteral("%1.wav").arg(C.What), SF_FORMAT_WAV | C.Subtype,
                                      kMediaPlayerOutputRate, 2, P.Written));
        Player->Open();
        EXPECT_EQ(Player->Length(), 50);
        Player->Play();
        ASSERT_TRUE(WaitUntil([&] { return PlayedToTheEnd(*Player); }));
        Player.reset(); // closes the device, so its file is complete

        const std::vector<float> Output = ReadFloats(FOutputFile);
        const long At = FindRun(Output, P.Expected);
        ASSERT_GE(At, 0) << "the samples are not in the output";
        // Silence before and after: nothing else was played.
        EXPECT_TRUE(std::all_of(Output.begin(), Output.begin() + At, [](float V) { return V == 0.0f; }));
        EXPECT_TRUE(std::all_of(Output.begin() + At + static_cast<long>(P.Expected.size()), Output.end(),
                                [](float V) { return V == 0.0f; }));
    }
}

TEST_F(MediaPlayerTest, EveryWaveVariantOpensWithItsLengthAndPlaysAtItsSpeed)
{
    const struct {
        const char* What;
        int Format;
        int Channels;
        int Rate;
        int Frames;
        qint64 Length; // milliseconds, rounded up
    } Cases[] = {
        {"u8 mono 8000", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, 401, 51},
        {"16 mono 11025", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 11025, 441, 40},
        {"16 stereo 22050", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, 1103, 51},
        {"24 mono 32000", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 32000, 1600, 50},
        {"24 stereo 44100", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100, 2205, 50},
        {"32 6ch 48000", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 6, 48000, 2400, 50},
        {"float stereo 96000", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 96000, 4801, 51},
        {"double mono 192000", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, 192000, 9600, 50},
        {"float 6ch 192000", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 6, 192000, 9600, 50},
        {"extensible 16 stereo 16000", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 2, 16000, 800, 50},
        {"no samples", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 0, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        UseOutput(QStringLiteral("%1.raw").arg(C.What));
        auto Player = std::make_unique<TMediaPlayer>();
        Player->SetFileName(MakeSound(QStringLiteral("%1.wav").arg(C.What), C.Format, C.Rate, C.Channels,
                                      Sine(C.Rate, C.Channels, C.Frames)));
        Player->Open();
        EXPECT_EQ(Player->Length(), C.Length);
        Player->Play();
        ASSERT_TRUE(WaitUntil([&] { return PlayedToTheEnd(*Player); }));
        EXPECT_EQ(Player->Position(), C.Length);
        Player.reset();

        // Resampled to the device's rate: as long, and the 500 Hz tone keeps
        // its pitch (two crossings per period).
        const std::vector<float> Output = ReadFloats(FOutputFile);
        const double Seconds = static_cast<double>(C.Frames) / C.Rate;
        const double Frames = Seconds * kMediaPlayerOutputRate;
        EXPECT_NEAR(static_cast<double>(SoundingFrames(Output)), Frames, Frames * 0.02 + 2);
        EXPECT_NEAR(ZeroCrossings(Output), Seconds * 1000, 3);
    }
}

TEST_F(MediaPlayerTest, MonoIsHeardOnBothSides)
{
    auto Player = std::make_unique<TMediaPlayer>();
    Player->SetFileName(MakeSound("mono.wav", kWaveInt16, 24000, 1, Sine(24000, 1, 1200)));
    Player->Open();
    Player->Play();
    ASSERT_TRUE(WaitUntil([&] { return PlayedToTheEnd(*Player); }));
    Player.reset();

    const std::vector<float> Output = ReadFloats(FOutputFile);
    for (size_t I = 0; I + 1 < Output.size(); I += 2)
        ASSERT_EQ(Output[I], Output[I + 1]) << "frame " << I / 2;
    // At full strength away from the edges, where resampling rings.
    const auto First = std::find_if(Output.begin(), Output.end(), [](float V) { return V != 0.0f; });
    ASSERT_NE(First, Output.end());
    const long Start = (First - Output.begin()) / 2, Frames = SoundingFrames(Output);
    EXPECT_NEAR(Frames, 2400, 50);
    float Peak = 0;
    for (long F = Start + Frames / 10; F < Start + Frames * 9 / 10; ++F)
        Peak = std::max(Peak, std::abs(Output[static_cast<size_t>(F) * 2]));
    EXPECT_NEAR(Peak, 0.5, 0.02);
}

TEST_F(MediaPlayerTest, PlayReturnsAtOnceAndPositionFollowsTheDevice)
{
    TMediaPlayer Player;
    Player.SetFileName(MakeVoice("voice.wav", 300));
    Player.Open();
    ASSERT_EQ(Player.Length(), 300);

    QElapsedTimer Clock;
    Clock.start();
    Player.Play();
    EXPECT_LT(Clock.elapsed(), 100);
    EXPECT_EQ(Player.Mode(), TMPModes::mpPlaying);
    EXPECT_LT(Player.Position(), Player.Length());

    // The position grows with what the device takes in real time, not with
    // what was handed over at once.
    QList<qint64> Between;
    ASSERT_TRUE(WaitUntil([&] {
        const qint64 Now = Player.Position();
        if (Now > 0 && Now < Player.Length() && (Between.isEmpty() || Between.back() != Now))
            Between.append(Now);
        return PlayedToTheEnd(Player);
    }));
    const qint64 Took = Clock.elapsed();
    EXPECT_GE(Between.size(), 3);
    EXPECT_TRUE(std::is_sorted(Between.begin(), Between.end()));
    EXPECT_GE(Took, 300 - 2 * 1024 * 1000 / kMediaPlayerOutputRate); // two device buffers of slack
    EXPECT_EQ(Player.Position(), 300);
}

TEST_F(MediaPlayerTest, ModesThroughALifeCycle)
{
    TMediaPlayer Player;
    const QString Voice = MakeVoice("voice.wav", 300);

    // No file: not ready, and the calls that need one say so.
    EXPECT_EQ(Player.Mode(), TMPModes::mpNotReady);
    EXPECT_EQ(Player.Position(), 0);
    for (const auto& Call : std::vector<std::function<void()>>{
             [&] { Player.Play(); }, [&] { Player.Stop(); }, [&] { Player.Length(); }}) {
        QString Message;
        EXPECT_EQ(ErrorKindOf(Call, &Message), TMediaPlayerError::TKind::NotOpen);
        EXPECT_EQ(Message, "No MCI device open");
    }
    Player.Close(); // nothing open: nothing happens
    EXPECT_EQ(Player.Mode(), TMPModes::mpNotReady);

    Player.SetFileName(Voice);
    Player.Open();
    EXPECT_EQ(Player.Mode(), TMPModes::mpOpen);
    EXPECT_EQ(Player.Position(), 0);

    Player.Play();
    EXPECT_EQ(Player.Mode(), TMPModes::mpPlaying);
    ASSERT_TRUE(WaitUntil([&] { return Player.Position() >= 60; }));

    // Stop holds the position; the file stays open.
    Player.Stop();
    EXPECT_EQ(Player.Mode(), TMPModes::mpOpen);
    const qint64 Stopped = Player.Position();
    EXPECT_GE(Stopped, 60);
    EXPECT_LT(Stopped, 300);
    QTest::qWait(60);
    EXPECT_EQ(Player.Position(), Stopped);

    // Play goes on from there.
    Player.Play();
    EXPECT_EQ(Player.Mode(), TMPModes::mpPlaying);
    EXPECT_GE(Player.Position(), Stopped);

    // At the end the file is open and silent, so callers close it.
    ASSERT_TRUE(WaitUntil([&] { return Player.Mode() != TMPModes::mpPlaying; }));
    EXPECT_EQ(Player.Mode(), TMPModes::mpOpen);
    EXPECT_EQ(Player.Position(), Player.Length());

    // Play after the end starts again from the beginning.
    Player.Play();
    EXPECT_EQ(Player.Mode(), TMPModes::mpPlaying);
    EXPECT_LT(Player.Position(), 300);

    Player.Close();
    EXPECT_EQ(Player.Mode(), TMPModes::mpNotReady);
    EXPECT_EQ(Player.Position(), 0);
    EXPECT_EQ(ErrorKindOf([&] { Player.Play(); }), TMediaPlayerError::TKind::NotOpen);
}

TEST_F(MediaPlayerTest, OpenWhilePlayingEndsTheOldSoundAndPlaysTheNew)
{
    const TPattern Second = MakePattern(2400, 2, 16);
    auto Player = std::make_unique<TMediaPlayer>();
    Player->SetFileName(MakeVoice("first.wav", 300));
    Player->Open();
    Player->Play();
    ASSERT_TRUE(WaitUntil([&] { return Player->Position() >= 30; }));

    Player->SetFileName(MakeSound("second.wav", kWaveInt16, kMediaPlayerOutputRate, 2, Second.Written));
    Player->Open();
    EXPECT_EQ(Player->Mode(), TMPModes::mpOpen);
    EXPECT_EQ(Player->Length(), 50);
    EXPECT_EQ(Player->Position(), 0);
    Player->Play();
    ASSERT_TRUE(WaitUntil([&] { return PlayedToTheEnd(*Player); }));
    Player.reset();

    // One output stream: part of the first sound, then all of the second.
    const std::vector<float> Output = ReadFloats(FOutputFile);
    const long At = FindRun(Output, Second.Expected);
    ASSERT_GE(At, 0);
    const std::vector<float> Before(Output.begin(), Output.begin() + At);
    EXPECT_GT(SoundingFrames(Before), 0);
    EXPECT_LT(SoundingFrames(Before), 300 * kMediaPlayerOutputRate / 1000);
}

TEST_F(MediaPlayerTest, CloseEndsTheSoundAndLetsGoOfTheFile)
{
    const QString Voice = MakeVoice("voice.wav", 300);
    auto Player = std::make_unique<TMediaPlayer>();
    Player->SetFileName(Voice);
    Player->Open();
    Player->Play();
    ASSERT_TRUE(WaitUntil([&] { return Player->Position() >= 30; }));
    Player->Close();
    QTest::qWait(300); // as long as the whole sound

    // Nothing of the process still holds the file.
    const QString Canonical = QFileInfo(Voice).canonicalFilePath();
    const QDir Fds(QStringLiteral("/proc/self/fd"));
    for (const QString& Fd : Fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        EXPECT_NE(QFile::symLinkTarget(Fds.filePath(Fd)), Canonical) << "fd " << Fd.toStdString();

    // Overwritten, it opens with its new content; then it can be deleted.
    MakeVoice("voice.wav", 40);
    Player->Open();
    EXPECT_EQ(Player->Length(), 40);
    Player->Close();
    EXPECT_TRUE(QFile::remove(Voice));

    // The device went silent at Close: only part of the first sound.
    Player.reset();
    const long Heard = SoundingFrames(ReadFloats(FOutputFile));
    EXPECT_GT(Heard, 0);
    EXPECT_LT(Heard, 300 * kMediaPlayerOutputRate / 1000 - 2048);
}

TEST_F(MediaPlayerTest, DestroyingThePlayerEndsItsSound)
{
    auto Owner = std::make_unique<QObject>();
    auto* Player = new TMediaPlayer(Owner.get());
    Player->SetFileName(MakeVoice("voice.wav", 300));
    Player->Open();
    Player->Play();
    ASSERT_TRUE(WaitUntil([&] { return Player->Position() >= 50; }));

    QElapsedTimer Clock;
    Clock.start();
    Owner.reset(); // the window goes, and its player with it
    EXPECT_LT(Clock.elapsed(), 200);

    // The device is closed: the output no longer grows, and holds only part
    // of the sound.
    const qint64 Size = QFileInfo(FOutputFile).size();
    QTest::qWait(60);
    EXPECT_EQ(QFileInfo(FOutputFile).size(), Size);
    const long Heard = SoundingFrames(ReadFloats(FOutputFile));
    EXPECT_GT(Heard, 0);
    EXPECT_LT(Heard, 300 * kMediaPlayerOutputRate / 1000 - 2048);
}

TEST_F(MediaPlayerTest, FilesThatCannotBePlayedAreRefusedWithTheirName)
{
    const QString Wave = MakeVoice("good.wav", 20);
    const QString Aiff = MakeSound("tune.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 8000, 1, Sine(8000, 1, 80));
    QFile::copy(Aiff, Path("tune.wav"));
    QFile::copy(Wave, Path("voice.sound"));
    QDir(FDir.path()).mkdir("folder.wav");
    const auto Write = [&](const QString& Name, const QByteArray& Bytes) {
        QFile File(Path(Name));
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        return File.fileName();
    };
    QFile Good(Wave);
    ASSERT_TRUE(Good.open(QIODevice::ReadOnly));
    Write("cut.wav", Good.read(20));
    Write("empty.wav", {});
    Write("notes.wav", "这不是声音，只是几行字。\nJust some text, not a sound at all.\n");
    MakeSound("ten-minutes-and-one-second.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8000, 1,
              std::vector<int>(8000 * 601, 1 << 24));

    const struct {
        QString File;
        TMPDeviceTypes Device;
        QString Why; // empty: it opens
    } Cases[] = {
        {Path("missing.wav"), TMPDeviceTypes::dtAutoSelect, "文件不存在"},
        {Path("folder.wav"), TMPDeviceTypes::dtAutoSelect, "它不是一个文件"},
        {Path("notes.wav"), TMPDeviceTypes::dtAutoSelect, "它不是能播放的声音文件"},
        {Path("empty.wav"), TMPDeviceTypes::dtAutoSelect, "它不是能播放的声音文件"},
        {Path("cut.wav"), TMPDeviceTypes::dtWaveAudio, "无法读取它（"},
        {Path("ten-minutes-and-one-second.wav"), TMPDeviceTypes::dtAutoSelect, "声音长于 10 分钟"},
        // Wave audio is wave audio, whatever the name says.
        {Path("tune.wav"), TMPDeviceTypes::dtAutoSelect, "它不是波形音频（WAV）文件"},
        {Aiff, TMPDeviceTypes::dtWaveAudio, "它不是波形音频（WAV）文件"},
        {Aiff, TMPDeviceTypes::dtAutoSelect, ""},
        {Path("voice.sound"), TMPDeviceTypes::dtWaveAudio, ""},
        {"", TMPDeviceTypes::dtAutoSelect, "没有指定文件名"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.File.toStdString());
        TMediaPlayer Player;
        Player.SetDeviceType(C.Device);
        // A failed Open leaves nothing open, not even the file before it.
        Player.SetFileName(Wave);
        Player.Open();
        Player.SetFileName(C.File);
        if (C.Why.isEmpty()) {
            Player.Open();
            EXPECT_EQ(Player.Mode(), TMPModes::mpOpen);
            continue;
        }
        QString Message;
        EXPECT_EQ(ErrorKindOf([&] { Player.Open(); }, &Message), TMediaPlayerError::TKind::BadFile);
        EXPECT_TRUE(Message.startsWith(QStringLiteral("无法打开声音文件“%1”：").arg(C.File)))
            << Message.toStdString();
        EXPECT_TRUE(Message.contains(C.Why)) << Message.toStdString();
        EXPECT_EQ(Player.Mode(), TMPModes::mpNotReady);
    }
}

TEST_F(MediaPlayerTest, NoSoundOutputIsReportedApartFromBadFiles)
{
    const QString Voice = MakeVoice("voice.wav", 20);
    const struct {
        const char* What;
        QByteArray Driver;
        QString Output;
        QString DeviceText; // what SDL says, carried in the message
    } Cases[] = {
        {"no such driver", "nosuchdriver", Path("played.raw"), "nosuchdriver"},
        {"device cannot be opened", "disk", Path("gone/played.raw"), Path("gone/played.raw")},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        qputenv("SDL_AUDIODRIVER", C.Driver);
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(C.Output));
        TMediaPlayer Player;
        Player.SetFileName(Voice);
        QString Message;
        EXPECT_EQ(ErrorKindOf([&] { Player.Open(); }, &Message),
                  TMediaPlayerError::TKind::DeviceUnavailable);
        EXPECT_TRUE(Message.startsWith(QStringLiteral("无法打开声音输出设备："))) << Message.toStdString();
        EXPECT_TRUE(Message.contains(C.DeviceText)) << Message.toStdString();
        EXPECT_EQ(Player.Mode(), TMPModes::mpNotReady);

        // Once the output is there, the next Open finds it.
        qputenv("SDL_AUDIODRIVER", "disk");
        UseOutput(QStringLiteral("played.raw"));
        Player.Open();
        EXPECT_EQ(Player.Mode(), TMPModes::mpOpen);
    }
}

TEST_F(MediaPlayerTest, LostDeviceStillEndsTheSoundAndIsOpenedAnew)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full to make the device fail";
    // Every write to /dev/full fails, and SDL gives the device up.
    qputenv("SDL_DISKAUDIOFILE", "/dev/full");
    const TPattern P = MakePattern(2400, 2, 16);
    auto Player = std::make_unique<TMediaPlayer>();
    Player->SetFileName(MakeSound("voice.wav", kWaveInt16, kMediaPlayerOutputRate, 2, P.Written));
    Player->Open();
    Player->Play();
    // Callers polling for the end are not left waiting.
    ASSERT_TRUE(WaitUntil([&] { return PlayedToTheEnd(*Player); }));

    UseOutput(QStringLiteral("played.raw"));
    Player->Open();
    Player->Play();
    ASSERT_TRUE(WaitUntil([&] { return PlayedToTheEnd(*Player); }));
    Player.reset();
    EXPECT_GE(FindRun(ReadFloats(FOutputFile), P.Expected), 0);
}

} // namespace
