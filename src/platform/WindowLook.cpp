/*
 * Gives windows their shared placement and management look, using the primary screen's free area
 * and the interface font.
 */
#include "WindowLook.h"

#include "Fonts.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

void CentreOnScreen(QWidget* Window)
{
    // Without a primary screen the window is left where it is.
    if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
        QRect Place = Window->frameGeometry();
        Place.moveCenter(Screen->availableGeometry().center());
        Window->move(Place.topLeft());
    }
}

void ApplyDialogLook(QWidget* Window)
{
    QPalette Palette = Window->palette();
    Palette.setColor(QPalette::Window, DialogBackgroundColor());
    Window->setPalette(Palette);
    Window->setAutoFillBackground(true);
    Window->setFont(InterfaceFont(12));
}
