#include "Fonts.h"

#include <QStringList>

void InstallFontSubstitutions()
{
    QFont::insertSubstitutions(kInterfaceFontFamily,
                               QStringList{QStringLiteral("WenQuanYi Micro Hei"),
                                           QStringLiteral("Noto Sans CJK SC")});
}

QFont InterfaceFont(int PixelSize)
{
    InstallFontSubstitutions();
    QFont Font(kInterfaceFontFamily);
    Font.setPixelSize(PixelSize);
    return Font;
}
