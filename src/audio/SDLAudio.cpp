/*
 * Wraps SDL's audio subsystem: TSDLAudioUse starts it in its constructor and quits it in its
 * destructor, and SDLCaptureDeviceNames holds it only while listing capture devices.
 */
#include "SDLAudio.h"

#include "platform/ErrorReport.h"

#include <QCoreApplication>

#include <SDL.h>

TSDLAudioUse::TSDLAudioUse()
{
    // The application handles Ctrl+C and termination itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const QByteArray AppName = QCoreApplication::applicationName().toUtf8();
    // The name is passed only when set; otherwise SDL keeps its own default.
    if (!AppName.isEmpty())
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, AppName.constData());
    // SDL counts these inits, so each constructed use is matched by one quit.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw TKLOError(QStringLiteral("无法启动声音系统：") + SDLErrorText());
}

TSDLAudioUse::~TSDLAudioUse()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

QString SDLErrorText()
{
    return QString::fromUtf8(SDL_GetError());
}

QStringList SDLCaptureDeviceNames()
{
    QStringList Names;
    try {
        TSDLAudioUse Audio;
        // The argument 1 asks SDL for capture devices rather than output devices.
        const int Count = SDL_GetNumAudioDevices(1);
        for (int I = 0; I < Count; ++I) {
            if (const char* Name = SDL_GetAudioDeviceName(I, 1))
                Names.append(QString::fromUtf8(Name));
        }
    } catch (const TKLOError&) {
        // no sound system, no devices
    }
    return Names;
}
