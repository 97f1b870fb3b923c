#pragma once
// The artwork built into the program lives in the kinlo_artwork static library
// as Qt resources:
//   ":/buttons/<Name>In.bmp" (pointer over) and ":/buttons/<Name>Out.bmp"
//   (normal), Name one of Learn, Review, Quiz, Manage, Buy, Help, Exit, Close
//   (main menu), PlayerStart, PlayerExit (player; the quiz's start button too),
//   DialogStart, DialogCancel (start dialogs), QuizRight, QuizWrong, QuizVoice,
//   QuizNext, QuizExit (quiz);
//   ":/icons/<Name>.png", see-through icons at the size they are shown (the
//   list in assets/CMakeLists.txt);
//   ":/pictures/ManagerBanner.png", the resource manager's top band picture.
// Resources in a static library are not registered by themselves: call this
// once at start, before the first picture is loaded.

#include <QtCore/qglobal.h>

inline void InitArtworkResources()
{
    Q_INIT_RESOURCE(kinlo_artwork);
}
