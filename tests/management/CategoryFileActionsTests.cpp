// The export and import actions: their file dialogs, what they write and
// what they tell the user, over a throw-away library.
#include "data/KLOCategoryExchange.h"
#include "data/KLODirs.h"
#include "management/CategoryFileActions.h"
#include "support/FakePrompts.h"
#include "support/TempLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The category's GUID, 38 characters with braces; the import test expects a GUID of this same
// length back.
const QString kCategory = QStringLiteral("{00000000-0000-0000-0000-000000000001}");

// Each test gets a fresh temporary library, a prompt recorder, and an empty temporary folder that
// the queued dialog answers point into. Prompts records every message and dialog the actions raise
// and hands out queued answers in order.
class CategoryFileActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both temporary locations must exist before seeding, so a later failure is about the
        // actions and not the setup.
        ASSERT_TRUE(Lib.IsValid());
        ASSERT_TRUE(Shared.isValid());
        // One category holding exactly one resource: the import test counts on that one resource
        // and on the name clashing with this category.
        Lib.AddCategory(kCategory, QStringLiteral("水果"));
        Lib.AddResource(QStringLiteral("{00000000-0000-0000-0000-000000000002}"), kCategory, QStringLiteral("苹果"));
    }

    TTempLibrary Lib;
    TFakePrompts Prompts;
    QTemporaryDir Shared;
};

// Surrounding spaces are trimmed, and slashes, backslashes and tabs each become an underscore. A
// name made only of dots gets a fixed prefix in front. A blank name becomes that prefix alone.
TEST(CategoryFileName, IsTheCategorysNameMadeSafe)
{
    const struct {
        QString Category, File;
    } Cases[] = {
        {QStringLiteral("水果"), QStringLiteral("水果.xszlib")},
        {QStringLiteral(" 动物/宠物 "), QStringLiteral("动物_宠物.xszlib")},
        {QStringLiteral("a\\b\tc"), QStringLiteral("a_b_c.xszlib")},
        {QStringLiteral(".."), QStringLiteral("类别...xszlib")},
        {QStringLiteral("   "), QStringLiteral("类别.xszlib")},
    };
    // The category is streamed into the failure message so a failing case can be told apart.
    for (const auto& C : Cases)
        EXPECT_EQ(CategoryFileNameFor(C.Category), C.File) << C.Category.toStdString();
}

TEST_F(CategoryFileActionsTest, ExportWritesWhereTheUserChoseAndSaysSo)
{
    // The chosen file name differs from the category's, showing that the user's path wins over any
    // suggestion.
    const QString Target = Shared.filePath(QStringLiteral("给奶奶的水果.xszlib"));
    Prompts.SaveAnswers.push_back(Target);
    EXPECT_TRUE(ExportCategoryToFile(kCategory, QStringLiteral("水果")));
    EXPECT_TRUE(QFileInfo(Target).isFile());
    ASSERT_EQ(Prompts.Messages.size(), 1);
    EXPECT_EQ(Prompts.Messages[0].Title, QStringLiteral("提示"));
    // The message carries the full path exactly as the dialog returned it.
    EXPECT_EQ(Prompts.Messages[0].Text, QStringLiteral("类别“水果”已导出到文件“%1”。").arg(Target));
    EXPECT_EQ(Prompts.Messages[0].Icon, TMsgIcon::Information);

    // Cancelled: nothing written, nothing said.
    Prompts.Messages.clear();
    // No save answer is queued, so the fake dialog comes back empty as if cancelled; the dialog
    // was still opened, hence the count of two.
    EXPECT_FALSE(ExportCategoryToFile(kCategory, QStringLiteral("水果")));
    EXPECT_TRUE(Prompts.Messages.isEmpty());
    EXPECT_EQ(Prompts.FileDialogs, 2);
}

TEST_F(CategoryFileActionsTest, ANameWithoutTheExtensionGetsIt)
{
    const QString Typed = Shared.filePath(QStringLiteral("水果"));
    Prompts.SaveAnswers.push_back(Typed);
    EXPECT_TRUE(ExportCategoryToFile(kCategory, QStringLiteral("水果")));
    // The extension is appended to the typed path, and no file is created under the bare name.
    EXPECT_TRUE(QFileInfo(Typed + QStringLiteral(".xszlib")).isFile());
    EXPECT_FALSE(QFileInfo::exists(Typed));

    // That file exists now: the user is asked before it is replaced.
    QFile File(Typed + QStringLiteral(".xszlib"));
    // Known content, seven bytes, so afterwards it can be told whether the file was replaced.
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate) && File.write("keep me") == 7);
    File.close();
    Prompts.Messages.clear();
    Prompts.SaveAnswers.push_back(Typed);
    // Declining the overwrite question must end the export with false and leave the old bytes in
    // place.
    Prompts.Answers.push_back(TMsgAnswer::No);
    EXPECT_FALSE(ExportCategoryToFile(kCategory, QStringLiteral("水果")));
    ASSERT_EQ(Prompts.Messages.size(), 1);
    EXPECT_EQ(Prompts.Messages[0].Buttons, TMsgButtons::YesNo);
    EXPECT_TRUE(Prompts.Messages[0].Text.contains(QStringLiteral("已经存在")));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), QByteArray("keep me"));
}

TEST_F(CategoryFileActionsTest, AFailedExportIsShownAsAnError)
{
    // A target inside the library's own image folder is refused. The message is the fixed error
    // prefix followed by the reason.
    Prompts.SaveAnswers.push_back(GetResourceImagesDir() + QStringLiteral("水果.xszlib"));
    EXPECT_FALSE(ExportCategoryToFile(kCategory, QStringLiteral("水果")));
    ASSERT_EQ(Prompts.Messages.size(), 1);
    EXPECT_TRUE(Prompts.Messages[0].Text.startsWith(QStringLiteral("导出类别时出错：不能把类别导出到学习资源库自己的文件夹")))
        << Prompts.Messages[0].Text.toStdString();
    EXPECT_EQ(Prompts.Messages[0].Icon, TMsgIcon::Error);
}

TEST_F(CategoryFileActionsTest, ImportAddsTheCategoryAndSaysWhatCameIn)
{
    const QString File = Shared.filePath(QStringLiteral("水果.xszlib"));
    QString Why;
    // The file is written directly rather than through the dialog, so only the import path is
    // exercised; Why holds the reason if writing fails.
    ASSERT_TRUE(ExportResCategory(kCategory, File, Why)) << Why.toStdString();

    Prompts.OpenAnswers.push_back({File});
    const QString Guid = ImportCategoryFromFile();
    EXPECT_EQ(Guid.size(), 38);
    EXPECT_EQ(Lib.Query(QStringLiteral("select CategoryName from ResCategories where CategoryGUID = ?"), {Guid})
                  .AsString(QStringLiteral("CategoryName")),
              QStringLiteral("水果 (2)"));
    ASSERT_EQ(Prompts.Messages.size(), 1);
    EXPECT_EQ(Prompts.Messages[0].Text, QStringLiteral("已导入类别“水果 (2)”，共 1 个资源。"));
    EXPECT_EQ(Prompts.Messages[0].Icon, TMsgIcon::Information);

    // A file that is not ours: an error, and nothing added.
    QFile Other(Shared.filePath(QStringLiteral("照片.xszlib")));
    // Any non-empty bytes that are not a category file.
    ASSERT_TRUE(Other.open(QIODevice::WriteOnly) && Other.write("not a category") > 0);
    Other.close();
    Prompts.Messages.clear();
    Prompts.OpenAnswers.push_back({Other.fileName()});
    EXPECT_EQ(ImportCategoryFromFile(), QString());
    ASSERT_EQ(Prompts.Messages.size(), 1);
    EXPECT_EQ(Prompts.Messages[0].Text, QStringLiteral("导入类别时出错：文件“照片.xszlib”不是小石子的类别文件。"));
    EXPECT_EQ(Prompts.Messages[0].Icon, TMsgIcon::Error);
    // Two rows: the seeded category plus the first import; the foreign file added nothing.
    EXPECT_EQ(Lib.Count(QStringLiteral("select count(*) from ResCategories")), 2);

    // Cancelled: nothing said.
    Prompts.Messages.clear();
    // No open answer queued: treated as a cancel, an empty GUID, and no message.
    EXPECT_EQ(ImportCategoryFromFile(), QString());
    EXPECT_TRUE(Prompts.Messages.isEmpty());
}

// HOME and XDG_CONFIG_HOME are pointed into the temporary folder, so the desktop lookup sees a
// home with no Desktop folder at first. The order matters: import, then export, without Desktop;
// then Desktop is created and the import runs again. No answers are queued, so every dialog
// cancels and the return values do not matter.
TEST_F(CategoryFileActionsTest, FileDialogsStartOnTheDesktopOrAtHomeWithoutOne)
{
    const QByteArray OldHome = qgetenv("HOME");
    const QByteArray OldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(Shared.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Shared.filePath(QStringLiteral(".config"))));
    ImportCategoryFromFile();
    ExportCategoryToFile(kCategory, QStringLiteral("水果"));
    ASSERT_TRUE(QDir(Shared.path()).mkdir(QStringLiteral("Desktop")));
    ImportCategoryFromFile();
    // The environment is restored before any assertion, so a failing ASSERT cannot leave it
    // changed for later tests.
    qputenv("HOME", OldHome);
    qputenv("XDG_CONFIG_HOME", OldConfig);
    // Restoring an unset variable with qputenv would leave it set but empty, so it is removed
    // instead.
    if (OldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");

    ASSERT_EQ(Prompts.OpenRequests.size(), 2);
    EXPECT_EQ(Prompts.OpenRequests[0].Folder, Shared.path());
    ASSERT_EQ(Prompts.SaveRequests.size(), 1);
    // The save dialog's starting point is a full file path: the home folder plus the name
    // CategoryFileNameFor suggests.
    EXPECT_EQ(Prompts.SaveRequests[0].Folder, Shared.filePath(QStringLiteral("水果.xszlib")));
    EXPECT_EQ(Prompts.OpenRequests[1].Folder, Shared.filePath(QStringLiteral("Desktop")));
}

} // namespace
