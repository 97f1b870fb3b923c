#pragma once
// The shape of captured audio as the capture chain hands it on.

#include <cstddef>

struct TKLOSampleFormat
{
    int Bits = 16; // bits per sample in the wave file: 8, 16, 24 or 32
    int Channels = 2;
    int SampleRate = 11025;

    // SDL has no 24-bit capture: such audio arrives in 32-bit words.
    int CapturedSampleBytes() const { return Bits == 24 ? 4 : Bits / 8; }
    int CapturedFrameBytes() const { return CapturedSampleBytes() * Channels; }
};

bool IsSupportedBits(int Bits);

// One captured sample as a value from -1 up to just below 1. Samples are
// little-endian; 8-bit samples are unsigned around 128, as in wave files.
double NormalizedSample(const std::byte* Sample, int CapturedSampleBytes);
