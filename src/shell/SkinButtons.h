#pragma once
// The looks and placement the skinned windows share.

#include "platform/WindowLook.h"

#include <QString>

class QWidget;
class TImgLabel;

// Big and wide feature buttons: fixed size, white frame, brown frame when hot.
void ApplyFeatureButtonStyle(TImgLabel* Button);
// Small buttons: sized to their pictures, no frame.
void ApplySmallButtonStyle(TImgLabel* Button);
// Loads the built-in pictures ":/buttons/<Name>In.bmp" (hot) and
// ":/buttons/<Name>Out.bmp" (normal) into a button.
void LoadButtonPictures(TImgLabel* Button, const QString& Name);
