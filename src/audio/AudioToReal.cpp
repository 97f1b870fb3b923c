/*
 * Turns captured audio into scope values, keeping a ring of the newest kLength display values per
 * channel; the second ring is used only when the input has more than one channel. CaptureData
 * fills the rings on the delivery thread, and Signals copies them oldest first under the same
 * mutex. FGeneration is bumped after every change.
 */
#include "AudioToReal.h"

#include <algorithm>
#include <cmath>

TKLOAudioToReal::~TKLOAudioToReal()
{
    DetachFromInput();
}

double ScopeDisplayValue(double Normalized)
{
    constexpr double Gain = 3.0;
    const double Clamped = std::clamp(Normalized, -1.0, 1.0);
    // Soft compression scaled to plus or minus 1000: a sample of 1.0 gives 1000 and 0.1 gives
    // about 293, so quiet input stays visible.
    return std::tanh(Gain * Clamped) / std::tanh(Gain) * 1000.0;
}

TKLORealSignals TKLOAudioToReal::Signals() const
{
    TKLORealSignals Result;
    std::lock_guard Lock(FMutex);
    std::vector<double>* Out[2] = {&Result.Channel0, &Result.Channel1};
    for (int C = 0; C < 2; ++C) {
        const std::vector<double>& Ring = FRing[C];
        if (Ring.empty())
            continue;
        Out[C]->reserve(Ring.size());
        // FNext is the oldest slot, so the copy starts there and then wraps to the start of the
        // ring.
        Out[C]->insert(Out[C]->end(), Ring.begin() + FNext, Ring.end());
        Out[C]->insert(Out[C]->end(), Ring.begin(), Ring.begin() + FNext);
    }
    return Result;
}

void TKLOAudioToReal::CaptureStarted(const TKLOSampleFormat& Format)
{
    {
        std::lock_guard Lock(FMutex);
        FFormat = Format;
        FRing[0].assign(kLength, 0.0);
        FRing[1].assign(Format.Channels > 1 ? kLength : 0, 0.0);
        FNext = 0;
    }
    ++FGeneration;
}

void TKLOAudioToReal::CaptureData(const std::byte* Data, std::size_t Bytes) noexcept
{
    const std::size_t FrameBytes = std::size_t(FFormat.CapturedFrameBytes());
    const int SampleBytes = FFormat.CapturedSampleBytes();
    const std::size_t Frames = Bytes / FrameBytes;
    // Only the newest kLength frames can show.
    const std::size_t First = Frames > std::size_t(kLength) ? Frames - kLength : 0;
    {
        std::lock_guard Lock(FMutex);
        for (std::size_t F = First; F < Frames; ++F) {
            const std::byte* Frame = Data + F * FrameBytes;
            FRing[0][FNext] = ScopeDisplayValue(NormalizedSample(Frame, SampleBytes));
            if (!FRing[1].empty())
                FRing[1][FNext] = ScopeDisplayValue(NormalizedSample(Frame + SampleBytes, SampleBytes));
            FNext = (FNext + 1) % kLength;
        }
    }
    ++FGeneration;
}
