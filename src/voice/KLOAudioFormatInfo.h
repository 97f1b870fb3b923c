#pragma once
// The recording format the recorder keeps and the format dialog edits.

#include <QtGlobal>

struct TKLOAudioFormatInfo
{
    qint32 Bits = 16;          // bits per sample
    qint32 BufferSize = 1024;  // samples per capture buffer
    qint32 Channels = 2;
    qint32 SampleRate = 11025; // samples per second

    friend bool operator==(const TKLOAudioFormatInfo&, const TKLOAudioFormatInfo&) = default;
};
