#pragma once
// One function per feature; each creates its window, shows it modally and
// destroys it. The launchers live with their features; this unit gathers
// them for the main menu. Features still to come do nothing yet.

#include "management/KLOResCategoryProperty.h" // CallNewResCategory, CallModifyResCategory
#include "management/ResourcesManager.h"       // CallResourcesManager

void CallResourcePlayer(int Mode); // 0 learning, 1 review
void CallResourceTesting();
