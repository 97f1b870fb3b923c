#pragma once
// The resource manager's 导出类别… and 导入类别…: the file dialogs (through the
// prompts), the store's export and import, and what the user is told.

#include <QString>

// The file name an export suggests: the category's name with the characters
// a file name cannot hold replaced, and the category file extension.
QString CategoryFileNameFor(const QString& CategoryName);

// Asks where to save the category (in the user's desktop folder at first)
// and writes it there; a name typed without the extension gets it. Tells the
// user how it went. True when the file was written.
bool ExportCategoryToFile(const QString& CategoryGuid, const QString& CategoryName);

// Asks for a category file and adds it to the library as a new category;
// tells the user how it went. The new category's GUID, or the empty text
// when cancelled or refused; Name, when given, receives its name.
QString ImportCategoryFromFile(QString* Name = nullptr);
