/*
 * Builds a throw-away program folder for tests: the constructor points the folder functions and
 * the thumbnail cache into a temporary folder, makes the program folders, creates the database
 * from the schema and writes the default picture. The helpers then put files into the data folders
 * and rows straight into the tables through the shared connection. Database failures become test
 * failures instead of exceptions. The destructor frees the data objects and undoes the folder
 * overrides before the temporary folder itself is deleted.
 */
#include "TempLibrary.h"

#include "DbInit.h"
#include "data/KLODirs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

TTempLibrary::TTempLibrary(TContent Content)
{
    FreeDataObjects(); // whatever an earlier test left open belongs to another folder
    // FDir is made before the body runs; on any early return FValid stays false, so IsValid()
    // tells the test to stop.
    if (!FDir.isValid()) {
        ADD_FAILURE() << "cannot make a temporary folder";
        return;
    }
    // This must come before the folder and file-name functions below, or they would still point at
    // the real program folder.
    SetAppDirOverride(FDir.path());
    // Read before the override so the destructor can restore it; it stays empty if construction
    // stopped at the check above.
    FPreviousCacheDir = GetThumbnailCacheDir();
    SetThumbnailCacheDirOverride(CacheDir());
    for (const QString& Folder : GetProgramFolders()) {
        if (!QDir().mkpath(Folder)) {
            ADD_FAILURE() << "cannot make folder " << Folder.toStdString();
            return;
        }
    }

    QString Error;
    // An empty starter folder means no seeding, only the schema.
    const QString StarterDir = Content == WithStarter ? QStringLiteral(KLO_STARTER_DIR) : QString();
    if (!CreateDatabaseFromSchema(GetDatabaseFileName(), QStringLiteral(KLO_SCHEMA_FILE), &Error, StarterDir)) {
        ADD_FAILURE() << Error.toStdString();
        return;
    }
    // An 8 by 6 grey BMP under the default picture name, which AddResource falls back on for
    // resources without a cover.
    QImage Default(8, 6, QImage::Format_RGB32);
    Default.fill(QColor(128, 128, 128));
    if (!Default.save(GetResourceImagesDir() + GetDefaultResImageFileName(), "BMP")) {
        ADD_FAILURE() << "cannot write the default picture";
        return;
    }
    FValid = true;
}

TTempLibrary::~TTempLibrary()
{
    // Frees the stores and the connection while the database file still exists; FDir is only
    // removed after this body, when the members are destroyed.
    FreeDataObjects();
    SetAppDirOverride(QString());
    // Empty means the override was never changed, so the cache is left as it is.
    if (!FPreviousCacheDir.isEmpty())
        SetThumbnailCacheDirOverride(FPreviousCacheDir);
}

QString TTempLibrary::Dir() const
{
    return GetAppDir();
}

QString TTempLibrary::CacheDir() const
{
    // Built from the temporary folder itself rather than from the folder functions.
    return FDir.path() + QStringLiteral("/Cache/thumbnails/");
}

QString TTempLibrary::WriteResourceImage(const QString& FileName, QSize Size, QColor Colour)
{
    QImage Image(Size, QImage::Format_RGB32);
    Image.fill(Colour);
    // A failed save is a non-fatal failure; the bare name is still returned so the test goes on.
    EXPECT_TRUE(Image.save(GetResourceImagesDir() + FileName, "BMP")) << FileName.toStdString();
    return FileName;
}

QString TTempLibrary::WriteVoiceFile(const QString& FileName)
{
    QFile File(GetVoiceFilesDir() + FileName);
    // Four bytes only, enough for a file to exist; the file is closed when File goes out of scope.
    EXPECT_TRUE(File.open(QIODevice::WriteOnly) && File.write("RIFF") == 4) << FileName.toStdString();
    return FileName;
}

void TTempLibrary::AddCategory(const QString& Guid, const QString& Name, const QString& VoiceFileName)
{
    Exec(QStringLiteral("insert into ResCategories (CategoryGUID, CategoryName, CategoryVoiceFileName) "
                        "values (?, ?, ?)"),
         {Guid, Name, VoiceFileName});
}

void TTempLibrary::AddResource(const QString& Guid, const QString& CategoryGuid, const QString& Name,
                               const QString& FirstPicName, int Progress, int State)
{
    // An empty name stores the default picture's name, never an empty cover.
    const QString Cover = FirstPicName.isEmpty() ? GetDefaultResImageFileName() : FirstPicName;
    Exec(QStringLiteral("insert into Resources (ResourceGUID, CategoryGUID, ResourceName, "
                        "ResourceFirstPicName, ResourceProgressInLearning, ResourceState) "
                        "values (?, ?, ?, ?, ?, ?)"),
         {Guid, CategoryGuid, Name, Cover, Progress, State});
}

void TTempLibrary::AddImage(const QString& ImageGuid, const QString& ResourceGuid, const QString& Caption,
                            const QString& FileName, const QString& VoiceFileName)
{
    // An empty voice name goes in as SQL NULL, not as an empty string.
    Exec(QStringLiteral("insert into ResImages (ResImageID, ResourceID, ResImageCaption, "
                        "ResImageFileName, ResImageVoiceFileName) values (?, ?, ?, ?, ?)"),
         {ImageGuid, ResourceGuid, Caption, FileName,
          VoiceFileName.isEmpty() ? QVariant() : QVariant(VoiceFileName)});
}

// Reports the failing statement with its error and returns 0 instead of the affected-row count.
int TTempLibrary::Exec(const QString& Sql, const QVariantList& Params)
{
    try {
        return TKLOQuery(GetDBConnection()).ExecSQL(Sql, Params);
    } catch (const TKLODBError& E) {
        ADD_FAILURE() << Sql.toStdString() << ": " << E.Message().toStdString();
        return 0;
    }
}

TKLODataSet TTempLibrary::Query(const QString& Sql, const QVariantList& Params)
{
    try {
        return TKLOQuery(GetDBConnection()).Open(Sql, Params);
    } catch (const TKLODBError& E) {
        ADD_FAILURE() << Sql.toStdString() << ": " << E.Message().toStdString();
        return TKLODataSet();
    }
}

int TTempLibrary::Count(const QString& Sql, const QVariantList& Params)
{
    const TKLODataSet Rows = Query(Sql, Params);
    // Reads whatever the first column is called; no rows gives 0, as the header promises.
    return Rows.IsEmpty() ? 0 : Rows.FieldByName(Rows.Columns().value(0)).AsInteger();
}
