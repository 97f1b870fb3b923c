#pragma once
// Where the program's files lie: everything derives from the executable's
// folder. Every folder path ends with the separator, so a file name can be
// appended directly. Nothing here checks that a folder or file exists.

#include <QString>
#include <QStringList>

QString GetAppDir();
QString GetDatasDir();
QString GetDatabaseFileName();
QString GetImagesDir();
QString GetResourceImagesDir();
QString GetDefaultResImageFileName(); // the bare name, without a folder
QString GetBackgroundDir();
QString GetVoiceFilesDir();
QString GetTestingQuestionVoiceFileName();
QString GetAnswerIsRightVoiceFileName();
QString GetAnswerIsWrongVoiceFileName();

// Every folder the program reads from or writes to, as laid out beside the
// executable (used by whatever lays out a program folder).
QStringList GetProgramFolders();

// Shell special folders; the program asks only for the desktop.
enum TSpecialFolder { CSIDL_DESKTOP = 0 };
// The folder's path without a trailing separator.
QString GetSpecialFolderDir(int Folder);

// Points every folder function at another program folder (tests);
// the empty text goes back to the executable's folder.
void SetAppDirOverride(const QString& Dir);

// Where thumbnails are kept between runs: "thumbnails/" in the user's cache
// folder, which may be deleted at any time; empty when the system names no
// cache folder. Not beside the executable: it holds nothing of the library.
QString GetThumbnailCacheDir();
// Points the thumbnail cache at another folder (tests and benchmarks keep
// theirs in a temporary folder); the empty text goes back to the user's.
void SetThumbnailCacheDirOverride(const QString& Dir);

// True for a plain file name that stays inside its folder: not empty, no
// separator, not "." or "..", valid Unicode that comes back unchanged from
// the file system's encoding.
bool IsPlainFileName(const QString& Name);
// Folder + Name when Name is a plain file name, otherwise the empty text.
// Names read from the database go through here before any file is touched.
QString FileInFolder(const QString& Folder, const QString& Name);
