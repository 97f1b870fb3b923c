// Test entry: GoogleTest/GoogleMock inside the program's own application
// object, so widgets and the error report work as in the program.
#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"
#include "platform/ErrorReport.h"
#include "platform/Fonts.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // no test needs a screen unless it says so
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // the browser's sandbox cannot start as root
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // the embedded browser needs it
    TKLOApplication App(argc, argv);
    TKLODataObjects DataObjects; // as in the program: closed before the application object goes
    QTemporaryDir ThumbnailCache; // tests never touch the user's own cache
    if (!ThumbnailCache.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder for the thumbnail cache\n");
        return 1;
    }
    SetThumbnailCacheDirOverride(ThumbnailCache.path());
    InstallFontSubstitutions();
    return RUN_ALL_TESTS();
}
