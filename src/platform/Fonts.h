#pragma once
#include <QFont>
#include <QString>

inline const QString kInterfaceFontFamily = QStringLiteral("微软雅黑");

// Maps the interface font to the Chinese fonts a Linux desktop has.
void InstallFontSubstitutions();
// The interface font at the given pixel size.
QFont InterfaceFont(int PixelSize = 14);
