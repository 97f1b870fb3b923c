#pragma once
// The interface's font and language.
#include <QFont>
#include <QString>

inline const QString kInterfaceFontFamily = QStringLiteral("微软雅黑");

// Maps the interface font to the Chinese fonts a Linux desktop has.
void InstallFontSubstitutions();
// The interface font at the given pixel size.
QFont InterfaceFont(int PixelSize = 14);
// Qt's own texts (file dialogs, standard buttons, edit menus) in Chinese, like
// the rest of the interface, whatever the system's language. False when Qt's
// Chinese translation is not installed; those texts then stay English.
bool InstallChineseQtTexts();
