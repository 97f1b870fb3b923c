/*
 * Builds the boxed hint label. Its background is the inactive tooltip base colour, and one maroon
 * foreground colour serves both its text and its one-pixel plain frame. It is indented 8 pixels
 * and fixed at 39 pixels high.
 */
#include "VoiceLook.h"

#include "platform/Fonts.h"

#include <QLabel>
#include <QToolTip>

QLabel* MakeHintStrip(const QString& Text, QWidget* Parent)
{
    auto* Strip = new QLabel(Text, Parent);
    QPalette Palette = Strip->palette();
    Palette.setColor(QPalette::Window, QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase));
    Palette.setColor(QPalette::WindowText, QColor(128, 0, 0)); // the edge is drawn in it too
    Strip->setPalette(Palette);
    Strip->setAutoFillBackground(true);
    Strip->setFrameStyle(QFrame::Box | QFrame::Plain);
    Strip->setLineWidth(1);
    Strip->setFont(InterfaceFont(20));
    Strip->setIndent(8);
    Strip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Strip->setFixedHeight(39);
    return Strip;
}
