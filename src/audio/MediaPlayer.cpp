/*
 * Plays a sound file through an SDL output device. ReadSoundFile checks the path and opens the
 * file with libsndfile, DecodeSound reads all of it as interleaved floats, and ConvertForDevice
 * turns those floats into the device's own byte format. TOutput holds those bytes, and SDL's audio
 * thread copies them out in Fill. TMediaPlayer ties these steps together: Open decodes first, then
 * makes or remakes the device, loads the bytes and records the length in milliseconds. Play, Stop,
 * Mode and Position act on TOutput under the device lock, and FIsOpen gates the calls that need a
 * loaded sound.
 */
#include "MediaPlayer.h"

#include "SDLAudio.h"
#include "platform/core/WaveRules.h"

#include <SDL.h>
#include <sndfile.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Throws BadFile with the file's name and the reason, so each check that calls it ends there.
[[noreturn]] void ThrowBadFile(const QString& FileName, const QString& Why)
{
    throw TMediaPlayerError(TMediaPlayerError::TKind::BadFile,
                            QStringLiteral("无法打开声音文件“%1”：%2").arg(FileName, Why));
}

// Uses SDL's last error text, so it belongs right after the SDL call that failed.
[[noreturn]] void ThrowDeviceUnavailable()
{
    throw TMediaPlayerError(TMediaPlayerError::TKind::DeviceUnavailable,
                            QStringLiteral("无法打开声音输出设备：%1")
                                .arg(SDLErrorText()));
}

// A whole sound file as interleaved float samples.
struct TDecodedSound
{
    // Interleaved: sample C of frame F sits at F * Channels + C.
    std::vector<float> Samples;
    int Channels = 0;
    int Rate = 0;
    // Frames actually read, which may differ from the count in the header.
    sf_count_t Frames = 0;
};

// Why libsndfile could not open a file. Its error numbers beyond the four
// public ones name the fault in detail, in its own English text.
QString OpenFailureReason()
{
    // With a null handle, both sf_strerror and sf_error report the most recent failed sf_open.
    const QString Library = QString::fromUtf8(sf_strerror(nullptr));
    switch (sf_error(nullptr)) {
    case SF_ERR_UNRECOGNISED_FORMAT:
        return QStringLiteral("它不是能播放的声音文件");
    case SF_ERR_SYSTEM:
        return Library;
    case SF_ERR_UNSUPPORTED_ENCODING:
        return QStringLiteral("不支持它的声音编码");
    default:
        return QStringLiteral("无法读取它（%1）").arg(Library);
    }
}

// Decodes a sound libsndfile has opened, refusing what the player cannot play.
TDecodedSound DecodeSound(SNDFILE* File, const SF_INFO& Format, bool WaveOnly, const QString& FileName)
{
    if (WaveOnly && !IsWaveFormat(Format.format))
        ThrowBadFile(FileName, QStringLiteral("它不是波形音频（WAV）文件"));
    // Refused before any reading, so a file with too many channels costs only its header.
    if (Format.channels > kMostVoiceChannels)
        ThrowBadFile(FileName, QStringLiteral("它的声道太多（%1 个）").arg(Format.channels));
    // The limit scales with the rate, so it bounds the duration rather than the sample count.
    const sf_count_t MaxFrames = kLongestVoiceSeconds * Format.samplerate;
    const auto CheckLength = [&](sf_count_t Frames) {
        if (Frames > MaxFrames)
            ThrowBadFile(FileName,
                         QStringLiteral("声音长于 %1 分钟，无法播放").arg(kLongestVoiceSeconds / 60));
    };
    // Checked first on the header's count to refuse early, then again as frames arrive, since the
    // header may understate the length.
    CheckLength(Format.frames);

    TDecodedSound Sound;
    Sound.Channels = Format.channels;
    Sound.Rate = Format.samplerate;
    // The header's frame count is only a hint: read to the real end.
    constexpr sf_count_t Chunk = 4096;
    // The header count is clamped at 0, so a negative count reserves nothing.
    Sound.Samples.reserve(static_cast<size_t>(std::max<sf_count_t>(Format.frames, 0)) * Sound.Channels);
    for (;;) {
        const size_t Used = Sound.Samples.size();
        // Grows by one chunk, reads into it, then shrinks to what arrived: with 2 channels and
        // 1000 frames read, the vector ends 2000 samples longer, not 8192.
        Sound.Samples.resize(Used + Chunk * Sound.Channels);
        const sf_count_t Got = sf_readf_float(File, Sound.Samples.data() + Used, Chunk);
        Sound.Samples.resize(Used + std::max<sf_count_t>(Got, 0) * Sound.Channels);
        // Zero or fewer frames ends the loop whether at the end or on an error; the two are told
        // apart after the loop.
        if (Got <= 0)
            break;
        Sound.Frames += Got;
        // Checked per chunk, so an overlong file is refused at most one chunk past the limit
        // rather than after reading all of it.
        CheckLength(Sound.Frames);
    }
    // A read that stopped on an error is refused with libsndfile's own text for it.
    if (sf_error(File) != SF_ERR_NO_ERROR)
        ThrowBadFile(FileName, QString::fromUtf8(sf_strerror(File)));
    return Sound;
}

using TSndFile = std::unique_ptr<SNDFILE, decltype(&sf_close)>;

// Qt checks the path first, so a missing, non-regular or unreadable file gets its own reason
// before libsndfile tries it.
TDecodedSound ReadSoundFile(const QString& FileName, TMPDeviceTypes DeviceType)
{
    if (FileName.isEmpty())
        ThrowBadFile(FileName, QStringLiteral("没有指定文件名"));
    const QFileInfo Info(FileName);
    if (!Info.exists())
        ThrowBadFile(FileName, QStringLiteral("文件不存在"));
    if (!Info.isFile())
        ThrowBadFile(FileName, QStringLiteral("它不是一个文件"));
    if (!Info.isReadable())
        ThrowBadFile(FileName, QStringLiteral("没有读取它的权限"));

    SF_INFO Format{};
    // The unique_ptr closes the file on every exit, including the throws from DecodeSound.
    TSndFile File(sf_open(QFile::encodeName(FileName).constData(), SFM_READ, &Format), &sf_close);
    if (!File)
        ThrowBadFile(FileName, OpenFailureReason());
    // WAV only when either the device type asks for it or the name ends in .wav in any letter
    // case.
    const bool WaveOnly = DeviceType == TMPDeviceTypes::dtWaveAudio
                          || Info.suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0;
    return DecodeSound(File.get(), Format, WaveOnly, FileName);
}

// Bytes per frame: 32-bit float stereo gives 32 / 8 * 2 = 8.
int FrameBytes(const SDL_AudioSpec& Device)
{
    return SDL_AUDIO_BITSIZE(Device.format) / 8 * Device.channels;
}

// The sound in the device's own format, so the audio thread only copies.
std::vector<Uint8> ConvertForDevice(const QString& FileName, const TDecodedSound& Sound,
                                    const SDL_AudioSpec& Device)
{
    const auto* Bytes = reinterpret_cast<const Uint8*>(Sound.Samples.data());
    const size_t Size = Sound.Samples.size() * sizeof(float);
    // When format, channels and rate already match, the float bytes are copied as they are, with
    // no conversion stream.
    if (Device.format == AUDIO_F32SYS && Device.channels == Sound.Channels && Device.freq == Sound.Rate)
        return std::vector<Uint8>(Bytes, Bytes + Size);

    const auto Fail = [&] {
        ThrowBadFile(FileName, QStringLiteral("无法把它转换成声音设备的格式（%1）")
                                   .arg(SDLErrorText()));
    };
    // The stream converts float samples at the sound's channels and rate into whatever format,
    // channels and rate the device granted.
    std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)> Stream(
        SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(Sound.Channels), Sound.Rate,
                           Device.format, Device.channels, Device.freq),
        &SDL_FreeAudioStream);
    if (!Stream)
        Fail();

    // Frames the sound lasts at the device's rate.
    const size_t Wanted = static_cast<size_t>(
        (Sound.Frames * Device.freq + Sound.Rate / 2) / Sound.Rate);
    const size_t OutFrame = static_cast<size_t>(FrameBytes(Device));
    std::vector<Uint8> Out;
    // One spare frame is reserved beside Wanted, since the stream can give out slightly more than
    // the exact length.
    Out.reserve((Wanted + 1) * OutFrame);
    // Takes everything the stream holds; Got may fall short of Available, so Out is cut back to
    // what really arrived.
    const auto Drain = [&] {
        const int Available = SDL_AudioStreamAvailable(Stream.get());
        if (Available <= 0)
            return;
        const size_t Used = Out.size();
        Out.resize(Used + static_cast<size_t>(Available));
        const int Got = SDL_AudioStreamGet(Stream.get(), Out.data() + Used, Available);
        if (Got < 0)
            Fail();
        Out.resize(Used + static_cast<size_t>(Got));
    };
    // Drains after every put, so converted bytes move to Out as they are made instead of building
    // up inside the stream.
    const auto Put = [&](const void* Data, size_t Bytes) {
        if (SDL_AudioStreamPut(Stream.get(), Data, static_cast<int>(Bytes)) != 0)
            Fail();
        Drain();
    };
    const size_t InFrame = sizeof(float) * static_cast<size_t>(Sound.Channels);
    // 4 MiB rounded down to whole input frames, so no frame is split between puts; stereo floats
    // (8 bytes a frame) give 524288 frames a step.
    const size_t Step = (size_t(4) << 20) / InFrame * InFrame;
    for (size_t Done = 0; Done < Size; Done += Step)
        Put(Bytes + Done, std::min(Step, Size - Done));
    // The resampler keeps the last few hundred frames back, and a flush does
    // not always give them out: silence after the sound pushes them through.
    const std::vector<float> Silence(
        static_cast<size_t>(Sound.Rate / Device.freq + 1) * 2048 * static_cast<size_t>(Sound.Channels));
    // The silence lasts (input rate / device rate + 1) * 2048 frames: 44100 to 48000 gives 2048
    // frames, and 96000 to 48000 gives 6144.
    Put(Silence.data(), Silence.size() * sizeof(float));
    if (SDL_AudioStreamFlush(Stream.get()) != 0)
        Fail();
    Drain();
    // Cut to whole frames and to at most Wanted, which drops the converted silence and any partial
    // frame; a shorter result is kept as it is.
    Out.resize(std::min(Out.size() / OutFrame, Wanted) * OutFrame);
    return Out;
}

// SDL's audio for as long as it lives; failing to start it means no sound output.
class TSDLAudio
{
public:
    // The function-try-block replaces the subsystem's TKLOError with DeviceUnavailable, so callers
    // of the player see one error kind for a missing sound system.
    TSDLAudio()
    try : FUse() {
    } catch (const TKLOError&) {
        ThrowDeviceUnavailable();
    }

private:
    TSDLAudioUse FUse;
};

// Holds SDL's lock on one device for a scope, so Fill cannot run while shared fields change;
// copying is deleted so the lock is released exactly once.
class TDeviceLock
{
public:
    explicit TDeviceLock(SDL_AudioDeviceID Device) : FDevice(Device) { SDL_LockAudioDevice(FDevice); }
    ~TDeviceLock() { SDL_UnlockAudioDevice(FDevice); }
    TDeviceLock(const TDeviceLock&) = delete;
    TDeviceLock& operator=(const TDeviceLock&) = delete;

private:
    SDL_AudioDeviceID FDevice;
};

} // namespace

// Seeks to the start because the handle may already have been read, and SF_FALSE leaves the
// descriptor open for the caller when sf_close runs. The whole sound is decoded to find faults
// deep in it, and the thrown error becomes the returned message.
QString WaveFileProblem(int Handle, const QString& FileName)
{
    if (lseek(Handle, 0, SEEK_SET) != 0)
        return QStringLiteral("无法读取文件“%1”").arg(FileName);
    SF_INFO Format{};
    TSndFile File(sf_open_fd(Handle, SFM_READ, &Format, SF_FALSE), &sf_close);
    try {
        if (!File)
            ThrowBadFile(FileName, OpenFailureReason());
        DecodeSound(File.get(), Format, true, FileName);
    } catch (const TMediaPlayerError& E) {
        return E.Message();
    }
    return QString();
}

TMediaPlayerError::TMediaPlayerError(TKind Kind, const QString& Message)
    : TKLOError(Message), FKind(Kind)
{
}

// The output device and the sound it plays. The device runs from creation
// on and gives silence while nothing plays; Fill runs on SDL's audio thread
// and only copies from memory under the device lock.
class TMediaPlayer::TOutput
{
public:
    // Runs after FSubsystem is built, so SDL's audio is up before the device opens. It asks for
    // float stereo at the player's rate, takes what SDL grants into FFormat, and unpauses at once
    // so the device plays silence until a sound starts.
    TOutput()
    {
        SDL_AudioSpec Wanted{};
        Wanted.freq = kMediaPlayerOutputRate;
        Wanted.format = AUDIO_F32SYS;
        Wanted.channels = kMediaPlayerOutputChannels;
        Wanted.samples = 1024;
        Wanted.callback = &TOutput::Fill;
        Wanted.userdata = this;
        // SDL_AUDIO_ALLOW_ANY_CHANGE lets SDL grant another rate, format or channel count instead
        // of converting for us; ConvertForDevice handles the difference.
        FDevice = SDL_OpenAudioDevice(nullptr, 0, &Wanted, &FFormat, SDL_AUDIO_ALLOW_ANY_CHANGE);
        if (FDevice == 0)
            ThrowDeviceUnavailable();
        FFrameBytes = FrameBytes(FFormat);
        SDL_PauseAudioDevice(FDevice, 0);
    }
    ~TOutput() { SDL_CloseAudioDevice(FDevice); }
    TOutput(const TOutput&) = delete;
    TOutput& operator=(const TOutput&) = delete;

    const SDL_AudioSpec& Format() const { return FFormat; }

    // The device went away (unplugged, sound server gone); SDL keeps calling
    // Fill at the device's pace, so a sound still runs to its end.
    bool Lost() const { return SDL_GetAudioDeviceStatus(FDevice) == SDL_AUDIO_STOPPED; }

    // Replaces the sound, silent and at its start.
    void Load(std::vector<Uint8> Sound)
    {
        {
            TDeviceLock Lock(FDevice);
            FSound.swap(Sound);
            FOffset = 0;
            // A load never starts the sound; Start must follow.
            FPlaying = false;
        }
        // The old sound is freed here, outside the lock.
    }

    void Start()
    {
        TDeviceLock Lock(FDevice);
        // A sound played to its end restarts from 0; otherwise it resumes where Halt left it.
        if (FOffset == FSound.size())
            FOffset = 0;
        // An empty sound never plays, so Fill only ever sees FOffset between 0 and the sound's
        // size.
        FPlaying = !FSound.empty();
    }

    void Halt()
    {
        TDeviceLock Lock(FDevice);
        FPlaying = false;
    }

    struct TState
    {
        qint64 FramesTaken;
        bool Playing;
        bool AtEnd;
    };

    // Read under one lock so the three fields agree; frames are offset over frame bytes, so an
    // offset of 80000 with 8-byte frames gives 10000.
    TState State() const
    {
        TDeviceLock Lock(FDevice);
        return {static_cast<qint64>(FOffset / static_cast<size_t>(FFrameBytes)), FPlaying,
                FOffset == FSound.size()};
    }

private:
    // SDL calls this on its audio thread while holding the device lock. It copies up to Len bytes
    // from FOffset and sets the rest to the device's silence value: with Len 8192 and 3000 bytes
    // left, 3000 are copied, 5192 are set to silence, and playing stops.
    static void SDLCALL Fill(void* UserData, Uint8* Stream, int Len)
    {
        auto* Self = static_cast<TOutput*>(UserData);
        size_t Given = 0;
        if (Self->FPlaying) {
            Given = std::min(static_cast<size_t>(Len), Self->FSound.size() - Self->FOffset);
            if (Given > 0)
                std::memcpy(Stream, Self->FSound.data() + Self->FOffset, Given);
            Self->FOffset += Given;
            if (Self->FOffset == Self->FSound.size())
                Self->FPlaying = false;
        }
        // Also runs when not playing, so a stopped or empty player always fills the whole buffer
        // with silence.
        std::memset(Stream + Given, Self->FFormat.silence, static_cast<size_t>(Len) - Given);
    }

    // Declared first, so SDL's audio starts before the device opens and quits only after the
    // destructor body has closed the device.
    TSDLAudio FSubsystem; // first in, last out
    SDL_AudioDeviceID FDevice = 0;
    SDL_AudioSpec FFormat{};
    int FFrameBytes = 1;
    // Shared with Fill, guarded by the device lock.
    std::vector<Uint8> FSound;
    size_t FOffset = 0;
    bool FPlaying = false;
};

TMediaPlayer::TMediaPlayer(QObject* Parent) : QObject(Parent) {}

TMediaPlayer::~TMediaPlayer() = default;

void TMediaPlayer::CheckOpen() const
{
    if (!FIsOpen)
        throw TMediaPlayerError(TMediaPlayerError::TKind::NotOpen,
                                QStringLiteral("No MCI device open"));
}

// Closing first means a failure below leaves no file open. The file is decoded before the device
// is touched, so a bad file leaves the device as it was. A lost device is dropped and a new one
// opened.
void TMediaPlayer::Open()
{
    Close();
    const TDecodedSound Sound = ReadSoundFile(FFileName, FDeviceType);
    if (FOutput && FOutput->Lost())
        FOutput.reset(); // try the device anew
    if (!FOutput)
        FOutput = std::make_unique<TOutput>();
    // Converted to the format the device actually granted, which may differ from the one asked
    // for.
    FOutput->Load(ConvertForDevice(FFileName, Sound, FOutput->Format()));
    // Rounded up: 22050 frames at 44100 Hz give (22050000 + 44099) / 44100 = 500 ms, and 22051
    // frames give 501.
    FLength = (Sound.Frames * 1000 + Sound.Rate - 1) / Sound.Rate;
    FIsOpen = true;
}

void TMediaPlayer::Play()
{
    CheckOpen();
    FOutput->Start();
}

void TMediaPlayer::Stop()
{
    CheckOpen();
    FOutput->Halt();
}

// Only empties the device and keeps it open, so the next file plays through the same output
// stream.
void TMediaPlayer::Close()
{
    if (!FIsOpen)
        return;
    FOutput->Load({});
    FIsOpen = false;
    FLength = 0;
}

TMPModes TMediaPlayer::Mode() const
{
    if (!FIsOpen)
        return TMPModes::mpNotReady;
    // A sound played to its end reads as mpOpen, since Fill clears Playing when the last byte is
    // copied.
    return FOutput->State().Playing ? TMPModes::mpPlaying : TMPModes::mpOpen;
}

qint64 TMediaPlayer::Position() const
{
    if (!FIsOpen)
        return 0;
    const TOutput::TState State = FOutput->State();
    if (State.AtEnd)
        return FLength;
    // FramesTaken counts what Fill has handed to SDL, which runs ahead of what has been heard.
    const qint64 Taken = State.FramesTaken * 1000 / FOutput->Format().freq;
    // Held below FLength until the end, because rounding up in Open can make FLength equal to
    // frames not yet all taken; only AtEnd reports the full length.
    return std::min(Taken, std::max<qint64>(FLength - 1, 0));
}

qint64 TMediaPlayer::Length() const
{
    CheckOpen();
    return FLength;
}
