#include "KLOArtwork.h"
#include "data/DBAccessObjects.h"
#include "data/KLOLibrarySetup.h"
#include "platform/ErrorReport.h"
#include "platform/Fonts.h"
#include "shell/KLOMainForm.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // the embedded browser needs it
    TKLOApplication App(argc, argv);
    TKLODataObjects DataObjects; // the database is closed before the application object goes
    InstallFontSubstitutions();
    InstallChineseQtTexts();
    InitArtworkResources();
    // An installed program's first start makes the user's library; the
    // program goes on without one and says so where it is needed.
    QString Why;
    if (!PrepareLibrary(Why))
        ShowErrorReport(Why);
    TKLOMainForm MainForm;
    MainForm.show();
    return App.exec();
}
