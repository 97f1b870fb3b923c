#pragma once
// Creating the learning database file from its schema SQL.

#include <QString>

// Creates DatabaseFile and runs every statement of SchemaFile in it. Refuses
// when DatabaseFile already exists, so an installed library is never touched.
// On failure nothing is left behind and Error (when given) says what failed.
bool CreateDatabaseFromSchema(const QString& DatabaseFile, const QString& SchemaFile,
                              QString* Error);
