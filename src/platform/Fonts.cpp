#include "Fonts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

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

bool InstallChineseQtTexts()
{
    auto* Translator = new QTranslator(QCoreApplication::instance());
    if (!Translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete Translator;
        return false;
    }
    return QCoreApplication::installTranslator(Translator);
}
