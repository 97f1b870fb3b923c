// kinlo_makedb [--starter <folder>] <schema.sql> <database file>
// Creates the learning database for a program folder; an existing file is
// left as it is, so running the layout step again keeps the user's library.
// With --starter a new database starts with the starter library gathered in
// that folder (see DbInit.h).
#include "DbInit.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QStringList Args;
    for (int I = 1; I < argc; ++I)
        Args.append(QString::fromLocal8Bit(argv[I]));
    QString StarterDir;
    if (Args.size() == 4 && Args[0] == QLatin1String("--starter")) {
        StarterDir = Args[1];
        Args = Args.mid(2);
    }
    if (Args.size() != 2 || Args[0].startsWith(QLatin1String("--"))) {
        std::fprintf(stderr, "usage: kinlo_makedb [--starter <folder>] <schema.sql> <database file>\n");
        return 2;
    }
    const QString SchemaFile = Args[0];
    const QString DatabaseFile = Args[1];
    if (QFileInfo::exists(DatabaseFile))
        return 0;

    QString Error;
    if (!CreateDatabaseFromSchema(DatabaseFile, SchemaFile, &Error, StarterDir)) {
        std::fprintf(stderr, "kinlo_makedb: %s\n", Error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
