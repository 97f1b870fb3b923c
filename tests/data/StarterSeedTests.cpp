// The starter library: what a new database is seeded with, only a new one,
// and the template an installed program makes a new user's library from.
#include "DbInit.h"
#include "data/KLOCategoryExchange.h"
#include "data/KLODirs.h"
#include "data/KLOLibrarySetup.h"
#include "support/FolderListing.h"
#include "support/TempLibrary.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The trailing slash lets names from the starter list be appended directly, as in kStarterDir +
// Source.
const QString kStarterDir = QStringLiteral(KLO_STARTER_DIR "/");

// One row of the starter list: category and word name, the progress and state numbers the resource
// must carry, the picture file names in their stored order, and the single voice file that every
// picture of the word shares.
struct TWord {
    QString Category, Name;
    int Progress, State;
    QStringList Pictures;
    QString Voice;
};

QByteArray ReadBytes(const QString& Path)
{
    QFile File(Path);
    // A missing or unreadable file reads as an empty array instead of stopping the test.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Parses library.tsv from the starter folder. The first line is a header and is skipped, and only
// lines with exactly six tab-separated fields become words, with pictures split on ';'. An
// unreadable file gives an empty list, which the caller's size check of 16 then catches.
QList<TWord> StarterWords()
{
    QList<TWord> Words;
    const QStringList Lines = QString::fromUtf8(ReadBytes(kStarterDir + QStringLiteral("library.tsv")))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& Line : Lines.mid(1)) {
        const QStringList F = Line.split(QLatin1Char('\t'));
        if (F.size() == 6)
            Words.append({F[0], F[1], F[2].toInt(), F[3].toInt(), F[4].split(QLatin1Char(';')), F[5]});
    }
    return Words;
}

// Checks the open library against the starter list, word by word.
void ExpectStarterLibrary(TTempLibrary& Lib)
{
    const QList<TWord> Words = StarterWords();
    ASSERT_EQ(Words.size(), 16);
    // Ordering by ResourceInsertIndex must give the list's order, because this set and the picture
    // set are walked in step with the list and advanced by Next at the end of each loop.
    TKLODataSet Resources = Lib.Query(QStringLiteral(
        "select R.*, C.CategoryName from Resources R, ResCategories C where R.CategoryGUID = C.CategoryGUID "
        "order by R.ResourceInsertIndex"));
    ASSERT_EQ(Resources.RecordCount(), Words.size());
    for (const TWord& W : Words) {
        SCOPED_TRACE(W.Name.toStdString());
        EXPECT_EQ(Resources.AsString(QStringLiteral("ResourceName")), W.Name) << "in the list's order";
        EXPECT_EQ(Resources.AsString(QStringLiteral("CategoryName")), W.Category);
        EXPECT_EQ(Resources.AsInteger(QStringLiteral("ResourceProgressInLearning")), W.Progress);
        EXPECT_EQ(Resources.AsInteger(QStringLiteral("ResourceState")), W.State);
        // Pictures come back in rowid order, which must match the ';' order in the list; the first
        // row is still current when the cover name is compared just below.
        TKLODataSet Pictures = Lib.Query(QStringLiteral("select * from ResImages where ResourceID = ? order by rowid"),
                                         {Resources.AsString(QStringLiteral("ResourceGUID"))});
        ASSERT_EQ(Pictures.RecordCount(), W.Pictures.size());
        EXPECT_EQ(Resources.AsString(QStringLiteral("ResourceFirstPicName")),
                  Pictures.AsString(QStringLiteral("ResImageFileName")))
            << "the first picture is the cover";
        for (const QString& Source : W.Pictures) {
            const QString Picture = Pictures.AsString(QStringLiteral("ResImageFileName"));
            const QString Voice = Pictures.AsString(QStringLiteral("ResImageVoiceFileName"));
            // Every picture's caption is the word's own name.
            EXPECT_EQ(Pictures.AsString(QStringLiteral("ResImageCaption")), W.Name);
            // Named as the program names its files, one voice file per picture.
            EXPECT_TRUE(Picture.startsWith(QLatin1Char('{')) && Picture.endsWith(QStringLiteral("}.Bmp"))
                        && Picture.size() == 42)
                << Picture.toStdString();
            // As for the picture, 42 is 1 for '{', 36 for an identifier shaped like the default
            // picture's, 1 for '}' and 4 for the extension; voices end in lower-case .wav where
            // pictures end in .Bmp.
            EXPECT_TRUE(Voice.startsWith(QLatin1Char('{')) && Voice.endsWith(QStringLiteral("}.wav")) && Voice.size() == 42)
                << Voice.toStdString();
            // Copies must match the starter files byte for byte, and each of a word's voice copies
            // matches the same W.Voice.
            EXPECT_EQ(ReadBytes(GetResourceImagesDir() + Picture), ReadBytes(kStarterDir + Source));
            EXPECT_EQ(ReadBytes(GetVoiceFilesDir() + Voice), ReadBytes(kStarterDir + W.Voice));
            // Each copied voice must make WaveBytesProblem report an empty text.
            EXPECT_EQ(WaveBytesProblem(ReadBytes(GetVoiceFilesDir() + Voice)), QString());
            Pictures.Next();
        }
        Resources.Next();
    }
}

TEST(StarterSeed, ANewDatabaseStartsWithTheStarterWords)
{
    // WithStarter makes the library as a new database seeded from the starter folder; its words
    // fall into two categories.
    TTempLibrary Lib(TTempLibrary::WithStarter);
    ASSERT_TRUE(Lib.IsValid());
    ExpectStarterLibrary(Lib);
    EXPECT_EQ(Lib.Count(QStringLiteral("select count(*) from ResCategories")), 2);
}

TEST(StarterSeed, OnlyANewDatabase)
{
    // The tests' library stays empty.
    TTempLibrary Lib;
    ASSERT_TRUE(Lib.IsValid());
    EXPECT_EQ(Lib.Count(QStringLiteral("select count(*) from Resources")), 0);
    // The added category makes this database differ from a seeded one, and FreeDataObjects lets go
    // of the shared connection before the folder is listed and the tool runs.
    Lib.AddCategory(QStringLiteral("{00000000-0000-0000-0000-000000000001}"), QStringLiteral("我的类别"));
    FreeDataObjects();
    const QStringList Before = FolderListing(Lib.Dir());

    // Neither the function nor the build's tool touches an existing database.
    QString Error;
    // Even with the starter folder given, the call fails at once and the error says the file
    // already exists.
    EXPECT_FALSE(CreateDatabaseFromSchema(GetDatabaseFileName(), QStringLiteral(KLO_SCHEMA_FILE), &Error, kStarterDir));
    EXPECT_TRUE(Error.contains(QStringLiteral("already exists"))) << Error.toStdString();
    const QStringList Args{QStringLiteral("--starter"), kStarterDir, QStringLiteral(KLO_SCHEMA_FILE),
                           GetDatabaseFileName()};
    // The tool still exits with 0 when it leaves an existing database alone; the unchanged listing
    // then shows nothing was seeded or copied.
    EXPECT_EQ(QProcess::execute(QStringLiteral(KLO_MAKEDB), Args), 0);
    EXPECT_EQ(FolderListing(Lib.Dir()), Before);

    // The tool seeds a database it makes.
    ASSERT_TRUE(QFile::remove(GetDatabaseFileName()));
    // With the file gone, the same arguments create and seed it, and the library's next query sees
    // all 16 starter words.
    EXPECT_EQ(QProcess::execute(QStringLiteral(KLO_MAKEDB), Args), 0);
    EXPECT_EQ(Lib.Count(QStringLiteral("select count(*) from Resources")), 16);

    // A starter folder that is not whole leaves nothing: no database, no copied file.
    FreeDataObjects();
    ASSERT_TRUE(QFile::remove(GetDatabaseFileName()));
    QTemporaryDir Broken;
    // Only the list and the first word's three files are copied, so the list still names files
    // such as fruit_banana_1.bmp that this folder lacks.
    for (const char* Name : {"library.tsv", "fruit_apple_1.bmp", "fruit_apple_2.bmp", "fruit_apple.wav"})
        ASSERT_TRUE(QFile::copy(kStarterDir + QLatin1String(Name), Broken.filePath(QLatin1String(Name))));
    const QStringList Left = FolderListing(Lib.Dir());
    EXPECT_FALSE(CreateDatabaseFromSchema(GetDatabaseFileName(), QStringLiteral(KLO_SCHEMA_FILE), &Error,
                                          Broken.path()));
    EXPECT_TRUE(Error.contains(QStringLiteral("fruit_banana_1.bmp"))) << Error.toStdString();
    // The listing taken before the attempt still matches, so no picture or voice copied ahead of
    // the gap is left in the library folders.
    EXPECT_EQ(FolderListing(Lib.Dir()), Left);
}

TEST(StarterSeed, TheInstalledTemplateMakesANewUsersLibrary)
{
    // As an installed program's first start does it, from build/template/.
    QTemporaryDir User;
    ASSERT_TRUE(User.isValid());
    QString Why;
    // CreateLibraryFromTemplate fills the given folder from the built template and puts its reason
    // in Why when it fails.
    ASSERT_TRUE(CreateLibraryFromTemplate(QStringLiteral(KLO_TEMPLATE_DIR), User.path(), Why)) << Why.toStdString();
    TTempLibrary Lib; // only for its query helpers: it points the folders elsewhere
    // The temporary library's connection is released first, so that after SetAppDirOverride every
    // folder getter and the next opened connection use the user's folder.
    FreeDataObjects();
    SetAppDirOverride(User.path());
    ExpectStarterLibrary(Lib);
    for (const QString& Fixed : QStringList{GetResourceImagesDir() + GetDefaultResImageFileName(), GetTestingQuestionVoiceFileName(),
                                 GetAnswerIsRightVoiceFileName(), GetAnswerIsWrongVoiceFileName()})
        EXPECT_TRUE(QFileInfo(Fixed).isFile()) << Fixed.toStdString();
    // Nothing else: the 20 pictures and their voices, the default picture, the quiz sounds.
    EXPECT_EQ(QDir(GetResourceImagesDir()).entryList(QDir::Files).size(), 21);
    // 20 voice copies plus the three quiz sounds make 23, just as 20 pictures plus the default
    // picture make 21 above.
    EXPECT_EQ(QDir(GetVoiceFilesDir()).entryList(QDir::Files).size(), 23);
    FreeDataObjects();
}

} // namespace
