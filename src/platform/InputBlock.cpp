/*
 * Filters events for the whole application while the block lives. Installing on the application
 * object sees each event before it reaches any widget, and returning true drops it.
 */
#include "InputBlock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

bool IsUserInput(QEvent::Type Type)
{
    switch (Type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

TUserInputBlock::TUserInputBlock(QWidget* Window) : FWindow(Window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

TUserInputBlock::~TUserInputBlock()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TUserInputBlock::eventFilter(QObject* Watched, QEvent* Event)
{
    // Painting, timers and other non-input events always pass, so the program keeps running.
    if (!IsUserInput(Event->type()))
        return false;
    if (FWindow) {
        // With a window given, events for non-widget objects pass, and so do those for widgets
        // outside that window and its descendants.
        if (!Watched->isWidgetType())
            return false;
        auto* Widget = static_cast<QWidget*>(Watched);
        if (Widget != FWindow && !FWindow->isAncestorOf(Widget))
            return false;
    }
    if (Event->type() == QEvent::Close)
        Event->ignore(); // the window stays open
    return true;
}
