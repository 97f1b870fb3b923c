#pragma once
// Audio to real values: a sink of an audio input that keeps the latest
// samples of channels 0 and 1 as two real-valued signals in the scope's range
// of -1000 to 1000. The delivery thread writes them; the window reads them at
// its own pace.

#include "AudioIn.h"

#include <atomic>
#include <mutex>
#include <vector>

struct TKLORealSignals
{
    // The latest values of each channel, oldest first. Channel1 is empty for
    // mono audio; both are empty before the first capture.
    std::vector<double> Channel0;
    std::vector<double> Channel1;
};

class TKLOAudioToReal final : public TKLOAudioSink
{
public:
    static constexpr int kLength = 1024; // samples per signal

    TKLOAudioToReal() = default;
    ~TKLOAudioToReal() override;

    TKLORealSignals Signals() const;
    // Changes whenever the signals change.
    unsigned long long Generation() const { return FGeneration.load(); }

protected:
    void CaptureStarted(const TKLOSampleFormat& Format) override;
    void CaptureData(const std::byte* Data, std::size_t Bytes) noexcept override;
    void CaptureStopped() override {}

private:
    mutable std::mutex FMutex;
    TKLOSampleFormat FFormat;
    std::vector<double> FRing[2]; // ring buffers of kLength values
    int FNext = 0;                // where the next frame goes
    std::atomic<unsigned long long> FGeneration{0};
};

// The display value of a sample given from -1 to 1: about three times the
// sample for speech (peaks around a tenth to a third of full scale then fill a
// third to three quarters of the range), bending smoothly towards the edge,
// which full scale just reaches. Waveforms at speech level keep their shape.
double ScopeDisplayValue(double Normalized);
