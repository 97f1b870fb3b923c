#pragma once
// Test helpers for the capture chain: raw input files for SDL's disk driver,
// a strict reader of the wave files it leads to, and a limit on file sizes.

#include <QByteArray>
#include <QString>

#include <sys/resource.h>

#include <csignal>

// Bytes from a fixed-seed generator: a dropped or repeated buffer anywhere
// shifts everything after it, which no counter wrap-around can hide.
QByteArray KnownBytes(qsizetype Count, quint32 Seed);

// What the RIFF chunks of a wave file say, read without libsndfile so that a
// header libsndfile would forgive still fails. Problem is empty when the file
// is complete: RIFF size = file size - 8 and the data chunk ends the file.
struct TWaveFacts
{
    QString Problem;
    int FormatTag = 0; // 1 PCM, 0xFFFE extensible
    int Channels = 0;
    int SampleRate = 0;
    int Bits = 0;
    QByteArray Data;
};
TWaveFacts ReadWaveFacts(const QString& FileName);

// Frames libsndfile finds in the file, -1 when it cannot open it.
long long SndfileFrames(const QString& FileName);

// Lets files of this process grow no further than Bytes while it lives; a
// write past the limit fails instead of ending the process.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t Bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FSaved);
        FSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit Limit = FSaved;
        Limit.rlim_cur = Bytes;
        setrlimit(RLIMIT_FSIZE, &Limit);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FSignal);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit FSaved{};
    void (*FSignal)(int) = nullptr;
};
