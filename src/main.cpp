#include "KLOArtwork.h"
#include "platform/ErrorReport.h"
#include "platform/Fonts.h"
#include "shell/KLOMainForm.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // the embedded browser needs it
    TKLOApplication App(argc, argv);
    InstallFontSubstitutions();
    InitArtworkResources();
    TKLOMainForm MainForm;
    MainForm.show();
    return App.exec();
}
