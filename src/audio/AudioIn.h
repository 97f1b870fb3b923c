#pragma once
// Audio input: captures from an SDL capture device and hands the audio to its
// sinks (the wave writer, the scope's converter).
//
// SDL's audio thread only copies each buffer into a queue; a delivery thread
// of the input's own hands the queued buffers to the sinks. A slow disk or a
// busy window never makes the device wait or lose audio.

#include "SampleFormat.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

// The device name that stands for the system's default capture device, in
// any letter case.
inline const QString kDefaultCaptureDevice = QStringLiteral("Default");
bool IsDefaultCaptureDevice(const QString& Name);

class TKLOAudioIn;

// Receives the audio of an input it was added to.
class TKLOAudioSink
{
public:
    TKLOAudioSink() = default;
    virtual ~TKLOAudioSink();
    TKLOAudioSink(const TKLOAudioSink&) = delete;
    TKLOAudioSink& operator=(const TKLOAudioSink&) = delete;

protected:
    friend class TKLOAudioIn;

    // The caller's thread, before the first buffer; an exception fails the start.
    virtual void CaptureStarted(const TKLOSampleFormat& Format) = 0;
    // The delivery thread: whole frames in the captured format. Keeps its
    // failures to itself until CaptureStopped.
    virtual void CaptureData(const std::byte* Data, std::size_t Bytes) noexcept = 0;
    // The caller's thread, after the last buffer; an exception is reported by Stop.
    virtual void CaptureStopped() = 0;

    // Every sink calls this first in its destructor, while it is still whole: a
    // running capture stops and the sink leaves its input.
    void DetachFromInput() noexcept;

private:
    TKLOAudioIn* FInput = nullptr;
};

class TKLOAudioIn
{
public:
    TKLOAudioIn();
    ~TKLOAudioIn(); // a running capture stops; the sinks finish their files
    TKLOAudioIn(const TKLOAudioIn&) = delete;
    TKLOAudioIn& operator=(const TKLOAudioIn&) = delete;

    // The format of the next capture.
    void SetBits(int Bits) { FBits = Bits; }                  // 8, 16, 24 or 32
    void SetBufferSize(int Frames) { FBufferSize = Frames; }  // frames per device buffer
    void SetChannels(int Channels) { FChannels = Channels; }  // 1 to 8
    void SetSampleRate(int Rate) { FSampleRate = Rate; }      // frames per second
    int Bits() const { return FBits; }
    int BufferSize() const { return FBufferSize; }
    int Channels() const { return FChannels; }
    int SampleRate() const { return FSampleRate; }

    // "Default" or the name of a capture device; read at the next start. Names
    // that match no device record from the default device.
    QString DeviceName() const { return FDeviceName; }
    void SetDeviceName(const QString& Name) { FDeviceName = Name; }

    // Sinks are not owned. Removing a sink stops a capture that feeds it.
    void AddSink(TKLOAudioSink& Sink);
    void RemoveSink(TKLOAudioSink& Sink) noexcept;

    // Opens the device in the current format and starts the sinks; throws
    // TKLOError when the format, the device or a sink fails (nothing then runs).
    void Start();
    // Ends the capture; every sink has taken all audio and finished before this
    // returns. Throws TKLOError when a sink failed or audio was lost; the
    // capture has ended all the same.
    void Stop();
    bool IsCapturing() const { return FSession != nullptr; }

    // Frames handed to the sinks since the last start.
    long long FramesDelivered() const;

private:
    class TSession;

    int FBits = 16;
    int FBufferSize = 1024;
    int FChannels = 2;
    int FSampleRate = 11025;
    QString FDeviceName = kDefaultCaptureDevice;
    std::vector<TKLOAudioSink*> FSinks;
    std::unique_ptr<TSession> FSession;
    long long FLastFrames = 0;
};

// The device to open for a chosen name: empty for the default device.
QString CaptureDeviceToOpen(const QString& Name, const QStringList& Devices);
