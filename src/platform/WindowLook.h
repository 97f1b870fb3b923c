#pragma once
// Placement and looks the program's windows share.

#include <QColor>

class QWidget;

// Background of the management windows and their dialogs.
inline QColor DialogBackgroundColor()
{
    return QColor(197, 214, 12);
}

// Places a window in the middle of the screen's free area.
void CentreOnScreen(QWidget* Window);

// The management look: the dialog background and the interface font at 12 pixels.
void ApplyDialogLook(QWidget* Window);
