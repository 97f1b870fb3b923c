#pragma once
// The invisible media player that every window sounding a voice owns.
//
// Open reads the whole file into memory and lets go of it at once, so an open
// file can always be deleted or overwritten. The sound goes out through one
// SDL audio device per player, opened with the player's first file and kept
// until the player is destroyed, so consecutive voices share one output
// stream and a voice's tail is not cut off when the next file is opened.
// SDL picks the driver (SDL_AUDIODRIVER chooses another one).
//
// All calls come from the user-interface thread.

#include "platform/ErrorReport.h"

#include <QObject>
#include <QString>

#include <memory>

enum class TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };

// dtAutoSelect chooses by the file's extension: ".wav" plays as wave audio,
// any other extension as whatever sound file its content shows.
// dtWaveAudio accepts wave files only, whatever their name.
enum class TMPDeviceTypes { dtAutoSelect, dtWaveAudio };

// What the player asks of the output device; the device may grant something
// else, and the sound is converted to what it grants.
inline constexpr int kMediaPlayerOutputRate = 48000;
inline constexpr int kMediaPlayerOutputChannels = 2; // 32-bit float samples

class TMediaPlayerError : public TKLOError
{
public:
    enum class TKind {
        NotOpen,           // "No MCI device open"
        BadFile,           // the file is missing or cannot be played
        DeviceUnavailable, // no sound output could be opened
    };

    TMediaPlayerError(TKind Kind, const QString& Message);
    TKind Kind() const { return FKind; }

private:
    TKind FKind;
};

// Why the open file Handle (read from its start; FileName only names it in
// the text) would not play as wave audio, as with dtWaveAudio; empty when it
// would. The whole sound is decoded.
QString WaveFileProblem(int Handle, const QString& FileName);

class TMediaPlayer : public QObject
{
    Q_OBJECT

public:
    explicit TMediaPlayer(QObject* Parent = nullptr);
    ~TMediaPlayer() override; // ends the sound and closes the file

    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    TMPDeviceTypes DeviceType() const { return FDeviceType; }
    void SetDeviceType(TMPDeviceTypes Value) { FDeviceType = Value; }

    // Closes an open file, then opens FileName. Throws TMediaPlayerError
    // (BadFile or DeviceUnavailable); after a failure no file is open.
    void Open();
    // Plays from the current position, from the start when the sound has
    // ended; returns at once. Throws NotOpen without a file.
    void Play();
    // Stops the sound where it is; the file stays open. Throws NotOpen.
    void Stop();
    // Ends the sound and forgets the file; nothing happens without one.
    // Never throws.
    void Close();

    // mpNotReady without a file, mpPlaying while the sound goes out, mpOpen
    // with a file that is not sounding (fresh, stopped or played to its end).
    TMPModes Mode() const;
    // Milliseconds the device has taken so far; equals Length once it has
    // taken the whole sound, stays below it until then. 0 without a file.
    qint64 Position() const;
    // Milliseconds of the open file, rounded up. Throws NotOpen.
    qint64 Length() const;

private:
    class TOutput;

    void CheckOpen() const;

    QString FFileName;
    TMPDeviceTypes FDeviceType = TMPDeviceTypes::dtAutoSelect;
    std::unique_ptr<TOutput> FOutput; // the audio device, from the first Open on
    bool FIsOpen = false;
    qint64 FLength = 0;
};
