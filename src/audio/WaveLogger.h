#pragma once
// Wave file writer: a sink of an audio input that writes the captured audio as
// an uncompressed PCM RIFF WAVE file while it arrives. The file is created
// anew when the capture starts and complete and closed when it stops.

#include "AudioIn.h"

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

struct sf_private_tag; // libsndfile's SNDFILE

class TKLOWaveLogger final : public TKLOAudioSink
{
public:
    TKLOWaveLogger() = default;
    ~TKLOWaveLogger() override;

    // The file to write; read at the start of each capture.
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& FileName) { FFileName = FileName; }

    // Frames written to the file since the capture started.
    long long FramesWritten() const { return FFramesWritten.load(); }

protected:
    void CaptureStarted(const TKLOSampleFormat& Format) override;
    void CaptureData(const std::byte* Data, std::size_t Bytes) noexcept override;
    void CaptureStopped() override;

private:
    struct TCloser
    {
        void operator()(sf_private_tag* File) const;
    };

    QString FFileName;
    TKLOSampleFormat FFormat;
    std::unique_ptr<sf_private_tag, TCloser> FFile;
    std::vector<std::byte> FPacked; // 24-bit samples, packed from their 32-bit words
    std::atomic<long long> FFramesWritten{0};
    QString FWriteError; // set on the delivery thread, read after it ended
};
