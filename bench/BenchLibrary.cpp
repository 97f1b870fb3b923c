/*
 * Builds one throw-away benchmark library in a temporary folder. The constructor points the folder
 * functions and the thumbnail cache there, makes every program folder, builds the database from
 * the schema file, and writes a default resource picture and four mark icons. BenchLibrary()
 * creates the instance on first call and FreeBenchLibrary() destroys it. Any setup failure goes
 * through BenchAbort, which ends the process with status 1. ProcStatus and ResetPeakMemory read
 * and reset the process's memory figures through Linux's /proc.
 */
#include "BenchLibrary.h"

#include "DbInit.h"
#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<TBenchLibrary>& Instance()
{
    static std::unique_ptr<TBenchLibrary> Library;
    return Library;
}

} // namespace

TBenchLibrary::TBenchLibrary()
{
    // QTemporaryDir is invalid when the folder could not be created, and every path below depends
    // on it.
    if (!FDir.isValid())
        BenchAbort(QStringLiteral("cannot make a temporary folder"));
    // The overrides are set before any folder is made or file is written below, so all of them
    // land under the temporary folder.
    SetAppDirOverride(FDir.path());
    SetThumbnailCacheDirOverride(FDir.path() + QStringLiteral("/Cache/thumbnails"));
    for (const QString& Folder : GetProgramFolders())
        if (!QDir().mkpath(Folder))
            BenchAbort(QStringLiteral("cannot make ") + Folder);
    QString Error;
    if (!CreateDatabaseFromSchema(GetDatabaseFileName(), QStringLiteral(KLO_SCHEMA_FILE), &Error))
        BenchAbort(Error);
    WriteResourceImage(GetDefaultResImageFileName(), QSize(320, 240), QColor(128, 128, 128));
    // Small mark icons, drawn on every thumbnail whose cover is not the default.
    for (const char* Name : {"ProgressInLearning_Strange.Ico", "ProgressInLearning_Conversant.Ico",
                             "Resource_State_Idle.Ico", "Resource_State_Studing.Ico"}) {
        // The conversion adds an alpha channel before the picture is saved as an icon.
        QImage Icon = TestPicture(QSize(32, 32), QColor(200, 60, 60)).convertToFormat(QImage::Format_ARGB32);
        if (!Icon.save(GetImagesDir() + QString::fromLatin1(Name), "ICO"))
            BenchAbort(QStringLiteral("cannot write an icon"));
    }
}

TBenchLibrary::~TBenchLibrary()
{
    // Data objects are freed while the overrides still point at the folder. FDir, a member, is
    // removed only after this body, so the folder outlives everything that uses it.
    FreeDataObjects();
    SetAppDirOverride(QString());
    SetThumbnailCacheDirOverride(QString());
}

QImage TBenchLibrary::TestPicture(QSize Size, QColor Tint)
{
    QImage Image(Size, QImage::Format_RGB32);
    // Each channel wraps at 256 instead of saturating. For example, red 30 at X = 230 gives 260 &
    // 0xFF = 4, so the gradient repeats every 256 pixels.
    for (int Y = 0; Y < Size.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
        for (int X = 0; X < Size.width(); ++X)
            Line[X] = qRgb((Tint.red() + X) & 0xFF, (Tint.green() + Y) & 0xFF, (Tint.blue() + X + Y) & 0xFF);
    }
    return Image;
}

QString TBenchLibrary::WriteResourceImage(const QString& FileName, QSize Size, QColor Tint)
{
    if (!TestPicture(Size, Tint).save(GetResourceImagesDir() + FileName, "BMP"))
        BenchAbort(QStringLiteral("cannot write ") + FileName);
    // The bare name is returned, not the full path, so callers can store it the way the database
    // does.
    return FileName;
}

void TBenchLibrary::Exec(const QString& Sql, const QVariantList& Params)
{
    try {
        // A TKLODBError becomes an abort that carries the failing statement.
        TKLOQuery(GetDBConnection()).ExecSQL(Sql, Params);
    } catch (const TKLODBError& E) {
        BenchAbort(Sql + QStringLiteral(": ") + E.Message());
    }
}

// Many Exec calls can share one transaction. There is no rollback, since any failed Exec ends the
// process.
void TBenchLibrary::BeginBatch() { GetDBConnection()->BeginTrans(); }
void TBenchLibrary::EndBatch() { GetDBConnection()->CommitTrans(); }

void BenchAbort(const QString& What)
{
    std::fprintf(stderr, "bench setup: %s\n", qPrintable(What));
    std::exit(1);
}

qint64 ProcStatus(const char* Key)
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith(Key))
            return Line.mid(int(qstrlen(Key))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

bool ResetPeakMemory()
{
    QFile Clear(QStringLiteral("/proc/self/clear_refs"));
    // Success means exactly the one byte "5" was written to clear_refs.
    return Clear.open(QIODevice::WriteOnly) && Clear.write("5") == 1;
}

TBenchLibrary& BenchLibrary()
{
    if (!Instance())
        Instance() = std::make_unique<TBenchLibrary>();
    return *Instance();
}

// A later BenchLibrary() call would build a fresh library.
void FreeBenchLibrary() { Instance().reset(); }
