#pragma once
// The button pictures live in the kinlo_artwork static library as Qt
// resources: ":/buttons/<Name>In.bmp" (pointer over) and
// ":/buttons/<Name>Out.bmp" (normal), Name one of Learn, Review, Quiz, Manage,
// Buy, Help, Exit, Close; and the dialog icons ":/icons/<Name>.ico", Name
// AudioFormat. Resources in a static library are not registered by
// themselves: call this once at start, before the first picture is loaded.

#include <QtCore/qglobal.h>

inline void InitArtworkResources()
{
    Q_INIT_RESOURCE(kinlo_artwork);
}
