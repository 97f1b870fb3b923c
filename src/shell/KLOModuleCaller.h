#pragma once
// One function per feature; each creates its window, shows it modally and
// destroys it. A feature's launcher lives with the feature and is offered here.

#include "learning/LearningCaller.h"            // CallResourcePlayer, CallResourceTesting
#include "management/KLOResCategoryProperty.h" // CallNewResCategory, CallModifyResCategory
#include "management/PictureCaller.h"          // CallResImageManage, CallResourceImagesViewer
#include "management/ResourcesManager.h"       // CallResourcesManager
#include "voice/VoiceCaller.h"                 // CallResourceAudioManager
