/*
 * Builds a new SQLite learning database from a schema script, optionally filled with starter words
 * read from a tab-separated list. CreateDatabaseFromSchema opens the file and runs the schema
 * after BEGIN. When a starter folder is given, it hands the same open transaction to
 * SeedStarterLibrary, which checks the whole list with ReadStarterList, then copies files and
 * inserts rows through Exec. Only after all of that does it commit. Any failure closes the
 * connection uncommitted and removes the database file and every copied file gathered in Copied.
 */
#include "DbInit.h"

#include "platform/core/Guid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

#include <memory>

namespace {

// Always returns false so callers can write return Fail(...). Error may be null, in which case
// only the result reports the failure.
bool Fail(QString* Error, const QString& Text)
{
    if (Error)
        *Error = Text;
    return false;
}

struct TStarterWord {
    QString Category;
    QString Name;
    int Progress = 0;
    int State = 1;
    QStringList Pictures;
    QString Voice;
};

// The first line of library.tsv must equal this text exactly.
const QString kStarterHeader = QStringLiteral("Category\tResource\tProgress\tState\tPictures\tVoice");

// Allows only letters, digits and underscores before a lowercase bmp or wav extension, so no name
// can reach outside StarterDir.
bool IsStarterFileName(const QString& Name)
{
    static const QRegularExpression Plain(QStringLiteral("^[A-Za-z0-9_]+\\.(bmp|wav)$"));
    return Plain.match(Name).hasMatch();
}

bool ReadStarterList(const QString& Path, QList<TStarterWord>& Words, QString& Problem)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly)) {
        Problem = QStringLiteral("Cannot read %1: %2").arg(Path, File.errorString());
        return false;
    }
    // SkipEmptyParts drops blank lines, including the one after a trailing newline.
    const QStringList Lines = QString::fromUtf8(File.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (Lines.value(0) != kStarterHeader) {
        Problem = QStringLiteral("%1 does not begin with the header line").arg(Path);
        return false;
    }
    // The whole list is checked before anything is copied or inserted, so one bad line stops
    // seeding with nothing added.
    for (const QString& Line : Lines.mid(1)) {
        const QStringList F = Line.split(QLatin1Char('\t'));
        TStarterWord W;
        bool ProgressOk = false, StateOk = false;
        if (F.size() == 6) {
            W = {F[0], F[1], F[2].toInt(&ProgressOk), F[3].toInt(&StateOk), F[4].split(QLatin1Char(';')), F[5]};
        }
        // A line without six fields keeps the default empty Pictures, so FilesOk is false. An
        // empty Pictures field splits into one empty name, which also fails the match. A word that
        // passes therefore always has at least one picture.
        bool FilesOk = !W.Pictures.isEmpty() && IsStarterFileName(W.Voice);
        for (const QString& Picture : W.Pictures)
            FilesOk = FilesOk && IsStarterFileName(Picture);
        // For example, "Animals\tcat\t3\t1\tcat1.bmp;cat2.bmp\tcat.wav" passes: progress 3 lies
        // within 0..9, state 1 is allowed, and every file name matches.
        if (F.size() != 6 || W.Category.isEmpty() || W.Name.isEmpty() || !ProgressOk || !StateOk
            || W.Progress < 0 || W.Progress > 9 || (W.State != 0 && W.State != 1) || !FilesOk) {
            Problem = QStringLiteral("%1: a bad line: %2").arg(Path, Line);
            return false;
        }
        Words.append(W);
    }
    return true;
}

struct TStatementCloser {
    void operator()(sqlite3_stmt* Stmt) const { sqlite3_finalize(Stmt); }
};

// One statement with its values bound in order; a failure says which.
bool Exec(sqlite3* Db, const char* Sql, const QVariantList& Values, QString& Problem)
{
    sqlite3_stmt* Raw = nullptr;
    if (sqlite3_prepare_v2(Db, Sql, -1, &Raw, nullptr) != SQLITE_OK) {
        Problem = QString::fromUtf8(sqlite3_errmsg(Db));
        return false;
    }
    std::unique_ptr<sqlite3_stmt, TStatementCloser> Stmt(Raw);
    // SQLite parameters count from 1. Int values bind as integers and every other value binds as
    // UTF-8 text.
    for (int I = 0; I < Values.size(); ++I) {
        int Rc;
        if (Values[I].typeId() == QMetaType::Int) {
            Rc = sqlite3_bind_int(Raw, I + 1, Values[I].toInt());
        } else {
            const QByteArray Text = Values[I].toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy Text, which is destroyed at the end of this
            // iteration.
            Rc = sqlite3_bind_text(Raw, I + 1, Text.constData(), int(Text.size()), SQLITE_TRANSIENT);
        }
        if (Rc != SQLITE_OK) {
            Problem = QString::fromUtf8(sqlite3_errmsg(Db));
            return false;
        }
    }
    // Only a statement that finishes in one step counts as success.
    if (sqlite3_step(Raw) != SQLITE_DONE) {
        Problem = QStringLiteral("%1: %2").arg(QString::fromUtf8(Sql), QString::fromUtf8(sqlite3_errmsg(Db)));
        return false;
    }
    return true;
}

// Adds the starter words inside the open transaction of Db; every file it
// copies is listed in Copied, also when it fails.
bool SeedStarterLibrary(sqlite3* Db, const QString& StarterDir, const QString& LibraryDir,
                        QStringList& Copied, QString& Problem)
{
    QList<TStarterWord> Words;
    if (!ReadStarterList(StarterDir + QStringLiteral("/library.tsv"), Words, Problem))
        return false;
    const QString PicturesDir = LibraryDir + QStringLiteral("/Resource Images/");
    const QString VoicesDir = LibraryDir + QStringLiteral("/Voice Files/");
    // The destination is recorded only after the copy succeeds, so cleanup never removes a file
    // this run did not write.
    auto CopyAs = [&](const QString& From, const QString& To) {
        if (!QFile::copy(StarterDir + QLatin1Char('/') + From, To)) {
            Problem = QStringLiteral("Cannot copy %1 from %2 to %3").arg(From, StarterDir, To);
            return false;
        }
        Copied.append(To);
        return true;
    };

    // Each category gets one GUID and one ResCategories row, on its first appearance in the list.
    QHash<QString, QString> CategoryGuids;
    for (const TStarterWord& W : Words) {
        if (!CategoryGuids.contains(W.Category)) {
            CategoryGuids.insert(W.Category, NewGuidText());
            if (!Exec(Db, "insert into ResCategories (CategoryGUID, CategoryName, CategoryVoiceFileName) "
                          "values (?, ?, '')",
                      {CategoryGuids[W.Category], W.Category}, Problem))
                return false;
        }
        const QString ResourceGuid = NewGuidText();
        QStringList PictureFiles;
        for (const QString& Picture : W.Pictures) {
            // Every picture gets a fresh picture name and its own voice copy. The cat example
            // above makes two picture files, two voice files and two ResImages rows that share one
            // ResourceGuid.
            const QString PictureFile = NewGuidText() + QStringLiteral(".Bmp");
            const QString VoiceFile = NewGuidText() + QStringLiteral(".wav");
            if (!CopyAs(Picture, PicturesDir + PictureFile) || !CopyAs(W.Voice, VoicesDir + VoiceFile)
                || !Exec(Db, "insert into ResImages (ResImageID, ResourceID, ResImageCaption, "
                             "ResImageFileName, ResImageVoiceFileName) values (?, ?, ?, ?, ?)",
                         {NewGuidText(), ResourceGuid, W.Name, PictureFile, VoiceFile}, Problem))
                return false;
            PictureFiles.append(PictureFile);
        }
        // PictureFiles cannot be empty here, because ReadStarterList required at least one
        // picture. Its first entry becomes the cover.
        if (!Exec(Db, "insert into Resources (ResourceGUID, CategoryGUID, ResourceName, ResourceFirstPicName, "
                      "ResourceProgressInLearning, ResourceState) values (?, ?, ?, ?, ?, ?)",
                  {ResourceGuid, CategoryGuids[W.Category], W.Name, PictureFiles.first(), W.Progress, W.State},
                  Problem))
            return false;
    }
    return true;
}

} // namespace

bool CreateDatabaseFromSchema(const QString& DatabaseFile, const QString& SchemaFile,
                              QString* Error, const QString& StarterDir)
{
    // Checked first so an existing library is never opened.
    if (QFileInfo::exists(DatabaseFile))
        return Fail(Error, QStringLiteral("The database file %1 already exists.").arg(DatabaseFile));

    QFile Schema(SchemaFile);
    if (!Schema.open(QIODevice::ReadOnly))
        return Fail(Error, QStringLiteral("Cannot read the schema file %1: %2")
                               .arg(SchemaFile, Schema.errorString()));
    const QByteArray Sql = Schema.readAll();

    sqlite3* Db = nullptr;
    int Rc = sqlite3_open_v2(QFile::encodeName(DatabaseFile).constData(), &Db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    QString Problem;
    QStringList Copied;
    if (Rc != SQLITE_OK) {
        Problem = QStringLiteral("Cannot create the database file %1: %2")
                      .arg(DatabaseFile, QString::fromUtf8(sqlite3_errmsg(Db)));
    } else {
        // One transaction: a schema with a bad statement or a starter word
        // that cannot be added leaves no half-made file.
        const QByteArray Script = "BEGIN;\n" + Sql + "\n;";
        char* Message = nullptr;
        // sqlite3_exec runs the statements in order and stops at the first that fails.
        Rc = sqlite3_exec(Db, Script.constData(), nullptr, nullptr, &Message);
        if (Rc != SQLITE_OK)
            Problem = QStringLiteral("The schema %1 failed in %2: %3")
                          .arg(SchemaFile, DatabaseFile, QString::fromUtf8(Message ? Message : ""));
        sqlite3_free(Message);
        // Seeding runs only after the schema succeeded, inside the same transaction.
        if (Problem.isEmpty() && !StarterDir.isEmpty()
            && !SeedStarterLibrary(Db, StarterDir, QFileInfo(DatabaseFile).absolutePath(), Copied, Problem))
            Problem = QStringLiteral("The starter library could not be added to %1: %2").arg(DatabaseFile, Problem);
        if (Problem.isEmpty() && sqlite3_exec(Db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
            Problem = QStringLiteral("Cannot write %1: %2").arg(DatabaseFile, QString::fromUtf8(sqlite3_errmsg(Db)));
    }
    // Closing without COMMIT discards the uncommitted work. Db may be set even when opening
    // failed, and it is closed here either way.
    sqlite3_close(Db);

    if (!Problem.isEmpty()) {
        // Removing the file matters because opening it created the file even when nothing was
        // committed.
        QFile::remove(DatabaseFile);
        for (const QString& File : Copied)
            QFile::remove(File);
        return Fail(Error, Problem);
    }
    return true;
}
