// kinlo_makedb <schema.sql> <database file>
// Creates the learning database for a program folder; an existing file is
// left as it is, so running the layout step again keeps the user's library.
#include "DbInit.h"

#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kinlo_makedb <schema.sql> <database file>\n");
        return 2;
    }
    const QString SchemaFile = QString::fromLocal8Bit(argv[1]);
    const QString DatabaseFile = QString::fromLocal8Bit(argv[2]);
    if (QFileInfo::exists(DatabaseFile))
        return 0;

    QString Error;
    if (!CreateDatabaseFromSchema(DatabaseFile, SchemaFile, &Error)) {
        std::fprintf(stderr, "kinlo_makedb: %s\n", Error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
