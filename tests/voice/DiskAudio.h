#pragma once
// The voice tests record from and play to files: SDL's disk driver for the
// whole process, set up before SDL's audio first starts. The input is a raw
// file that every capture device reads from its start, in real time.

#include <QByteArray>
#include <QString>

QString DiskInputFile();
QString DiskOutputFile();
// Replaces what the next capture reads.
void WriteDiskInput(const QByteArray& Bytes);

// Interleaved 16-bit frames of a voice-like sound: a few harmonics of a
// gliding pitch, in syllables that rise and fall.
QByteArray VoiceLikeFrames(int Frames, int Channels, int SampleRate);
