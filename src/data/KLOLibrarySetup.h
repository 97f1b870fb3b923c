#pragma once
// The first start of an installed program: the user's library folder has no
// Datas/ yet, and it is made from the template installed with the program
// (the starter library's database, pictures and voices, the default picture
// and the quiz sounds). A library that exists is never touched, whatever the
// template holds now.

#include <QString>

// Makes LibraryDir + "Datas/" as a copy of TemplateDir (laid out as Datas/)
// when LibraryDir holds no "Datas" yet. The copy is made in a temporary
// folder beside it and renamed into place only when complete, so a start
// that is cut short leaves no half library. Only folders and regular files
// are copied. True when the library exists afterwards; otherwise Why says
// what failed, in the user's words.
bool CreateLibraryFromTemplate(const QString& TemplateDir, const QString& LibraryDir, QString& Why);

// The same for this run: GetLibraryTemplateDir() into GetLibraryDir(). Does
// nothing when the library exists or no template is installed (the build
// lays out the build folder's library itself).
bool PrepareLibrary(QString& Why);
