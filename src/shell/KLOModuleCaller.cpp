#include "KLOModuleCaller.h"

void CallResourcePlayer(int Mode)
{
    (void)Mode;
}

void CallResourceTesting() {}

void CallResourcesManager() {}

void CallNewResCategory(TKLOListView* ListView)
{
    (void)ListView;
}

void CallModifyResCategory(TKLOListView* ListView)
{
    (void)ListView;
}
