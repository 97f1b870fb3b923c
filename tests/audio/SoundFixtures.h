#pragma once
// Small sound files made on the spot, SDL's disk driver as the output device,
// and waiting for the audio thread without sleeping for long.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

namespace SoundFixtures {

// Writes interleaved samples at full 32-bit scale; libsndfile narrows them to
// the file's sample size, float files get them scaled to -1..1. Returns false
// when the file could not be written.
inline bool WriteSound(const QString& Path, int Format, int Rate, int Channels,
                       const std::vector<int>& Samples)
{
    SF_INFO Info{};
    Info.samplerate = Rate;
    Info.channels = Channels;
    Info.format = Format;
    SNDFILE* File = sf_open(QFile::encodeName(Path).constData(), SFM_WRITE, &Info);
    if (!File)
        return false;
    const sf_count_t Frames = static_cast<sf_count_t>(Samples.size()) / Channels;
    const int Subtype = Format & SF_FORMAT_SUBMASK;
    bool Written;
    if (Subtype == SF_FORMAT_FLOAT || Subtype == SF_FORMAT_DOUBLE) {
        // libsndfile stores integers in float files unscaled.
        std::vector<double> Scaled(Samples.begin(), Samples.end());
        for (double& V : Scaled)
            V /= 2147483648.0;
        Written = sf_writef_double(File, Scaled.data(), Frames) == Frames;
    } else {
        Written = sf_writef_int(File, Samples.data(), Frames) == Frames;
    }
    return sf_close(File) == 0 && Written;
}

// A sine on every channel, starting at its crest so the first frame is loud.
inline std::vector<int> Sine(int Rate, int Channels, int Frames, double Hertz = 500,
                             double Amplitude = 0.5)
{
    std::vector<int> Samples;
    Samples.reserve(static_cast<size_t>(Frames) * Channels);
    for (int I = 0; I < Frames; ++I) {
        const double V = Amplitude * std::cos(2 * std::numbers::pi * Hertz * I / Rate);
        for (int C = 0; C < Channels; ++C)
            Samples.push_back(static_cast<int>(std::lround(V * 2147483647.0)));
    }
    return Samples;
}

// The raw 32-bit float frames the disk driver wrote.
inline std::vector<float> ReadFloats(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    const QByteArray Bytes = File.readAll();
    std::vector<float> Floats(static_cast<size_t>(Bytes.size()) / sizeof(float));
    if (!Floats.empty()) // memcpy wants real pointers even for no bytes
        std::memcpy(Floats.data(), Bytes.constData(), Floats.size() * sizeof(float));
    return Floats;
}

// Where Expected lies in Output, or -1.
inline long FindRun(const std::vector<float>& Output, const std::vector<float>& Expected)
{
    if (Expected.empty() || Output.size() < Expected.size())
        return -1;
    for (size_t At = 0; At + Expected.size() <= Output.size(); ++At)
        if (std::equal(Expected.begin(), Expected.end(), Output.begin() + static_cast<long>(At)))
            return static_cast<long>(At);
    return -1;
}

// Lets the event loop and the audio thread run until Done holds, in small
// steps; false when the deadline passed first.
inline bool WaitUntil(const std::function<bool()>& Done, int DeadlineMs = 5000)
{
    QElapsedTimer Timer;
    Timer.start();
    while (!Done()) {
        if (Timer.elapsed() > DeadlineMs)
            return false;
        QTest::qWait(2);
    }
    return true;
}

} // namespace SoundFixtures
