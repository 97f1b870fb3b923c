#pragma once
// One function per feature; each creates its window, shows it modally and
// destroys it. Features still to come do nothing yet. A feature's launcher
// lives with the feature and is offered here.

#include "learning/LearningCaller.h"   // CallResourcePlayer, CallResourceTesting
#include "management/PictureCaller.h" // CallResImageManage, CallResourceImagesViewer
#include "voice/VoiceCaller.h"        // CallResourceAudioManager

class TKLOListView;

void CallResourcesManager();
void CallNewResCategory(TKLOListView* ListView);
void CallModifyResCategory(TKLOListView* ListView);
