// Where the library lives (beside a writable program, in the user's folder
// for an installed one) and how an installed program's first start makes it.
#include "data/KLODirs.h"
#include "data/KLOLibrarySetup.h"
#include "support/FolderListing.h"
#include "support/TempLibrary.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly)) << Path.toStdString();
    ASSERT_EQ(File.write(Bytes), Bytes.size());
}

// A template as the install lays it out: the database, the two folders.
QString MakeTemplate(const QTemporaryDir& Root)
{
    const QString Template = Root.filePath(QStringLiteral("Template"));
    WriteFile(Template + QStringLiteral("/KinloDB.db"), "the database");
    WriteFile(Template + QStringLiteral("/Resource Images/{00000000-0000-0000-0000-000000000000}.bmp"), "BM default");
    WriteFile(Template + QStringLiteral("/Resource Images/{11111111-1111-1111-1111-111111111111}.Bmp"), "BM apple");
    WriteFile(Template + QStringLiteral("/Voice Files/Answer Is Right.wav"), "RIFF right");
    return Template;
}

TEST(LibraryFolder, LivesBesideAWritableProgramAndInTheUserFolderOtherwise)
{
    const struct {
        const char* Program;
        bool Writable;
        const char* User;
        const char* Expected;
    } Cases[] = {
        {"/home/a/build/bin", true, "/home/a/.local/share/x", "/home/a/build/bin/"},
        {"/usr/lib/xiaoshizi/", false, "/home/a/.local/share/x", "/home/a/.local/share/x/"},
        {"/usr/lib/xiaoshizi", false, "/home/a/.local/share/x/", "/home/a/.local/share/x/"},
        // No user folder at all: the program folder, where opening the database says what is wrong.
        {"/usr/lib/xiaoshizi", false, "", "/usr/lib/xiaoshizi/"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ChooseLibraryDir(QString::fromUtf8(C.Program), C.Writable, QString::fromUtf8(C.User)),
                  QString::fromUtf8(C.Expected))
            << C.Program << " " << C.Writable;
}

TEST(LibraryFolder, WritabilityIsWhatThisProcessMayDo)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    EXPECT_TRUE(IsFolderWritable(Dir.path()));
    EXPECT_FALSE(IsFolderWritable(Dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(IsFolderWritable(QString()));
    // Root may write anywhere, as an installed program run by root would.
    if (geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(Dir.path()).constData(), 0555), 0);
        EXPECT_FALSE(IsFolderWritable(Dir.path()));
        ::chmod(QFile::encodeName(Dir.path()).constData(), 0755);
    }
}

TEST(LibraryFolder, EveryLibraryPathFollowsIt)
{
    // The tests run from the build folder, which is writable: beside the executable.
    SetAppDirOverride(QString());
    const QString Program = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    EXPECT_EQ(GetAppDir(), Program);
    EXPECT_EQ(GetLibraryDir(), Program);
    EXPECT_EQ(GetDatasDir(), Program + QStringLiteral("Datas/"));

    // An override puts everything in its folder, the library and the take included.
    TTempLibrary Lib;
    const QString Dir = Lib.Dir();
    EXPECT_EQ(GetLibraryDir(), Dir);
    EXPECT_EQ(GetDatabaseFileName(), Dir + QStringLiteral("Datas/KinloDB.db"));
    EXPECT_EQ(GetResourceImagesDir(), Dir + QStringLiteral("Datas/Resource Images/"));
    EXPECT_EQ(GetVoiceFilesDir(), Dir + QStringLiteral("Datas/Voice Files/"));
    EXPECT_EQ(GetRecordedVoiceFileName(), Dir + QStringLiteral("Recorded.wav"));
    EXPECT_EQ(GetLibraryTemplateDir(), Dir + QStringLiteral("Template/"));
    EXPECT_EQ(GetBackgroundDir(), Dir + QStringLiteral("Background/"));
}

TEST(FirstStart, CopiesTheTemplateAndLeavesNothingElse)
{
    QTemporaryDir Root;
    ASSERT_TRUE(Root.isValid());
    const QString Template = MakeTemplate(Root);
    const QString Library = Root.filePath(QStringLiteral("user/share/xiaoshizi")); // not there yet

    QString Why;
    ASSERT_TRUE(CreateLibraryFromTemplate(Template, Library, Why)) << Why.toStdString();
    EXPECT_EQ(FolderListing(Library + QStringLiteral("/Datas")), FolderListing(Template));
    EXPECT_EQ(QDir(Library).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Datas")})
        << "no temporary folder left beside it";
}

TEST(FirstStart, ALaterStartTouchesNothing)
{
    QTemporaryDir Root;
    ASSERT_TRUE(Root.isValid());
    const QString Template = MakeTemplate(Root);
    const QString Library = Root.filePath(QStringLiteral("library"));
    QString Why;
    ASSERT_TRUE(CreateLibraryFromTemplate(Template, Library, Why)) << Why.toStdString();

    // The parent's changes, then a new version with another template.
    WriteFile(Library + QStringLiteral("/Datas/KinloDB.db"), "the parent's library");
    ASSERT_TRUE(QFile::remove(Library + QStringLiteral("/Datas/Voice Files/Answer Is Right.wav")));
    WriteFile(Template + QStringLiteral("/KinloDB.db"), "a newer template");
    WriteFile(Template + QStringLiteral("/Voice Files/new.wav"), "RIFF new");
    const QStringList Before = FolderListing(Library);

    ASSERT_TRUE(CreateLibraryFromTemplate(Template, Library, Why)) << Why.toStdString();
    EXPECT_EQ(FolderListing(Library), Before);

    // Anything named Datas is left alone, even a file or a dangling link.
    for (const char* Kind : {"file", "link"}) {
        QTemporaryDir Other;
        const QString Datas = Other.filePath(QStringLiteral("Datas"));
        if (QByteArray(Kind) == "file")
            WriteFile(Datas, "not a folder");
        else
            ASSERT_TRUE(QFile::link(Other.filePath(QStringLiteral("nowhere")), Datas));
        const QStringList Was = FolderListing(Other.path());
        EXPECT_TRUE(CreateLibraryFromTemplate(Template, Other.path(), Why)) << Kind;
        EXPECT_EQ(FolderListing(Other.path()), Was) << Kind;
    }
}

TEST(FirstStart, AStartCutShortLeavesNoHalfLibrary)
{
    QTemporaryDir Root;
    ASSERT_TRUE(Root.isValid());
    const QString Template = MakeTemplate(Root);
    const QString Library = Root.filePath(QStringLiteral("library"));
    // What a killed start left: a temporary folder with part of the copy.
    WriteFile(Library + QStringLiteral("/Datas.part-abc123/KinloDB.db"), "the datab");

    // A template entry that cannot be copied (a pipe) fails the copy half way.
    const QString Pipe = Template + QStringLiteral("/Voice Files/zz.wav");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0644), 0);
    QString Why;
    EXPECT_FALSE(CreateLibraryFromTemplate(Template, Library, Why));
    EXPECT_TRUE(Why.contains(QStringLiteral("无法在")) && Why.contains(QStringLiteral("zz.wav")))
        << Why.toStdString();
    EXPECT_EQ(QDir(Library).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Datas.part-abc123")})
        << "no library and no new temporary folder";

    // The next start, with the template whole again, makes the library.
    ASSERT_TRUE(QFile::remove(Pipe));
    ASSERT_TRUE(CreateLibraryFromTemplate(Template, Library, Why)) << Why.toStdString();
    EXPECT_EQ(FolderListing(Library + QStringLiteral("/Datas")), FolderListing(Template));
}

TEST(FirstStart, WithoutATemplateSaysSo)
{
    QTemporaryDir Root;
    ASSERT_TRUE(Root.isValid());
    QString Why;
    EXPECT_FALSE(CreateLibraryFromTemplate(Root.filePath(QStringLiteral("none")), Root.path(), Why));
    EXPECT_TRUE(Why.contains(QStringLiteral("找不到随程序安装的资源库模板"))) << Why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Root.filePath(QStringLiteral("Datas"))));
}

TEST(FirstStart, PrepareLibraryUsesThisRunsFolders)
{
    // Under an override the program folder and the library folder are one.
    QTemporaryDir Root;
    ASSERT_TRUE(Root.isValid());
    SetAppDirOverride(Root.path());
    const QString Template = MakeTemplate(Root);
    ASSERT_EQ(Template + QLatin1Char('/'), GetLibraryTemplateDir());
    QString Why;
    EXPECT_TRUE(PrepareLibrary(Why)) << Why.toStdString();
    EXPECT_EQ(FolderListing(GetDatasDir()), FolderListing(Template));
    // Without a template (the build folder) there is nothing to do.
    ASSERT_TRUE(QDir(Template).removeRecursively());
    ASSERT_TRUE(QDir(GetDatasDir()).removeRecursively());
    EXPECT_TRUE(PrepareLibrary(Why));
    EXPECT_FALSE(QFileInfo::exists(GetDatasDir()));
    SetAppDirOverride(QString());
}

} // namespace
