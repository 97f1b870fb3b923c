#pragma once
// SDL's audio subsystem, started and ended with reference counting so that
// playback and capture can hold it at the same time. SDL reads
// SDL_AUDIODRIVER (and its disk driver's settings) when it starts.

#include <QStringList>

// Holds the audio subsystem for its lifetime.
class TSDLAudioUse
{
public:
    TSDLAudioUse(); // throws TKLOError when SDL's audio cannot start
    ~TSDLAudioUse();
    TSDLAudioUse(const TSDLAudioUse&) = delete;
    TSDLAudioUse& operator=(const TSDLAudioUse&) = delete;
};

// SDL's text for its last error.
QString SDLErrorText();

// Names of the capture devices SDL knows; empty when its audio cannot start.
QStringList SDLCaptureDeviceNames();
