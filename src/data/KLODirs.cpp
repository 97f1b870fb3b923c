/*
 * Builds every path the program uses from two roots: the program folder (the executable's, or an
 * override) and the library folder, which is chosen once a run. Each folder path passes through
 * WithSeparator, so file names are appended with no further joining. The two overrides live in
 * function-local statics that tests set through the Set…Override functions; an app-folder override
 * replaces the library folder as well. IsPlainFileName and FileInFolder check names read from the
 * database before they are joined to a folder.
 */
#include "KLODirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {

QString& AppDirOverride()
{
    static QString Dir;
    return Dir;
}

QString& ThumbnailCacheDirOverride()
{
    static QString Dir;
    return Dir;
}

QString WithSeparator(QString Dir)
{
    if (!Dir.endsWith(QLatin1Char('/')))
        Dir += QLatin1Char('/');
    return Dir;
}

} // namespace

QString GetAppDir()
{
    if (!AppDirOverride().isEmpty())
        return AppDirOverride();
    return WithSeparator(QCoreApplication::applicationDirPath());
}

QString GetLibraryDir()
{
    // The override is checked before the static, so tests can change folders between calls without
    // meeting the cached choice.
    if (!AppDirOverride().isEmpty())
        return AppDirOverride();
    // Once a run: the library must not move while the program uses it.
    static const QString Dir = ChooseLibraryDir(GetAppDir(), IsFolderWritable(GetAppDir()), GetUserDataDir());
    return Dir;
}

QString ChooseLibraryDir(const QString& ProgramDir, bool ProgramDirWritable, const QString& UserDataDir)
{
    // Example: "/opt/app", not writable, with "/home/u/.local/share/app" gives
    // "/home/u/.local/share/app/"; with an empty user folder it gives "/opt/app/".
    if (ProgramDirWritable || UserDataDir.isEmpty())
        return WithSeparator(ProgramDir);
    return WithSeparator(UserDataDir);
}

bool IsFolderWritable(const QString& Dir)
{
    // Search permission (X_OK) is needed along with write permission, because creating an entry in
    // a folder requires both.
    return !Dir.isEmpty() && ::access(QFile::encodeName(Dir).constData(), W_OK | X_OK) == 0;
}

QString GetUserDataDir()
{
    const QString Dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return Dir.isEmpty() ? QString() : WithSeparator(Dir);
}

QString GetDatasDir() { return GetLibraryDir() + QStringLiteral("Datas/"); }
QString GetDatabaseFileName() { return GetDatasDir() + QStringLiteral("KinloDB.db"); }
QString GetImagesDir() { return GetAppDir() + QStringLiteral("Images/"); }
QString GetResourceImagesDir() { return GetDatasDir() + QStringLiteral("Resource Images/"); }
QString GetDefaultResImageFileName() { return QStringLiteral("{00000000-0000-0000-0000-000000000000}.bmp"); }
QString GetBackgroundDir() { return GetAppDir() + QStringLiteral("Background/"); }
QString GetVoiceFilesDir() { return GetDatasDir() + QStringLiteral("Voice Files/"); }
QString GetTestingQuestionVoiceFileName() { return GetVoiceFilesDir() + QStringLiteral("Testing Question - Man.wav"); }
QString GetAnswerIsRightVoiceFileName() { return GetVoiceFilesDir() + QStringLiteral("Answer Is Right.wav"); }
QString GetAnswerIsWrongVoiceFileName() { return GetVoiceFilesDir() + QStringLiteral("Answer Is Wrong.wav"); }
QString GetRecordedVoiceFileName() { return GetLibraryDir() + QStringLiteral("Recorded.wav"); }
QString GetLibraryTemplateDir() { return GetAppDir() + QStringLiteral("Template/"); }

QStringList GetProgramFolders()
{
    return {GetDatasDir(), GetResourceImagesDir(), GetVoiceFilesDir(), GetImagesDir(), GetBackgroundDir()};
}

QString GetSpecialFolderDir(int Folder)
{
    Q_UNUSED(Folder); // only the desktop is ever asked for
    QString Dir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // A file dialog takes a missing folder for a file name.
    if (Dir.isEmpty() || !QFileInfo(Dir).isDir())
        Dir = QDir::homePath();
    // Trailing separators are dropped, but a lone "/" is kept so the root stays a path:
    // "/home/u//" becomes "/home/u".
    while (Dir.size() > 1 && Dir.endsWith(QLatin1Char('/')))
        Dir.chop(1);
    return Dir;
}

void SetAppDirOverride(const QString& Dir)
{
    AppDirOverride() = Dir.isEmpty() ? QString() : WithSeparator(Dir);
}

QString GetThumbnailCacheDir()
{
    if (!ThumbnailCacheDirOverride().isEmpty())
        return ThumbnailCacheDirOverride();
    const QString Base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Example: a cache base of "/home/u/.cache/app" gives "/home/u/.cache/app/thumbnails/".
    return Base.isEmpty() ? QString() : WithSeparator(Base) + QStringLiteral("thumbnails/");
}

void SetThumbnailCacheDirOverride(const QString& Dir)
{
    ThumbnailCacheDirOverride() = Dir.isEmpty() ? QString() : WithSeparator(Dir);
}

bool IsPlainFileName(const QString& Name)
{
    if (Name.isEmpty() || Name == QLatin1String(".") || Name == QLatin1String("..")
        || Name.contains(QLatin1Char('/')) || Name.contains(QLatin1Char('\\')) || Name.contains(QChar(0)))
        return false;
    // A name the file system would store as another (a lone surrogate becomes
    // "?") could show or delete another file of that name.
    return QStringView(Name).isValidUtf16() && QFile::decodeName(QFile::encodeName(Name)) == Name;
}

QString FileInFolder(const QString& Folder, const QString& Name)
{
    // A rejected name yields the empty text, so callers test isEmpty() and never touch a path
    // outside Folder.
    return IsPlainFileName(Name) ? Folder + Name : QString();
}
