/*
 * Gives tests a repeatable byte source and two independent views of a wave file. ReadWaveFacts
 * checks the RIFF header and size, then walks the chunks up to the data chunk, filling in the
 * format fields and data bytes or a Problem text. SndfileFrames gives libsndfile's frame count to
 * compare against.
 */
#include "WaveFileCheck.h"

#include <QFile>
#include <QtEndian>

#include <sndfile.h>

// A 32-bit linear congruential step that wraps mod 2^32. Each byte takes the top 8 bits, because
// the low bits of such a generator repeat with short periods. The same Seed always gives the same
// bytes.
QByteArray KnownBytes(qsizetype Count, quint32 Seed)
{
    QByteArray Bytes(Count, Qt::Uninitialized);
    quint32 State = Seed;
    for (qsizetype I = 0; I < Count; ++I) {
        State = State * 1664525u + 1013904223u;
        Bytes[I] = char(State >> 24);
    }
    return Bytes;
}

TWaveFacts ReadWaveFacts(const QString& FileName)
{
    TWaveFacts Facts;
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly)) {
        Facts.Problem = QStringLiteral("cannot open");
        return Facts;
    }
    const QByteArray All = File.readAll();
    auto U32 = [&](qsizetype At) { return qFromLittleEndian<quint32>(All.constData() + At); };
    auto U16 = [&](qsizetype At) { return qFromLittleEndian<quint16>(All.constData() + At); };
    if (All.size() < 12 || !All.startsWith("RIFF") || All.mid(8, 4) != "WAVE") {
        Facts.Problem = QStringLiteral("no RIFF WAVE header");
        return Facts;
    }
    if (U32(4) != quint32(All.size() - 8)) {
        Facts.Problem = QStringLiteral("RIFF size %1, file size %2").arg(U32(4)).arg(All.size());
        return Facts;
    }
    bool HaveFormat = false;
    // Each chunk is an 8-byte id and size header, followed by a body padded to an even length: a
    // 3-byte chunk at 12 puts the next one at 24. Fewer than 8 trailing bytes end the walk as "no
    // data chunk".
    for (qsizetype At = 12; At + 8 <= All.size();) {
        const QByteArray Id = All.mid(At, 4);
        const quint32 Size = U32(At + 4);
        const qsizetype Body = At + 8;
        if (Body + qsizetype(Size) > All.size()) {
            Facts.Problem = QStringLiteral("chunk %1 runs past the end").arg(QString::fromLatin1(Id));
            return Facts;
        }
        if (Id == "fmt " && Size >= 16) {
            HaveFormat = true;
            Facts.FormatTag = U16(Body);
            Facts.Channels = U16(Body + 2);
            Facts.SampleRate = int(U32(Body + 4));
            Facts.Bits = U16(Body + 14);
        } else if (Id == "data") {
            // The data chunk, with its pad byte, must end the file exactly. The walk stops at this
            // chunk, so a fmt chunk placed after it is never read.
            if (Body + qsizetype(Size) + (Size & 1) != All.size()) {
                Facts.Problem = QStringLiteral("data chunk does not end the file");
                return Facts;
            }
            Facts.Data = All.mid(Body, Size);
            if (!HaveFormat)
                Facts.Problem = QStringLiteral("data before fmt");
            return Facts;
        }
        At = Body + Size + (Size & 1);
    }
    Facts.Problem = QStringLiteral("no data chunk");
    return Facts;
}

// Returns -1 when libsndfile cannot open the file; otherwise the frame count it fills in at open.
long long SndfileFrames(const QString& FileName)
{
    SF_INFO Info{};
    SNDFILE* File = sf_open(QFile::encodeName(FileName).constData(), SFM_READ, &Info);
    if (!File)
        return -1;
    sf_close(File);
    return Info.frames;
}
