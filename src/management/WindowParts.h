#pragma once
// Pieces the picture windows and the cropping window are built from.

#include <QString>
#include <QtGlobal>

class QScrollArea;
class QVBoxLayout;
class QToolBar;
class QToolButton;
class QWidget;

// A window of its own with a title bar, system menu, minimise, maximise and close.
inline constexpr Qt::WindowFlags kToolWindowFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                    | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// Maximised, and the whole screen's size also where no window manager
// maximises it (or once the parent restores it).
void SetMaximised(QWidget* Window);
// The window's top-to-bottom layout, its border all round, no spacing.
QVBoxLayout* NewBorderedLayout(QWidget* Window, int Border);
// A fixed tool bar of the given height with 24 x 24 icons.
QToolBar* NewToolBar(QWidget* Parent, int Height);
// A button of the given width, caption beside its icon; an icon missing
// from the resources shows none.
QToolButton* AddToolButton(QToolBar* Bar, const QString& Caption, const QString& Icon, int Width);
// A scrolling area painted white round what it holds.
void SetWhiteBackground(QScrollArea* Area);
