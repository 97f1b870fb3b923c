#pragma once
// The voice manager's launcher, with its feature so that the resource
// manager reaches it without the shell.

#include <QString>

// Opens the voice manager of one resource modally and destroys it when it closes.
void CallResourceAudioManager(const QString& ResourceGuid, const QString& ResourceName);
