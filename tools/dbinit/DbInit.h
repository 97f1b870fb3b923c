#pragma once
// Creating the learning database file from its schema SQL, empty or with the
// starter library.

#include <QString>

// Creates DatabaseFile and runs every statement of SchemaFile in it. Refuses
// when DatabaseFile already exists, so an installed library is never touched.
//
// With a StarterDir the new database starts with the starter library that
// StarterDir/library.tsv lists (category, word, progress and state marks,
// its pictures, its voice; one word a line in the order they are added):
// every picture is copied from StarterDir into "Resource Images" beside the
// database and every voice into "Voice Files", each picture with its own
// copy of the voice, all under fresh GUID names as the program names its
// files; a word's first picture is its cover and the word is every
// picture's title. The folders must exist.
//
// On failure nothing is left behind (no database file, no copied file) and
// Error (when given) says what failed.
bool CreateDatabaseFromSchema(const QString& DatabaseFile, const QString& SchemaFile,
                              QString* Error, const QString& StarterDir = QString());
