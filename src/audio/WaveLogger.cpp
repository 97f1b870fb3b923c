/*
 * Records captured audio to a wave file through libsndfile. CaptureStarted removes any old file
 * and opens a new one in the capture format, and CaptureData writes each block as raw PCM,
 * repacking 24-bit samples from their 32-bit words. CaptureStopped closes the file and reports the
 * first write or close error. CaptureData is noexcept, so a write error is stored rather than
 * thrown and stops further writes until the next start.
 */
#include "WaveLogger.h"

#include "platform/ErrorReport.h"

#include <QDir>
#include <QFile>

#include <sndfile.h>

void TKLOWaveLogger::TCloser::operator()(sf_private_tag* File) const
{
    sf_close(File);
}

TKLOWaveLogger::~TKLOWaveLogger()
{
    DetachFromInput();
}

namespace {

int PcmSubformat(int Bits)
{
    switch (Bits) {
    case 8: return SF_FORMAT_PCM_U8; // 8-bit wave samples are unsigned, as SDL captures them
    case 16: return SF_FORMAT_PCM_16;
    case 24: return SF_FORMAT_PCM_24;
    // Any other bit count, 32 included, is written as 32-bit PCM.
    default: return SF_FORMAT_PCM_32;
    }
}

QString Shown(const QString& FileName)
{
    return QStringLiteral("“") + QDir::toNativeSeparators(FileName) + QStringLiteral("”");
}

} // namespace

void TKLOWaveLogger::CaptureStarted(const TKLOSampleFormat& Format)
{
    // Any earlier file is closed first, with no error reported for it, and the counters and stored
    // error start afresh.
    FFile.reset();
    FFormat = Format;
    FFramesWritten = 0;
    FWriteError.clear();
    if (QFile::exists(FFileName) && !QFile::remove(FFileName))
        throw TKLOError(QStringLiteral("无法删除旧的录音文件") + Shown(FFileName));

    SF_INFO Info{};
    Info.samplerate = Format.SampleRate;
    Info.channels = Format.Channels;
    Info.format = SF_FORMAT_WAV | PcmSubformat(Format.Bits);
    FFile.reset(sf_open(QFile::encodeName(FFileName).constData(), SFM_WRITE, &Info));
    if (!FFile)
        throw TKLOError(QStringLiteral("无法创建录音文件") + Shown(FFileName) + QStringLiteral("：") +
                        QString::fromLocal8Bit(sf_strerror(nullptr)));
}

void TKLOWaveLogger::CaptureData(const std::byte* Data, std::size_t Bytes) noexcept
{
    if (!FFile || !FWriteError.isEmpty() || Bytes == 0)
        return;
    const std::byte* Out = Data;
    std::size_t OutBytes = Bytes;
    if (FFormat.Bits == 24) {
        // Little-endian 32-bit words: the upper three bytes are the 24-bit sample.
        FPacked.resize(Bytes / 4 * 3);
        std::byte* To = FPacked.data();
        for (std::size_t I = 0; I + 4 <= Bytes; I += 4, To += 3) {
            // Byte 0, the low byte below 24-bit precision, is dropped.
            To[0] = Data[I + 1];
            To[1] = Data[I + 2];
            To[2] = Data[I + 3];
        }
        Out = FPacked.data();
        OutBytes = FPacked.size();
    }
    // Raw writing needs bytes already in the file's subformat, which is why 24-bit data is
    // repacked and 8-bit data stays unsigned.
    if (sf_write_raw(FFile.get(), Out, sf_count_t(OutBytes)) != sf_count_t(OutBytes)) {
        FWriteError = QString::fromLocal8Bit(sf_strerror(FFile.get()));
        return;
    }
    // Counted from the captured bytes, not the packed ones: 4096 bytes of 24-bit stereo, with
    // 8-byte frames, count 512 frames.
    FFramesWritten += (long long)(Bytes / std::size_t(FFormat.CapturedFrameBytes()));
}

void TKLOWaveLogger::CaptureStopped()
{
    if (!FFile)
        return;
    // Closing writes the final sizes into the header.
    const int Closed = sf_close(FFile.release());
    // Released before closing so TCloser cannot close the file again; a stored write error takes
    // precedence over the close result.
    QString Reason = FWriteError;
    if (Reason.isEmpty() && Closed != 0)
        Reason = QString::fromLocal8Bit(sf_error_number(Closed));
    // Thrown only after the file is closed, so a failed recording never stays open.
    if (!Reason.isEmpty())
        throw TKLOError(QStringLiteral("写入录音文件") + Shown(FFileName) + QStringLiteral("时出错：") +
                        Reason);
}
