#pragma once
// What the recorder and the voice manager share in their looks.

#include <QString>

class QLabel;
class QWidget;

// The hint strip above the buttons: tooltip background, maroon edge, the
// text in maroon 20 pixels high.
QLabel* MakeHintStrip(const QString& Text, QWidget* Parent);
