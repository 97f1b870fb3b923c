#include "KLOModuleCaller.h"

void CallResourcesManager() {}

void CallNewResCategory(TKLOListView* ListView)
{
    (void)ListView;
}

void CallModifyResCategory(TKLOListView* ListView)
{
    (void)ListView;
}
