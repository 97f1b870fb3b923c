/*
 * Small builders for the picture windows: maximising, a bordered layout, a fixed tool bar,
 * caption-beside-icon buttons and a white scroll area.
 */
#include "WindowParts.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

void SetMaximised(QWidget* Window)
{
    // The window is resized first, so its unmaximised size is already the screen's available area.
    // With no primary screen, only the maximised state is set.
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        Window->resize(Screen->availableGeometry().size());
    Window->setWindowState(Qt::WindowMaximized);
}

QVBoxLayout* NewBorderedLayout(QWidget* Window, int Border)
{
    auto* Layout = new QVBoxLayout(Window);
    Layout->setContentsMargins(Border, Border, Border, Border);
    Layout->setSpacing(0);
    return Layout;
}

QToolBar* NewToolBar(QWidget* Parent, int Height)
{
    auto* Bar = new QToolBar(Parent);
    // The height is fixed, so the window's layout cannot stretch or squeeze the bar.
    Bar->setFixedHeight(Height);
    Bar->setIconSize(QSize(24, 24));
    Bar->setMovable(false);
    return Bar;
}

QToolButton* AddToolButton(QToolBar* Bar, const QString& Caption, const QString& Icon, int Width)
{
    auto* Button = new QToolButton(Bar);
    Button->setText(Caption);
    // QIcon of a path that does not exist is a null icon, so the button shows its caption alone.
    Button->setIcon(QIcon(Icon));
    Button->setIconSize(QSize(24, 24));
    Button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Button->setFixedWidth(Width);
    Button->setAutoRaise(true);
    Bar->addWidget(Button);
    return Button;
}

void SetWhiteBackground(QScrollArea* Area)
{
    QPalette White = Area->palette();
    White.setColor(QPalette::Base, Qt::white);
    White.setColor(QPalette::Window, Qt::white);
    Area->setPalette(White);
    // The scroll area paints with its Base role, which is white here, and Window is set white too.
    Area->setBackgroundRole(QPalette::Base);
}
