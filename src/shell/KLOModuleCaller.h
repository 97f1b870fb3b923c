#pragma once
// One function per feature; each creates its window, shows it modally and
// destroys it. Features still to come do nothing yet. A feature's launcher
// lives with its feature; the shell only forwards to it.

#include "management/KLOResCategoryProperty.h" // CallNewResCategory, CallModifyResCategory
#include "management/ResourcesManager.h"       // CallResourcesManager
#include "voice/VoiceCaller.h"                 // CallResourceAudioManager

void CallResourcePlayer(int Mode); // 0 learning, 1 review
void CallResourceTesting();
