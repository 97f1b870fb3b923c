/*
 * Sets up the interface font and Qt's own texts: the font family is given Linux fallbacks before
 * each font is built, and a Chinese translator for Qt's standard texts is loaded and handed to the
 * application.
 */
#include "Fonts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

#include <memory>

void InstallFontSubstitutions()
{
    QFont::insertSubstitutions(kInterfaceFontFamily,
                               QStringList{QStringLiteral("WenQuanYi Micro Hei"),
                                           QStringLiteral("Noto Sans CJK SC")});
}

QFont InterfaceFont(int PixelSize)
{
    // This is done on each call, so no separate setup step has to come first.
    InstallFontSubstitutions();
    QFont Font(kInterfaceFontFamily);
    Font.setPixelSize(PixelSize);
    return Font;
}

bool InstallChineseQtTexts()
{
    auto Translator = std::make_unique<QTranslator>();
    if (!Translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The application owns it from here on.
    Translator->setParent(QCoreApplication::instance());
    return QCoreApplication::installTranslator(Translator.release());
}
