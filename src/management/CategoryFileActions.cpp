/*
 * Carries out the resource manager's category export and import. It asks for a file through the
 * prompts, runs the store's export or import under a busy cursor, and reports success or the
 * store's reason to the user.
 */
#include "CategoryFileActions.h"

#include "data/KLOCategoryExchange.h"
#include "data/KLODirs.h"
#include "platform/BusyCursor.h"
#include "platform/Prompts.h"

#include <QFileInfo>

namespace {

const QString kExportTitle = QStringLiteral("导出类别");
const QString kImportTitle = QStringLiteral("导入类别");

} // namespace

QString CategoryFileNameFor(const QString& CategoryName)
{
    // Slashes, control characters and DEL become '_', so "a/b" gives "a_b". An empty name becomes
    // "类别", and "..x" becomes "类别..x".
    QString Name = CategoryName.trimmed();
    for (QChar& C : Name) {
        if (C == QLatin1Char('/') || C == QLatin1Char('\\') || C.unicode() < 0x20 || C.unicode() == 0x7F)
            C = QLatin1Char('_');
    }
    // A name of dots alone would hide the file or name a folder.
    if (Name.isEmpty() || Name.startsWith(QLatin1Char('.')))
        Name.prepend(QStringLiteral("类别"));
    return Name + QLatin1Char('.') + kCategoryFileSuffix;
}

bool ExportCategoryToFile(const QString& CategoryGuid, const QString& CategoryName)
{
    QString FileName = Prompts().SaveFileName(
        kExportTitle, GetSpecialFolderDir(CSIDL_DESKTOP) + QLatin1Char('/') + CategoryFileNameFor(CategoryName),
        kCategoryFileFilter);
    if (FileName.isEmpty())
        return false;
    // The extension is compared without regard to case. A name typed without it, such as "math",
    // gets it appended, and the overwrite question is then asked again for the new name.
    if (QFileInfo(FileName).suffix().compare(kCategoryFileSuffix, Qt::CaseInsensitive) != 0) {
        FileName += QLatin1Char('.') + kCategoryFileSuffix;
        // The dialog asked about the name as typed, not about this one.
        if (QFileInfo::exists(FileName)
            && ShowPrompt(QStringLiteral("文件“%1”已经存在，要替换它吗？").arg(FileName), TMsgIcon::Question,
                          TMsgButtons::YesNo) != TMsgAnswer::Yes)
            return false;
    }
    QString Why;
    bool Written;
    {
        // The busy cursor lasts only for the export, so it is gone before the result prompt
        // appears.
        const TBusyCursor Busy;
        Written = ExportResCategory(CategoryGuid, FileName, Why);
    }
    if (!Written) {
        ShowPrompt(QStringLiteral("导出类别时出错：") + Why, TMsgIcon::Error);
        return false;
    }
    ShowPrompt(QStringLiteral("类别“%1”已导出到文件“%2”。").arg(CategoryName, FileName), TMsgIcon::Information);
    return true;
}

QString ImportCategoryFromFile(QString* ImportedName)
{
    const QStringList Files =
        Prompts().OpenFileNames(kImportTitle, GetSpecialFolderDir(CSIDL_DESKTOP), kCategoryFileFilter, false);
    // Cancelling returns an empty GUID. Only the first chosen file is imported.
    if (Files.isEmpty())
        return QString();
    QString Guid, Name, Why;
    int Count = 0;
    bool Imported;
    {
        const TBusyCursor Busy;
        Imported = ImportResCategory(Files.first(), Guid, Name, Count, Why);
    }
    if (!Imported) {
        ShowPrompt(QStringLiteral("导入类别时出错：") + Why, TMsgIcon::Error);
        return QString();
    }
    ShowPrompt(QStringLiteral("已导入类别“%1”，共 %2 个资源。").arg(Name).arg(Count), TMsgIcon::Information);
    // Name is written only on success.
    if (ImportedName)
        *ImportedName = Name;
    return Guid;
}
