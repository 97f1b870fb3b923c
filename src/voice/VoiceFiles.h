#pragma once
// Voice files on disk: their names, and the two ways a voice arrives in its
// place (a saved take, a wave file the user picked). A file that is replaced
// is replaced whole or not at all.

#include <QString>

// A fresh voice file name: a new GUID text + ".wav".
QString NewVoiceFileName();

// Copies Source over Target: the copy is written beside Target under a
// temporary name and renamed over it, so that a copy that fails (a full disk)
// leaves whatever Target held. False with the reason in Why on failure.
bool ReplaceWithCopy(const QString& Source, const QString& Target, QString& Why);

// Copies a file the user picked to Target when it is a wave file the media
// player can play; anything else (not a regular file, no sound, another
// sound format) is refused and nothing is written. The file is read once
// opened, so what is checked is what is copied.
bool ImportVoiceFile(const QString& Picked, const QString& Target, QString& Why);
