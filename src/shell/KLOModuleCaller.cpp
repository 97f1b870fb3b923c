/*
 * Defines the player and testing launchers; as written, each returns at once.
 */
#include "KLOModuleCaller.h"

void CallResourcePlayer(int Mode)
{
    (void)Mode;
}

void CallResourceTesting() {}
