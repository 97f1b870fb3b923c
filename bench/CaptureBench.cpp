// Capture on SDL's disk driver: the whole chain (queue, wave writer,
// converter and a shown scope) against SDL delivering the same input to a
// callback that only counts it, in real time and many times faster.
//   kinlo_bench --benchmark_filter=Capture
#include "audio/AudioIn.h"
#include "audio/AudioToReal.h"
#include "audio/Scope.h"
#include "audio/WaveLogger.h"
#include "platform/ErrorReport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <SDL.h>

#include <atomic>
#include <cmath>

namespace {

struct TBenchFormat
{
    int Rate, Channels, Bits, BufferSize;
    int FrameBytes() const { return TKLOSampleFormat{Bits, Channels, Rate}.CapturedFrameBytes(); }
};

// A raw input of Seconds of noise for the disk driver; Delay is
// SDL_DISKAUDIODELAY in milliseconds per buffer, or null for real time.
class TDiskInput
{
public:
    TDiskInput(const TBenchFormat& F, double Seconds, const char* Delay)
        : Frames((long long)(F.Rate * Seconds))
    {
        QByteArray Bytes(qsizetype(Frames * F.FrameBytes()), Qt::Uninitialized);
        QRandomGenerator Random(42);
        Random.fillRange(reinterpret_cast<quint32*>(Bytes.data()), Bytes.size() / 4);
        QFile File(Dir.filePath(QStringLiteral("input.raw")));
        if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size())
            qFatal("cannot write the bench input");
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILEIN", QFile::encodeName(File.fileName()));
        if (Delay)
            qputenv("SDL_DISKAUDIODELAY", Delay);
        else
            qunsetenv("SDL_DISKAUDIODELAY");
    }
    const long long Frames;
    QTemporaryDir Dir;
};

// Runs the event loop (the scope's timer among it) until Done, without
// spinning: a busy loop would take a core from the threads being measured.
template <typename TDone>
void RunEventsUntil(TDone Done)
{
    while (!Done()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

TBenchFormat FormatOf(const benchmark::State& State)
{
    return {int(State.range(0)), int(State.range(1)), int(State.range(2)), int(State.range(3))};
}

// The baseline: SDL alone, its callback counting bytes. Seconds until the input is in.
double BareSeconds(const TBenchFormat& F, long long Frames)
{
    std::atomic<long long> Bytes{0};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        qFatal("SDL: %s", SDL_GetError());
    SDL_AudioSpec Want{};
    Want.freq = F.Rate;
    Want.format = F.Bits == 8 ? AUDIO_U8 : F.Bits == 16 ? AUDIO_S16LSB : AUDIO_S32LSB;
    Want.channels = Uint8(F.Channels);
    Want.samples = Uint16(F.BufferSize);
    Want.userdata = &Bytes;
    Want.callback = [](void* User, Uint8*, int Length) {
        *static_cast<std::atomic<long long>*>(User) += Length;
    };
    const SDL_AudioDeviceID Device = SDL_OpenAudioDevice(nullptr, 1, &Want, nullptr, 0);
    if (Device == 0)
        qFatal("SDL: %s", SDL_GetError());
    QElapsedTimer Clock;
    Clock.start();
    SDL_PauseAudioDevice(Device, 0);
    const long long Wanted = Frames * F.FrameBytes();
    RunEventsUntil([&] { return Bytes >= Wanted; });
    const double Seconds = double(Clock.nsecsElapsed()) / 1e9;
    SDL_CloseAudioDevice(Device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Seconds;
}

// The chain as the recorder wires it, with the scope shown and refreshing.
double ChainSeconds(const TBenchFormat& F, const TDiskInput& Input)
{
    TKLOAudioIn In;
    TKLOWaveLogger Logger;
    TKLOAudioToReal ToReal;
    TKLOScope Scope;
    Logger.SetFileName(Input.Dir.filePath(QStringLiteral("Recorded.wav")));
    In.AddSink(Logger);
    In.AddSink(ToReal);
    Scope.SetSource(&ToReal);
    Scope.resize(575, 216);
    Scope.show();
    In.SetBits(F.Bits);
    In.SetBufferSize(F.BufferSize);
    In.SetChannels(F.Channels);
    In.SetSampleRate(F.Rate);
    QElapsedTimer Clock;
    Clock.start();
    In.Start();
    RunEventsUntil([&] { return Logger.FramesWritten() >= Input.Frames; });
    const double Seconds = double(Clock.nsecsElapsed()) / 1e9;
    In.Stop(); // throws when audio was lost
    return Seconds;
}

// Each iteration runs the baseline and the chain on the same input, one
// after the other, so both meet the same load on a busy machine.
void BM_Capture(benchmark::State& State, double Seconds, const char* Delay)
{
    const TBenchFormat F = FormatOf(State);
    const TDiskInput Input(F, Seconds, Delay);
    double Bare = 0, Chain = 0;
    for (auto _ : State) {
        const double B = BareSeconds(F, Input.Frames);
        double C = 0;
        try {
            C = ChainSeconds(F, Input);
        } catch (const TKLOError& E) {
            State.SkipWithError(E.what());
            break;
        }
        State.SetIterationTime(C);
        Bare += B;
        Chain += C;
    }
    const double Runs = double(State.iterations());
    const double Audio = double(Input.Frames) / F.Rate;
    State.counters["bare_x_realtime"] = Audio * Runs / Bare;
    State.counters["chain_x_realtime"] = Audio * Runs / Chain;
    State.counters["chain_MB_per_s"] = double(Input.Frames) * F.FrameBytes() * Runs / Chain / 1e6;
}

// rate, channels, bits, buffer: the default format, the largest one the
// format dialog offers with 6 channels, and with 8.
void Formats(benchmark::internal::Benchmark* B)
{
    B->ArgNames({"rate", "ch", "bits", "buffer"});
    B->Args({11025, 2, 16, 1024})->Args({192000, 6, 32, 1024})->Args({192000, 8, 32, 4096});
    B->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

// One frame of the scope with two full traces of a sine, against the same
// frame without traces.
void BM_ScopeFrame(benchmark::State& State)
{
    const bool Traces = State.range(0) != 0;
    TKLOScope Scope;
    Scope.resize(575, 216);
    if (Traces) {
        TKLORealSignals Signals;
        for (int I = 0; I < TKLOAudioToReal::kLength; ++I) {
            Signals.Channel0.push_back(ScopeDisplayValue(0.3 * std::sin(I * 0.05)));
            Signals.Channel1.push_back(ScopeDisplayValue(0.1 * std::sin(I * 0.13)));
        }
        Scope.ShowSignals(Signals);
    }
    QPixmap Frame(Scope.size());
    Scope.render(&Frame); // the background is drawn once, on the first frame
    for (auto _ : State)
        Scope.render(&Frame);
    State.counters["frames_per_s"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScopeFrame)->ArgName("traces")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

// One second of audio at the driver's real-time pace: the chain keeps up when
// it finishes as soon as the baseline and Stop reports no lost audio.
BENCHMARK_CAPTURE(BM_Capture, RealTime, 1.0, nullptr)->Apply(Formats);
// Two seconds of audio with the driver handing over a buffer every
// millisecond, many times faster than real time: the margin the chain has.
BENCHMARK_CAPTURE(BM_Capture, Fast, 2.0, "1")->Apply(Formats);
