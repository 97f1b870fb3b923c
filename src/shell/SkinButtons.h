#pragma once
// The looks and placement the skinned windows share.

#include <QString>

class QWidget;
class TImgLabel;

// Places a window in the middle of the screen's free area.
void CentreOnScreen(QWidget* Window);

// Big and wide feature buttons: fixed size, white frame, brown frame when hot.
void ApplyFeatureButtonStyle(TImgLabel* Button);
// Small buttons: sized to their pictures, no frame.
void ApplySmallButtonStyle(TImgLabel* Button);
// Loads the built-in pictures ":/buttons/<Name>In.bmp" (hot) and
// ":/buttons/<Name>Out.bmp" (normal) into a button.
void LoadButtonPictures(TImgLabel* Button, const QString& Name);
