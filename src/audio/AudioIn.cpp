/*
 * Captures audio from an SDL device and hands it to sinks through a session object that exists
 * only while capturing. Start checks the format, builds a session holding a copy of the sink list
 * and opens the device with the session as callback data. It then starts each sink and the
 * delivery thread, and only after that unpauses the device. SDL's thread queues copies of its
 * buffers; the delivery thread hands whole frames to every sink and recycles the emptied buffers.
 * Stop closes the device, drains the queue, stops each sink and reports the first failure or any
 * lost audio.
 */
#include "AudioIn.h"

#include "SDLAudio.h"
#include "platform/ErrorReport.h"

#include <QStringList>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

TKLOAudioSink::~TKLOAudioSink()
{
    DetachFromInput();
}

void TKLOAudioSink::DetachFromInput() noexcept
{
    if (FInput)
        FInput->RemoveSink(*this);
}

// One running capture: the open device, the queue between SDL's audio thread
// and the delivery thread, and the sinks it feeds.
class TKLOAudioIn::TSession
{
public:
    // The sink list is a copy, so a sink added while capturing joins only at the next start.
    TSession(std::vector<TKLOAudioSink*> Sinks, const TKLOSampleFormat& Format)
        : FSinks(std::move(Sinks)), FFrameBytes(std::size_t(Format.CapturedFrameBytes()))
    {
        // Ten seconds of audio may wait for a slow disk before any is lost.
        const std::size_t BytesPerSecond = FFrameBytes * std::size_t(Format.SampleRate);
        // The queue may hold ten seconds of audio but never less than 4 MiB: with 4-byte frames at
        // 11025 Hz, ten seconds is 441000 bytes, so the 4194304-byte floor applies.
        FMaxQueued = std::max<std::size_t>(std::size_t(4) << 20, BytesPerSecond * 10);
    }

    ~TSession()
    {
        // The device is still open here only when Start threw after opening it, because Stop sets
        // Device to 0 first.
        if (Device != 0)
            SDL_CloseAudioDevice(Device);
        FinishDelivery();
    }

    TSDLAudioUse Audio; // first in, last out: SDL outlives the device
    SDL_AudioDeviceID Device = 0;
    std::vector<TKLOAudioSink*> FSinks;

    static void SDLCALL Callback(void* User, Uint8* Stream, int Length)
    {
        static_cast<TSession*>(User)->Push(reinterpret_cast<const std::byte*>(Stream),
                                           std::size_t(Length));
    }

    void StartDelivery()
    {
        FDelivery = std::thread([this] { Deliver(); });
    }

    // Hands on what is still queued, then ends the delivery thread. Call after
    // the device is closed, so that nothing more arrives.
    void FinishDelivery()
    {
        {
            std::lock_guard Lock(FMutex);
            FFinished = true;
        }
        FReady.notify_one();
        // joinable is false when Start failed before StartDelivery, so such a session finishes
        // without a join.
        if (FDelivery.joinable())
            FDelivery.join();
    }

    // These counters are atomic because the caller's thread reads them while the delivery thread
    // counts.
    long long Frames() const { return FFrames.load(); }
    long long Dropped() const { return FDropped.load(); }

private:
    using TBuffer = std::vector<std::byte>;

    // SDL's audio thread: copy and go; never waits on a sink.
    void Push(const std::byte* Data, std::size_t Bytes)
    {
        TBuffer Buffer;
        {
            std::lock_guard Lock(FMutex);
            // Room is reserved under the lock before copying. A buffer that would pass FMaxQueued
            // is dropped whole and counted, and Stop later reports the loss.
            if (FQueued + Bytes > FMaxQueued) {
                ++FDropped;
                return;
            }
            FQueued += Bytes;
            if (!FSpare.empty()) {
                Buffer = std::move(FSpare.back());
                FSpare.pop_back();
            }
        }
        // The copy happens outside the lock, into a recycled buffer's capacity when a spare one
        // exists, so the delivery thread is not held up by it.
        Buffer.assign(Data, Data + Bytes);
        {
            std::lock_guard Lock(FMutex);
            FFull.push_back(std::move(Buffer));
        }
        FReady.notify_one();
    }

    void Deliver()
    {
        std::unique_lock Lock(FMutex);
        for (;;) {
            // Once finished, the loop still drains FFull and returns only when it is empty, so
            // audio queued before the device closed still reaches the sinks.
            FReady.wait(Lock, [this] { return FFinished || !FFull.empty(); });
            if (FFull.empty())
                return; // finished and drained
            TBuffer Buffer = std::move(FFull.front());
            FFull.pop_front();
            Lock.unlock();
            // A trailing partial frame is not handed on: of 1026 bytes in 4-byte frames, 1024 are
            // passed.
            const std::size_t Whole = Buffer.size() / FFrameBytes * FFrameBytes;
            for (TKLOAudioSink* Sink : FSinks)
                Sink->CaptureData(Buffer.data(), Whole);
            FFrames += (long long)(Whole / FFrameBytes);
            Lock.lock();
            // The whole buffer size is released, partial frame included, matching what Push
            // reserved.
            FQueued -= Buffer.size();
            FSpare.push_back(std::move(Buffer));
        }
    }

    const std::size_t FFrameBytes;
    std::size_t FMaxQueued = 0;
    std::mutex FMutex;
    std::condition_variable FReady;
    std::deque<TBuffer> FFull;
    std::vector<TBuffer> FSpare; // emptied buffers, reused so SDL's thread rarely allocates
    std::size_t FQueued = 0;
    bool FFinished = false;
    std::thread FDelivery;
    std::atomic<long long> FFrames{0};
    std::atomic<long long> FDropped{0};
};

TKLOAudioIn::TKLOAudioIn() = default;

TKLOAudioIn::~TKLOAudioIn()
{
    try {
        // A destructor must not throw, so a failure from Stop is dropped here.
        Stop();
    } catch (...) {
        // the files are complete; there is no one left to tell
    }
    // Unlinking the sinks keeps their later destructors from calling into this input after it is
    // gone.
    for (TKLOAudioSink* Sink : FSinks)
        Sink->FInput = nullptr;
}

void TKLOAudioIn::AddSink(TKLOAudioSink& Sink)
{
    // Adding a sink twice has no effect. A sink on another input leaves that input first, which
    // may stop that input's capture.
    if (Sink.FInput == this)
        return;
    if (Sink.FInput)
        Sink.FInput->RemoveSink(Sink);
    Sink.FInput = this;
    FSinks.push_back(&Sink);
}

void TKLOAudioIn::RemoveSink(TKLOAudioSink& Sink) noexcept
{
    // A running session's sink list cannot change while delivery runs, so removing one of its
    // sinks stops the whole capture, every other sink included.
    if (FSession && std::ranges::find(FSession->FSinks, &Sink) != FSession->FSinks.end()) {
        try {
            Stop();
        } catch (...) {
            // the sink is leaving; its file is complete all the same
        }
    }
    std::erase(FSinks, &Sink);
    if (Sink.FInput == this)
        Sink.FInput = nullptr;
}

namespace {

SDL_AudioFormat SDLFormatFor(int Bits)
{
    switch (Bits) {
    case 8: return AUDIO_U8;
    case 16: return AUDIO_S16LSB;
    // 24-bit audio is captured as 32-bit signed samples; CheckFormat has ruled out every other
    // size before this is reached.
    default: return AUDIO_S32LSB; // 24 and 32 bits
    }
}

void CheckFormat(int Bits, int BufferSize, int Channels, int SampleRate)
{
    if (!IsSupportedBits(Bits))
        throw TKLOError(QStringLiteral("不支持 %1 位的录音格式").arg(Bits));
    if (Channels < 1 || Channels > 8)
        throw TKLOError(QStringLiteral("不支持 %1 个声道的录音").arg(Channels));
    if (SampleRate < 1)
        throw TKLOError(QStringLiteral("采样比率 %1 无效").arg(SampleRate));
    // The limit fits the 16-bit sample count of SDL_AudioSpec, and 1 to 8 channels fit its 8-bit
    // channel count.
    if (BufferSize < 1 || BufferSize > 65535)
        throw TKLOError(QStringLiteral("缓存大小 %1 无效，应在 1 到 65535 之间").arg(BufferSize));
}

} // namespace

void TKLOAudioIn::Start()
{
    // Starting while already capturing does nothing, and format changes made since then are not
    // applied.
    if (FSession)
        return;
    CheckFormat(FBits, FBufferSize, FChannels, FSampleRate);
    const TKLOSampleFormat Format{FBits, FChannels, FSampleRate};
    // The session is made before the device opens because SDL's callback receives it as its user
    // data.
    auto Session = std::make_unique<TSession>(FSinks, Format);

    const QByteArray Name = CaptureDeviceToOpen(FDeviceName, SDLCaptureDeviceNames()).toUtf8();
    SDL_AudioSpec Wanted{};
    Wanted.freq = FSampleRate;
    Wanted.format = SDLFormatFor(FBits);
    Wanted.channels = Uint8(FChannels);
    Wanted.samples = Uint16(FBufferSize);
    Wanted.callback = &TSession::Callback;
    Wanted.userdata = Session.get();
    SDL_AudioSpec Got{};
    // No allowed changes: SDL converts whatever the device does into exactly this format.
    Session->Device = SDL_OpenAudioDevice(Name.isEmpty() ? nullptr : Name.constData(), 1,
                                          &Wanted, &Got, 0);
    if (Session->Device == 0)
        throw TKLOError(QStringLiteral("无法打开录音设备：") + SDLErrorText());
    // Throwing here destroys Session, whose destructor closes the device that was just opened.
    if (Got.freq != Wanted.freq || Got.format != Wanted.format || Got.channels != Wanted.channels)
        throw TKLOError(QStringLiteral("录音设备不接受所选的音频格式"));

    std::size_t Started = 0;
    try {
        // Sinks start in order. When one throws, only the sinks already started are stopped, and
        // the original exception goes on.
        for (; Started < Session->FSinks.size(); ++Started)
            Session->FSinks[Started]->CaptureStarted(Format);
    } catch (...) {
        for (std::size_t I = 0; I < Started; ++I) {
            try {
                Session->FSinks[I]->CaptureStopped();
            } catch (...) {
                // the first failure is the one to report
            }
        }
        throw;
    }

    // The device stays paused until the sinks and the delivery thread are running, so no callback
    // comes any earlier.
    Session->StartDelivery();
    SDL_PauseAudioDevice(Session->Device, 0);
    FLastFrames = 0;
    FSession = std::move(Session);
}

void TKLOAudioIn::Stop()
{
    if (!FSession)
        return;
    // Moving the session out first makes IsCapturing false and turns a nested Stop into a no-op.
    std::unique_ptr<TSession> Session = std::move(FSession);
    SDL_CloseAudioDevice(Session->Device); // waits for SDL's audio thread to leave the callback
    // Zeroing Device keeps the session's destructor from closing the device a second time.
    Session->Device = 0;
    Session->FinishDelivery();
    // The final count is kept, so FramesDelivered still reports it after the stop.
    FLastFrames = Session->Frames();

    QString Failure;
    for (TKLOAudioSink* Sink : Session->FSinks) {
        try {
            Sink->CaptureStopped();
        } catch (...) {
            if (Failure.isEmpty())
                Failure = CurrentExceptionMessage();
        }
    }
    // A sink's failure is reported ahead of lost audio; only one message is thrown.
    if (Failure.isEmpty() && Session->Dropped() > 0)
        Failure = QStringLiteral("录音数据来不及保存，录下的声音不完整");
    Session.reset();
    if (!Failure.isEmpty())
        throw TKLOError(Failure);
}

long long TKLOAudioIn::FramesDelivered() const
{
    return FSession ? FSession->Frames() : FLastFrames;
}

bool IsDefaultCaptureDevice(const QString& Name)
{
    return Name.compare(kDefaultCaptureDevice, Qt::CaseInsensitive) == 0;
}

QString CaptureDeviceToOpen(const QString& Name, const QStringList& Devices)
{
    // A name SDL does not list, such as a device that has been unplugged, falls back to the
    // default device, as does "default" in any letter case.
    if (IsDefaultCaptureDevice(Name) || !Devices.contains(Name))
        return QString();
    return Name;
}
