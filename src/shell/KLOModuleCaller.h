#pragma once
// One function per feature; each creates its window, shows it modally and
// destroys it. Features still to come do nothing yet. A feature's launcher
// lives with its feature; the shell only forwards to it.

#include "management/PictureCaller.h" // CallResImageManage, CallResourceImagesViewer
#include "voice/VoiceCaller.h"        // CallResourceAudioManager

class TKLOListView;

void CallResourcePlayer(int Mode); // 0 learning, 1 review
void CallResourceTesting();
void CallResourcesManager();
void CallNewResCategory(TKLOListView* ListView);
void CallModifyResCategory(TKLOListView* ListView);
