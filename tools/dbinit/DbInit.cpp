#include "DbInit.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

bool Fail(QString* Error, const QString& Text)
{
    if (Error)
        *Error = Text;
    return false;
}

} // namespace

bool CreateDatabaseFromSchema(const QString& DatabaseFile, const QString& SchemaFile,
                              QString* Error)
{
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
    if (Rc != SQLITE_OK) {
        Problem = QStringLiteral("Cannot create the database file %1: %2")
                      .arg(DatabaseFile, QString::fromUtf8(sqlite3_errmsg(Db)));
    } else {
        // One transaction: a schema with a bad statement leaves no half-made file.
        const QByteArray Script = "BEGIN;\n" + Sql + "\n;COMMIT;";
        char* Message = nullptr;
        Rc = sqlite3_exec(Db, Script.constData(), nullptr, nullptr, &Message);
        if (Rc != SQLITE_OK)
            Problem = QStringLiteral("The schema %1 failed in %2: %3")
                          .arg(SchemaFile, DatabaseFile, QString::fromUtf8(Message ? Message : ""));
        sqlite3_free(Message);
    }
    sqlite3_close(Db);

    if (!Problem.isEmpty()) {
        QFile::remove(DatabaseFile);
        return Fail(Error, Problem);
    }
    return true;
}
