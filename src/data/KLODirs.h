#pragma once
// Where the program's files lie. The program folder (the executable's) holds
// what the program only reads; the library (the database, its pictures and
// voices, the recorder's take) lies in the library folder, which
// GetLibraryDir decides. Every folder path ends with the separator, so a file
// name can be appended directly. Nothing here checks that a folder or file
// exists.

#include <QString>
#include <QStringList>

QString GetAppDir();
// The folder that holds the library (Datas/ and the recorder's take), decided
// once a run: the program folder when it is writable (the build folder, a
// portable copy), otherwise the user's data folder (an installed program).
// Under SetAppDirOverride it is that folder.
QString GetLibraryDir();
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
// The recorder's temporary take, "Recorded.wav" in the library folder.
QString GetRecordedVoiceFileName();
// What a new library is made from on its first start (an installed
// program): "Template/" in the program folder, laid out as Datas/.
QString GetLibraryTemplateDir();
// The user's own data folder for the program (QStandardPaths'
// AppDataLocation), or the empty text when the system names none.
QString GetUserDataDir();

// The decision behind GetLibraryDir: the program folder when it is writable,
// otherwise the user's data folder; the program folder also when the system
// names no user folder (opening the library then reports what is missing).
QString ChooseLibraryDir(const QString& ProgramDir, bool ProgramDirWritable,
                         const QString& UserDataDir);
// Whether this process may create files in Dir.
bool IsFolderWritable(const QString& Dir);

// Every folder the program reads from or writes to (used by whatever lays
// out a program folder).
QStringList GetProgramFolders();

// Shell special folders; the program asks only for the desktop.
enum TSpecialFolder { CSIDL_DESKTOP = 0 };
// The folder's path without a trailing separator; the home folder when the
// user has no desktop folder.
QString GetSpecialFolderDir(int Folder);

// Points every folder function at another program folder, the library
// included (tests); the empty text goes back to the executable's folder.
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
