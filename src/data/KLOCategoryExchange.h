#pragma once
// Sharing a category between libraries as one file: an SQLite database (its
// own application id in the header) that holds the category's name, its
// resources in order with their names and marks, and every picture (as a
// BMP) with its title and its voice (as a WAV). The file holds no file
// names: whatever it brings in is written under fresh names.
//
// Export reads the library's pictures and voices as the program itself
// reads them and writes the file beside its destination, renamed into place
// when complete. Import checks the whole file before it writes anything (a
// file that is not ours, damaged, truncated, too large, with a picture that
// is no picture or a voice that is no sound is refused), then adds the
// category in one transaction with fresh identifiers; on any failure the
// library is left exactly as it was, files written so far removed again.

#include <QString>
#include <QStringList>

// The extension of a shared category file, and the filter of the file dialogs.
inline const QString kCategoryFileSuffix = QStringLiteral("xszlib");
inline const QString kCategoryFileFilter = QStringLiteral("小石子类别文件 (*.xszlib)");

// What an import reads at most; anything larger is refused before it is read.
struct TCategoryFileLimits {
    qint64 FileBytes = qint64(2) << 30;
    int Resources = 10'000;
    int Pictures = 50'000;
    qint64 PictureBytes = qint64(256) << 20; // one picture
    qint64 VoiceBytes = qint64(64) << 20;    // one voice
    int TextLength = 1000;                    // a name or title, in characters
};

// Writes the library's category CategoryGuid into FileName, replacing a file
// there only once the new one is complete. False with Why (in the user's
// words) on failure; FileName is then as it was.
bool ExportResCategory(const QString& CategoryGuid, const QString& FileName, QString& Why);

// Adds the category in FileName to the library as a new category, named as
// the file says or, when the library has that name already, with " (2)",
// " (3)", … appended. On success NewCategoryGuid, NewCategoryName and
// ResourceCount describe it; on failure Why says why and the library is
// unchanged.
bool ImportResCategory(const QString& FileName, QString& NewCategoryGuid, QString& NewCategoryName,
                       int& ResourceCount, QString& Why,
                       const TCategoryFileLimits& Limits = TCategoryFileLimits());

// Name when Existing does not hold it, otherwise Name + " (2)", " (3)", … ,
// the first that Existing does not hold.
QString UniqueCategoryName(const QString& Name, const QStringList& Existing);

// Why the bytes of a voice would not play as the library's voices do (a wave
// file the player reads, up to its longest sound); empty when they would.
QString WaveBytesProblem(const QByteArray& Bytes);
