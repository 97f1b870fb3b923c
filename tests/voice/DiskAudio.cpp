/*
 * Points SDL's audio at files for the whole test process. A global gtest environment makes a
 * temporary folder in SetUp, sets SDL's disk driver to capture from input.raw and play into
 * played.raw there, and deletes the folder in TearDown. The path helpers read that folder, so they
 * work only between SetUp and TearDown.
 */
#include "DiskAudio.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

class TDiskAudio final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        FDir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(FDir->isValid());
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILEIN", QFile::encodeName(DiskInputFile()));
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(DiskOutputFile()));
    }
    void TearDown() override { FDir.reset(); }

    std::unique_ptr<QTemporaryDir> FDir;
};

// Registered during static initialization, so gtest owns it and runs SetUp before any test.
TDiskAudio* const Audio = static_cast<TDiskAudio*>(::testing::AddGlobalTestEnvironment(new TDiskAudio));

} // namespace

QString DiskInputFile()
{
    return Audio->FDir->filePath(QStringLiteral("input.raw"));
}

QString DiskOutputFile()
{
    return Audio->FDir->filePath(QStringLiteral("played.raw"));
}

void WriteDiskInput(const QByteArray& Bytes)
{
    QFile File(DiskInputFile());
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(File.write(Bytes), Bytes.size());
}

QByteArray VoiceLikeFrames(int Frames, int Channels, int SampleRate)
{
    QByteArray Bytes;
    Bytes.reserve(qsizetype(Frames) * Channels * 2);
    double Phase = 0;
    for (int I = 0; I < Frames; ++I) {
        const double T = double(I) / SampleRate;
        const double Pitch = 180 + 40 * std::sin(2 * std::numbers::pi * 1.3 * T);
        Phase += 2 * std::numbers::pi * Pitch / SampleRate;
        // Squared sine of the fractional part of 3T gives three syllables a second, silent at each
        // third of a second and loudest midway.
        const double Syllable = std::pow(std::sin(std::numbers::pi * std::fmod(T * 3.0, 1.0)), 2);
        const double V = Syllable * (0.22 * std::sin(Phase) + 0.12 * std::sin(2 * Phase + 0.7)
                                     + 0.06 * std::sin(3 * Phase + 1.9));
        for (int C = 0; C < Channels; ++C) {
            // The three harmonics sum to at most 0.40, so peaks stay near 13107 and cannot clip.
            // Every channel after the first carries 0.6 of it.
            const auto Sample = qint16(std::lround((C == 0 ? V : 0.6 * V) * 32767));
            Bytes.append(reinterpret_cast<const char*>(&Sample), 2);
        }
    }
    return Bytes;
}
