// Sharing a category as one file: what goes out comes back the same in
// another library, and a file that is not whole and ours changes nothing.
#include "audio/SoundFixtures.h"
#include "data/BmpBuilder.h"
#include "data/DBAccessObjects.h"
#include "data/KLOCategoryExchange.h"
#include "data/KLODirs.h"
#include "data/KLOPictureFile.h"
#include "support/FolderListing.h"
#include "support/TempLibrary.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <sndfile.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>

namespace {

// Makes a braced identifier with N in the last group, e.g. 1 gives
// {00000000-0000-0000-0000-000000000001}. The zero prefix lets queries pick out fixture
// identifiers with like '{00000000-%'.
QString Guid(int N)
{
    return QStringLiteral("{00000000-0000-0000-0000-%1}").arg(N, 12, 10, QLatin1Char('0'));
}

const QString kCategory = Guid(1);

// ---------------------------------------------------------------------------
// A category as a user meets it: through the library, in the lists' order.

struct TPictureSeen {
    QString Title;
    QImage Pixels;
    std::vector<int> Samples; // empty: no voice
};

struct TResourceSeen {
    QString Name;
    // -1 until read from the resource's row.
    int Progress = -1, State = -1;
    int Cover = -1; // index into Pictures, -1 for the default picture
    QList<TPictureSeen> Pictures;
};

struct TCategorySeen {
    QString Name;
    QList<TResourceSeen> Resources;
};

// Reads every frame as ints, interleaved across channels, so two voices compare equal only with
// the same frame count, channel count and converted values. A file libsndfile cannot open records
// a failure and gives an empty vector.
std::vector<int> VoiceSamples(const QString& Path)
{
    SF_INFO Info{};
    SNDFILE* File = sf_open(QFile::encodeName(Path).constData(), SFM_READ, &Info);
    if (!File) {
        ADD_FAILURE() << "no sound: " << Path.toStdString();
        return {};
    }
    // Frames times channels, e.g. a stereo voice of 2205 frames at 11025 Hz gives 4410 ints.
    std::vector<int> Samples(size_t(Info.frames * Info.channels));
    sf_readf_int(File, Samples.data(), Info.frames);
    sf_close(File);
    return Samples;
}

// Reads a category back the way a user meets it: resources by insertion index, pictures by rowid,
// pixels and voices from the library folders. The cover is kept as a position rather than a file
// name, so it still compares equal after an import gives the files new names.
TCategorySeen Seen(TTempLibrary& Lib, const QString& CategoryGuid)
{
    TCategorySeen C;
    C.Name = Lib.Query(QStringLiteral("select CategoryName from ResCategories where CategoryGUID = ?"), {CategoryGuid})
                 .AsString(QStringLiteral("CategoryName"));
    TKLODataSet Resources = Lib.Query(
        QStringLiteral("select * from Resources where CategoryGUID = ? order by ResourceInsertIndex"), {CategoryGuid});
    for (Resources.First(); !Resources.Eof(); Resources.Next()) {
        TResourceSeen R;
        R.Name = Resources.AsString(QStringLiteral("ResourceName"));
        R.Progress = Resources.AsInteger(QStringLiteral("ResourceProgressInLearning"));
        R.State = Resources.AsInteger(QStringLiteral("ResourceState"));
        TKLODataSet Pictures = Lib.Query(QStringLiteral("select * from ResImages where ResourceID = ? order by rowid"),
                                         {Resources.AsString(QStringLiteral("ResourceGUID"))});
        for (Pictures.First(); !Pictures.Eof(); Pictures.Next()) {
            TPictureSeen P;
            P.Title = Pictures.AsString(QStringLiteral("ResImageCaption"));
            const QString File = Pictures.AsString(QStringLiteral("ResImageFileName"));
            QString Why;
            EXPECT_TRUE(ReadLibraryPicture(GetResourceImagesDir(), File, P.Pixels, Why)) << Why.toStdString();
            // One format for every picture, so an 8-bit and a 24-bit picture compare by their
            // pixel values.
            P.Pixels = P.Pixels.convertToFormat(QImage::Format_ARGB32);
            const QString Voice = Pictures.AsString(QStringLiteral("ResImageVoiceFileName"));
            if (!Voice.isEmpty())
                P.Samples = VoiceSamples(FileInFolder(GetVoiceFilesDir(), Voice));
            // Cover stays -1 when no picture's file matches; if several match, the last one wins.
            if (File == Resources.AsString(QStringLiteral("ResourceFirstPicName")))
                R.Cover = int(R.Pictures.size());
            R.Pictures.append(P);
        }
        C.Resources.append(R);
    }
    return C;
}

// Compares two categories resource by resource and picture by picture, by position; the category
// names themselves are not compared here.
void ExpectSame(const TCategorySeen& A, const TCategorySeen& B)
{
    // A size mismatch stops here, so the indexing below stays in range.
    ASSERT_EQ(A.Resources.size(), B.Resources.size());
    for (int I = 0; I < A.Resources.size(); ++I) {
        const TResourceSeen& X = A.Resources[I];
        const TResourceSeen& Y = B.Resources[I];
        // Every failure below is tagged with the resource's name.
        SCOPED_TRACE(X.Name.toStdString());
        EXPECT_EQ(X.Name, Y.Name);
        EXPECT_EQ(X.Progress, Y.Progress);
        EXPECT_EQ(X.State, Y.State);
        EXPECT_EQ(X.Cover, Y.Cover);
        ASSERT_EQ(X.Pictures.size(), Y.Pictures.size());
        for (int J = 0; J < X.Pictures.size(); ++J) {
            EXPECT_EQ(X.Pictures[J].Title, Y.Pictures[J].Title);
            EXPECT_EQ(X.Pictures[J].Pixels, Y.Pictures[J].Pixels) << "picture " << J;
            EXPECT_EQ(X.Pictures[J].Samples, Y.Pictures[J].Samples) << "voice " << J;
        }
    }
}

// ---------------------------------------------------------------------------
// Content

QImage Gradient(int W, int H)
{
    // Colour varies with both X and Y, so a lost row or a flipped picture shows in a pixel
    // comparison. E.g. pixel (20, 15) of a 40 x 30 image is qRgb(127, 127, 35).
    QImage Image(W, H, QImage::Format_RGB32);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            Image.setPixel(X, Y, qRgb(X * 255 / W, Y * 255 / H, (X + Y) % 256));
    return Image;
}

// Writes a sine of Rate / 5 frames into the voice folder and returns the bare name, which is the
// form the library rows store.
QString WriteVoice(const QString& Name, int Format, int Rate, int Channels, double Hertz)
{
    EXPECT_TRUE(SoundFixtures::WriteSound(GetVoiceFilesDir() + Name, Format, Rate, Channels,
                                          SoundFixtures::Sine(Rate, Channels, Rate / 5, Hertz)));
    return Name;
}

void WriteBytes(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    // A failed ASSERT here returns only from this helper; the calling test goes on, with the
    // failure recorded.
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Path.toStdString();
    ASSERT_EQ(File.write(Bytes), Bytes.size());
}

// A category with what a library holds: marks of every kind, insertion order
// unlike name order, a cover that is not the first picture, an 8-bit and a
// 24-bit picture, voices of several formats and a picture without one, a
// resource without pictures.
void FillCategory(TTempLibrary& Lib, const QString& Name)
{
    // Three pictures go into the images folder before the rows that name them.
    Lib.AddCategory(kCategory, Name);
    ASSERT_TRUE(Gradient(40, 30).save(GetResourceImagesDir() + QStringLiteral("cat1.Bmp"), "BMP"));
    // Three stored rows of five palette indexes, each padded from 5 to 8 bytes.
    QByteArray Indexes;
    for (int Y = 0; Y < 3; ++Y)
        Indexes += TBmp::Row({0, 1, 2, 1, 0});
    // A 5 x 3, 8-bit picture with a three-colour palette, built byte by byte with TBmp.
    WriteBytes(GetResourceImagesDir() + QStringLiteral("cat2.Bmp"),
               TBmp::Of(5, 3, 8, Indexes, {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}).Bytes());
    ASSERT_TRUE(Gradient(17, 9).save(GetResourceImagesDir() + QStringLiteral("dog1.Bmp"), "BMP"));

    // The cover is cat2.Bmp, which is the second picture added to this resource, so Seen gives
    // Cover 1.
    Lib.AddResource(Guid(11), kCategory, QStringLiteral("猫"), QStringLiteral("cat2.Bmp"), ProgressConversant,
                    StateStuding);
    Lib.AddImage(Guid(21), Guid(11), QStringLiteral("猫 1"), QStringLiteral("cat1.Bmp"),
                 WriteVoice(QStringLiteral("cat1.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 440));
    // No title and no voice.
    Lib.AddImage(Guid(22), Guid(11), QString(), QStringLiteral("cat2.Bmp"));
    Lib.AddResource(Guid(12), kCategory, QStringLiteral("狗"), QStringLiteral("dog1.Bmp"), ProgressStrange, StateIdle);
    // Unsigned 8-bit stereo at 11025 Hz, a different format from the first voice.
    Lib.AddImage(Guid(23), Guid(12), QStringLiteral("小狗"), QStringLiteral("dog1.Bmp"),
                 WriteVoice(QStringLiteral("dog1.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 2, 300));
    Lib.AddResource(Guid(13), kCategory, QStringLiteral("还没有图片"));
}

// Exports the filled category of a fresh library into Folder; gives the
// file and what the category looked like.
QString MakeCategoryFile(const QString& Folder, TCategorySeen* Seen_ = nullptr,
                         const QString& Name = QStringLiteral("动物"))
{
    // The exporting library lives only for this call; the returned file in Folder outlives it.
    TTempLibrary Lib;
    FillCategory(Lib, Name);
    if (Seen_)
        *Seen_ = Seen(Lib, kCategory);
    // The file is named after the category, with the .xszlib extension.
    const QString File = Folder + QStringLiteral("/") + Name + QStringLiteral(".xszlib");
    QString Why;
    EXPECT_TRUE(ExportResCategory(kCategory, File, Why)) << Why.toStdString();
    return File;
}

// The library as a whole: every row of its tables and every file beside
// them (the database itself only by name: its rows are compared).
QStringList LibraryState(TTempLibrary& Lib)
{
    QStringList State;
    // sqlite_sequence is listed too, so a change to the autoincrement counters also counts as a
    // change to the library.
    for (const char* Table : {"ResCategories", "Resources", "ResImages", "sqlite_sequence"}) {
        TKLODataSet Rows = Lib.Query(QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(Table)));
        for (Rows.First(); !Rows.Eof(); Rows.Next()) {
            QString Line = QLatin1String(Table);
            // Each row becomes one line, "Table|value|value…", in column order.
            for (const QString& Column : Rows.Columns())
                Line += QStringLiteral("|") + Rows.AsString(Column);
            State.append(Line);
        }
    }
    // The database file is left out of the listing by name, since its rows are compared above.
    State += FolderListing(GetLibraryDir(), {QStringLiteral("KinloDB.db")});
    // Sorted, so only the content matters and not the order of reading.
    State.sort();
    return State;
}

// A library that already holds something to be left alone.
void FillOtherLibrary(TTempLibrary& Lib)
{
    Lib.AddCategory(Guid(901), QStringLiteral("水果"));
    Lib.AddResource(Guid(902), Guid(901), QStringLiteral("苹果"), QStringLiteral("apple.Bmp"));
    Lib.WriteResourceImage(QStringLiteral("apple.Bmp"));
    Lib.AddImage(Guid(903), Guid(902), QStringLiteral("苹果"), QStringLiteral("apple.Bmp"),
                 WriteVoice(QStringLiteral("apple.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 500));
}

// Any statement on a category file, as someone making a bad one would.
void Spoil(const QString& Path, const QString& Sql, const QVariantList& Params = {})
{
    // Opens the category file as a database and runs one statement. A database error becomes a
    // test failure naming the statement, so a spoiling that did nothing is noticed.
    TKLOConnection Db(Path);
    TKLOQuery Query(&Db);
    try {
        Query.ExecSQL(Sql, Params);
    } catch (const TKLODBError& E) {
        ADD_FAILURE() << Sql.toStdString() << ": " << E.Message().toStdString();
    }
}

QByteArray ReadBytes(const QString& Path)
{
    QFile File(Path);
    // Empty when the file cannot be opened.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// ---------------------------------------------------------------------------

TEST(CategoryExchange, ExportThenImportGivesTheSameCategory)
{
    QTemporaryDir Shared;
    ASSERT_TRUE(Shared.isValid());
    TCategorySeen Before;
    const QString File = MakeCategoryFile(Shared.path(), &Before);
    ASSERT_EQ(Before.Resources.size(), 3);
    ASSERT_EQ(Before.Resources[0].Cover, 1) << "the fixture's cover is the second picture";

    TTempLibrary Other;
    // The target already holds a category, so the import must add beside it and leave it alone.
    FillOtherLibrary(Other);
    QString NewGuid, NewName, Why;
    int Count = 0;
    ASSERT_TRUE(ImportResCategory(File, NewGuid, NewName, Count, Why)) << Why.toStdString();
    EXPECT_EQ(NewName, QStringLiteral("动物"));
    // Count is the number of resources, three, including the one without pictures.
    EXPECT_EQ(Count, 3);
    EXPECT_EQ(Seen(Other, NewGuid).Name, QStringLiteral("动物"));
    ExpectSame(Before, Seen(Other, NewGuid));

    // Everything is new: identifiers and file names made here, nothing of the
    // first library's, and every name refers to a file that exists.
    EXPECT_EQ(NewGuid.size(), 38);
    // Only the resource FillOtherLibrary added keeps a fixture-style identifier; none of the
    // imported ones do.
    EXPECT_EQ(Other.Count(QStringLiteral("select count(*) from Resources where ResourceGUID like '{00000000-%'")), 1)
        << "only the resource the library had";
    TKLODataSet Images = Other.Query(QStringLiteral("select * from ResImages where ResImageID <> ?"), {Guid(903)});
    ASSERT_EQ(Images.RecordCount(), 3);
    for (Images.First(); !Images.Eof(); Images.Next()) {
        const QString Picture = Images.AsString(QStringLiteral("ResImageFileName"));
        // 42 characters matches a 38-character identifier followed by a four-character extension
        // such as ".Bmp".
        EXPECT_TRUE(Picture.endsWith(QStringLiteral(".Bmp")) && Picture.size() == 42) << Picture.toStdString();
        EXPECT_TRUE(QFileInfo(GetResourceImagesDir() + Picture).isFile());
        const QString Voice = Images.AsString(QStringLiteral("ResImageVoiceFileName"));
        if (!Voice.isEmpty()) {
            EXPECT_TRUE(Voice.endsWith(QStringLiteral(".wav")) && Voice.size() == 42) << Voice.toStdString();
            EXPECT_TRUE(QFileInfo(GetVoiceFilesDir() + Voice).isFile());
        }
    }
    EXPECT_EQ(Other.Count(QStringLiteral("select count(*) from Resources where ResourceFirstPicName = ?"),
                          {GetDefaultResImageFileName()}),
              1)
        << "the resource without pictures keeps the default picture";
}

TEST(CategoryExchange, TheStarterLibraryTravelsWhole)
{
    QTemporaryDir Shared;
    ASSERT_TRUE(Shared.isValid());
    const QString File = Shared.filePath(QStringLiteral("水果.xszlib"));
    TCategorySeen Before;
    {
        // The starter library's fruit category, found by its name.
        TTempLibrary Lib(TTempLibrary::WithStarter);
        const QString Fruits =
            Lib.Query(QStringLiteral("select CategoryGUID from ResCategories where CategoryName = '水果'"))
                .AsString(QStringLiteral("CategoryGUID"));
        Before = Seen(Lib, Fruits);
        QString Why;
        ASSERT_TRUE(ExportResCategory(Fruits, File, Why)) << Why.toStdString();
    }
    // Eight resources, so this export carries a good deal more than the hand-made fixture.
    ASSERT_EQ(Before.Resources.size(), 8);
    TTempLibrary Other;
    QString NewGuid, NewName, Why;
    int Count = 0;
    ASSERT_TRUE(ImportResCategory(File, NewGuid, NewName, Count, Why)) << Why.toStdString();
    ExpectSame(Before, Seen(Other, NewGuid));
}

TEST(CategoryExchange, ANameTakenGetsTheNextNumber)
{
    // Traced: a taken "动物" gives "动物 (2)"; with "动物 (2)" taken too, "动物 (3)"; "动物 (2)" alone taken
    // leaves the plain name free.
    EXPECT_EQ(UniqueCategoryName(QStringLiteral("动物"), {}), QStringLiteral("动物"));
    EXPECT_EQ(UniqueCategoryName(QStringLiteral("动物"), {QStringLiteral("动物")}), QStringLiteral("动物 (2)"));
    EXPECT_EQ(UniqueCategoryName(QStringLiteral("动物"), {QStringLiteral("动物 (2)"), QStringLiteral("动物")}),
              QStringLiteral("动物 (3)"));
    EXPECT_EQ(UniqueCategoryName(QStringLiteral("动物"), {QStringLiteral("动物 (2)")}), QStringLiteral("动物"));
    // A name that already ends in a number is not split: the suffix is appended again.
    EXPECT_EQ(UniqueCategoryName(QStringLiteral("动物 (2)"), {QStringLiteral("动物 (2)")}),
              QStringLiteral("动物 (2) (2)"));
    EXPECT_EQ(UniqueCategoryName(QStringLiteral("Animals"), {QStringLiteral("animals")}), QStringLiteral("Animals"))
        << "names differ by case as the lists show them";

    // Importing one file three times into a library that has the name already.
    QTemporaryDir Shared;
    ASSERT_TRUE(Shared.isValid());
    const QString File = MakeCategoryFile(Shared.path());
    TTempLibrary Other;
    // The library already has the name, so the first import gets "(2)" and each later one the next
    // number.
    Other.AddCategory(Guid(901), QStringLiteral("动物"));
    QStringList Names;
    for (int I = 0; I < 3; ++I) {
        QString NewGuid, NewName, Why;
        int Count = 0;
        ASSERT_TRUE(ImportResCategory(File, NewGuid, NewName, Count, Why)) << Why.toStdString();
        Names.append(NewName);
    }
    EXPECT_EQ(Names, (QStringList{QStringLiteral("动物 (2)"), QStringLiteral("动物 (3)"), QStringLiteral("动物 (4)")}));
    // Only the category that was there keeps the plain name; 9 resources are three imports of
    // three.
    EXPECT_EQ(Other.Count(QStringLiteral("select count(*) from ResCategories where CategoryName = '动物'")), 1);
    EXPECT_EQ(Other.Count(QStringLiteral("select count(*) from Resources")), 9);
}

TEST(CategoryExchange, NamesAreOnlyTextNeverFileNames)
{
    // The file carries no file names; a name that looks like a path is a
    // name like any other, and every file lands under a fresh name in the
    // library's own folders.
    QTemporaryDir Shared;
    ASSERT_TRUE(Shared.isValid());
    // The category name is given a path-like form.
    const QString File = MakeCategoryFile(Shared.path(), nullptr, QStringLiteral("..%2F..%2Fetc"));
    const QString PathName = QStringLiteral("../../../../tmp/escape.wav");
    // The update has no where clause, so every resource in the file takes the relative path as its
    // name.
    Spoil(File, QStringLiteral("update Resources set Name = ?"), {PathName});
    Spoil(File, QStringLiteral("update Pictures set Title = ?"), {QStringLiteral("/etc/passwd")});

    TTempLibrary Other;
    // The library's top-level entries before the import, to compare against afterwards.
    const QStringList Folders = QDir(GetLibraryDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QString NewGuid, NewName, Why;
    int Count = 0;
    ASSERT_TRUE(ImportResCategory(File, NewGuid, NewName, Count, Why)) << Why.toStdString();
    EXPECT_EQ(NewName, QStringLiteral("..%2F..%2Fetc"));
    // All three imported resources carry the path text as their name.
    EXPECT_EQ(Other.Count(QStringLiteral("select count(*) from Resources where ResourceName = ?"), {PathName}), 3);
    EXPECT_EQ(QDir(GetLibraryDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), Folders);
    // The file present before plus the three imported pictures.
    EXPECT_EQ(QDir(GetResourceImagesDir()).entryList(QDir::Files).size(), 1 + 3);
    // The fixture's two voices, and nothing else.
    EXPECT_EQ(QDir(GetVoiceFilesDir()).entryList(QDir::Files).size(), 2);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/escape.wav")));
}

TEST(CategoryExchange, ABadFileIsRefusedAndChangesNothing)
{
    QTemporaryDir Shared;
    ASSERT_TRUE(Shared.isValid());
    const QString Good = MakeCategoryFile(Shared.path());
    // AIFF bytes written by libsndfile, read back as a blob for one of the cases.
    QByteArray Aiff;
    {
        // A real sound, but not a wave file.
        QTemporaryDir Dir;
        const QString Path = Dir.filePath(QStringLiteral("x.aiff"));
        ASSERT_TRUE(SoundFixtures::WriteSound(Path, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 8000, 1,
                                              SoundFixtures::Sine(8000, 1, 800)));
        Aiff = ReadBytes(Path);
    }
    // PNG bytes of a small gradient, also used as a blob.
    QByteArray Png;
    {
        QBuffer Buffer(&Png);
        Buffer.open(QIODevice::WriteOnly);
        Gradient(8, 8).save(&Buffer, "PNG");
    }

    using TSpoiler = std::function<void(const QString&)>;
    // Sql and Bytes turn a statement or a whole file content into a spoiler, a call that damages
    // the copy at the given path.
    auto Sql = [](const char* Statement, QVariantList Params = {}) -> TSpoiler {
        return [=](const QString& Path) { Spoil(Path, QString::fromUtf8(Statement), Params); };
    };
    auto Bytes = [](QByteArray Content) -> TSpoiler {
        return [=](const QString& Path) { WriteBytes(Path, Content); };
    };
    const struct {
        const char* Case;
        TSpoiler Make;
        const char* Says;
        // Default limits unless a case lowers one; such cases leave the good file untouched and
        // expect the lowered limit to refuse it.
        TCategoryFileLimits Limits = TCategoryFileLimits();
    } Cases[] = {
        {"not a database", Bytes("这不是一个类别文件，只是几个字。"), "不是小石子的类别文件"},
        {"empty", Bytes(QByteArray()), "不是小石子的类别文件"},
        {"another program's database",
         [](const QString& Path) { WriteBytes(Path, ReadBytes(GetDatabaseFileName())); }, "不是小石子的类别文件"},
        {"ours by its id but no tables of ours", Sql("drop table Pictures"), "不是小石子的类别文件"},
        {"a view in place of a table",
         [](const QString& Path) {
             // The real Pictures table is renamed and replaced by a view whose rows never end.
             Spoil(Path, QStringLiteral("alter table Pictures rename to P"));
             Spoil(Path, QStringLiteral("create view Pictures as with recursive N(I) as (select 1 union all "
                                        "select I + 1 from N) select I as PictureNo, 1 as ResourceNo, '' as Title, "
                                        "x'00' as Picture, null as Voice from N"));
         },
         "不是小石子的类别文件"},
        {"a column missing", Sql("alter table Resources drop column CoverPictureNo"), "不是小石子的类别文件"},
        {"from a newer version", Sql("PRAGMA user_version = 2"), "较新版本"},
        {"truncated",
         [Good](const QString& Path) { WriteBytes(Path, ReadBytes(Good).left(ReadBytes(Good).size() * 3 / 5)); },
         "已损坏"},
        {"garbled in the middle",
         [Good](const QString& Path) {
             // Overwrites bytes 4096 to 8191 with one value, stopping at the end of a shorter
             // file.
             QByteArray B = ReadBytes(Good);
             for (qsizetype I = 4096; I < 8192 && I < B.size(); ++I)
                 B[I] = char(0xA5);
             WriteBytes(Path, B);
         },
         "已损坏"},
        {"a picture that is a PNG", Sql("update Pictures set Picture = ? where PictureNo = 2", {Png}), "第 2 张图片无效"},
        {"a picture that is text", Sql("update Pictures set Picture = 'BM not really' where PictureNo = 1"), "图片缺失"},
        {"a picture that is no picture", Sql("update Pictures set Picture = x'424D0000' where PictureNo = 3"),
         "图片无效"},
        {"a voice that is no sound", Sql("update Pictures set Voice = x'52494646FFFF' where PictureNo = 1"),
         "语音无效"},
        {"a voice that is no wave file", Sql("update Pictures set Voice = ? where PictureNo = 3", {Aiff}),
         "不是波形音频"},
        {"a huge title", Sql("update Pictures set Title = ? where PictureNo = 1", {QString(70000, QLatin1Char('x'))}),
         "太大"},
        {"a name too long to show", Sql("update Resources set Name = ? where ResourceNo = 2", {QString(1001, u'猫')}),
         "名称无效"},
        {"a control character in the name", Sql("update Category set Name = ?", {QStringLiteral("动物\n\r")}),
         "类别名称无效"},
        {"no category name", Sql("update Category set Name = ''"), "类别名称无效"},
        {"two categories", Sql("insert into Category (Name) values ('植物')"), "正好有一个类别"},
        {"a picture of no resource", Sql("update Pictures set ResourceNo = 99 where PictureNo = 3"), "不属于"},
        {"a cover of another resource", Sql("update Resources set CoverPictureNo = 3 where ResourceNo = 1"), "封面"},
        {"a mark out of range", Sql("update Resources set Progress = 42 where ResourceNo = 1"), "标记无效"},
        {"a mark that is text", Sql("update Resources set State = 'x' where ResourceNo = 2"), "标记无效"},
        {"a number twice",
         [](const QString& Path) {
             // A table of its own making, without the key that keeps numbers apart.
             Spoil(Path, QStringLiteral("create table R as select * from Resources"));
             // The copied table has the rows but not their key, so every ResourceNo can then be
             // set to 1.
             Spoil(Path, QStringLiteral("drop table Resources"));
             Spoil(Path, QStringLiteral("alter table R rename to Resources"));
             Spoil(Path, QStringLiteral("update Resources set ResourceNo = 1"));
         },
         "编号无效"},
        {"a picture over the limit", Sql("select 1"), "图片太大", {.PictureBytes = 100}},
        {"a voice over the limit", Sql("select 1"), "语音太大", {.VoiceBytes = 100}},
        {"a file over the limit", Sql("select 1"), "太大", {.FileBytes = 1000}},
        {"too many resources", Sql("select 1"), "资源太多", {.Resources = 2}},
        {"too many pictures", Sql("select 1"), "图片太多", {.Pictures = 2}},
        {"a folder", [](const QString& Path) { QFile::remove(Path) && QDir().mkpath(Path); }, "不是一个普通文件"},
        {"a pipe",
         [](const QString& Path) {
             // The copy is removed so mkfifo can create a named pipe in its place.
             QFile::remove(Path);
             ::mkfifo(QFile::encodeName(Path).constData(), 0644);
         },
         "不是一个普通文件"},
        {"missing", [](const QString& Path) { QFile::remove(Path); }, "找不到文件"},
    };

    // The library is filled once; every refusal is compared against this same baseline.
    TTempLibrary Other;
    FillOtherLibrary(Other);
    const QStringList Before = LibraryState(Other);
    int N = 0;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Case);
        // Each case damages its own copy, bad1, bad2 and so on, so no case sees another's damage.
        const QString Path = Shared.filePath(QStringLiteral("bad%1.xszlib").arg(++N));
        ASSERT_TRUE(QFile::copy(Good, Path));
        C.Make(Path);
        QString NewGuid, NewName, Why;
        int Count = 0;
        EXPECT_FALSE(ImportResCategory(Path, NewGuid, NewName, Count, Why, C.Limits));
        EXPECT_TRUE(Why.contains(QString::fromUtf8(C.Says))) << Why.toStdString();
        // Every reason ends with U+3002, the ideographic full stop.
        EXPECT_TRUE(Why.endsWith(QChar(0x3002))) << Why.toStdString();
        // Checked after every case, so a refusal that left rows or files behind fails right here.
        EXPECT_EQ(LibraryState(Other), Before);
    }
    // The good file itself goes in, so every refusal above was the spoiling's doing.
    QString NewGuid, NewName, Why;
    int Count = 0;
    // The good file is imported last, after every refusal.
    EXPECT_TRUE(ImportResCategory(Good, NewGuid, NewName, Count, Why)) << Why.toStdString();
}

TEST(CategoryExchange, AFailureHalfWayRemovesWhatWasWritten)
{
    QTemporaryDir Shared;
    ASSERT_TRUE(Shared.isValid());
    const QString Good = MakeCategoryFile(Shared.path());
    TTempLibrary Other;
    FillOtherLibrary(Other);
    QString NewGuid, NewName, Why;
    int Count = 0;

    // The database refuses the second resource, after the first one's files are written.
    Other.Exec(QStringLiteral("create trigger NoSecond before insert on Resources "
                              "when (select count(*) from Resources) >= 2 begin select raise(abort, '磁盘已满'); end"));
    // Baseline taken with the trigger already in place.
    QStringList Before = LibraryState(Other);
    // The trigger's message must reach Why, and the library must match the baseline, so rows and
    // any files already written are gone.
    EXPECT_FALSE(ImportResCategory(Good, NewGuid, NewName, Count, Why));
    EXPECT_TRUE(Why.contains(QStringLiteral("磁盘已满"))) << Why.toStdString();
    EXPECT_EQ(LibraryState(Other), Before);
    // The trigger is dropped so the second part fails for a different reason.
    Other.Exec(QStringLiteral("drop trigger NoSecond"));

    // A voice cannot be written after its picture was.
    const QString Voices = GetVoiceFilesDir();
    // With the voice folder moved away, the first voice cannot be written after its picture was.
    ASSERT_TRUE(QDir().rename(Voices, GetDatasDir() + QStringLiteral("away")));
    Before = LibraryState(Other);
    EXPECT_FALSE(ImportResCategory(Good, NewGuid, NewName, Count, Why));
    EXPECT_TRUE(Why.contains(QStringLiteral("无法写入文件"))) << Why.toStdString();
    EXPECT_EQ(LibraryState(Other), Before);
    // Moved back, so the voice folder exists again once the test ends.
    ASSERT_TRUE(QDir().rename(GetDatasDir() + QStringLiteral("away"), Voices));
}

TEST(CategoryExchange, ExportRefusesWhatItCannotWriteWhole)
{
    QTemporaryDir Shared;
    ASSERT_TRUE(Shared.isValid());
    TTempLibrary Lib;
    FillCategory(Lib, QStringLiteral("动物"));
    const QString Target = Shared.filePath(QStringLiteral("动物.xszlib"));
    // An older export sits at the target; every refused export below must leave it as it is.
    WriteBytes(Target, "an older export");
    QString Why;

    // A category that does not exist is refused with its own message.
    EXPECT_FALSE(ExportResCategory(Guid(999), Target, Why));
    EXPECT_TRUE(Why.contains(QStringLiteral("没有要导出的类别"))) << Why.toStdString();

    // Into the library's own folders: refused, the database stays.
    for (const QString& Into : QStringList{GetDatabaseFileName(), GetResourceImagesDir() + QStringLiteral("x.xszlib")}) {
        // Both the database file itself and a path in the images folder are refused.
        EXPECT_FALSE(ExportResCategory(kCategory, Into, Why));
        EXPECT_TRUE(Why.contains(QStringLiteral("学习资源库自己的文件夹"))) << Why.toStdString();
    }
    // The database still has its three resources after those refusals.
    EXPECT_EQ(Lib.Count(QStringLiteral("select count(*) from Resources")), 3);

    // A picture file gone and a voice that is no sound: refused, naming the
    // resource; the older file stays and nothing is left beside it.
    for (const auto& [Damage, Says] : {std::pair{std::function<void()>([] {
                                                     QFile::remove(GetResourceImagesDir() + QStringLiteral("dog1.Bmp"));
                                                 }),
                                                 "资源“狗”的图片无法读取"},
                                       std::pair{std::function<void()>([] {
                                                     WriteBytes(GetVoiceFilesDir() + QStringLiteral("cat1.wav"), "RIFF");
                                                 }),
                                                 "资源“猫”的语音无法读取"}}) {
        // Damage is not undone between the two runs. In the second run the dog picture is still
        // missing, yet the reason is expected to name the cat's voice.
        Damage();
        EXPECT_FALSE(ExportResCategory(kCategory, Target, Why));
        EXPECT_TRUE(Why.contains(QString::fromUtf8(Says))) << Why.toStdString();
        // The older file is unchanged, and the folder holds only it, hidden entries included, so
        // nothing partial is left beside it.
        EXPECT_EQ(ReadBytes(Target), QByteArray("an older export"));
        EXPECT_EQ(QDir(Shared.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("动物.xszlib")});
    }
}

// The recorder saves a take stopped before its first sample; a category
// holding one is shared like any other.
TEST(CategoryExchange, AVoiceWithoutSamplesTravelsToo)
{
    QTemporaryDir Shared;
    ASSERT_TRUE(Shared.isValid());
    const QString File = Shared.filePath(QStringLiteral("鸟.xszlib"));
    {
        TTempLibrary Lib;
        Lib.AddCategory(kCategory, QStringLiteral("鸟"));
        Lib.AddResource(Guid(11), kCategory, QStringLiteral("小鸟"), QStringLiteral("bird.Bmp"));
        Lib.WriteResourceImage(QStringLiteral("bird.Bmp"));
        // An empty sample list gives a wave file with no frames.
        ASSERT_TRUE(SoundFixtures::WriteSound(GetVoiceFilesDir() + QStringLiteral("bird.wav"),
                                              SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025, 1, {}));
        Lib.AddImage(Guid(21), Guid(11), QStringLiteral("小鸟"), QStringLiteral("bird.Bmp"),
                     QStringLiteral("bird.wav"));
        QString Why;
        ASSERT_TRUE(ExportResCategory(kCategory, File, Why)) << Why.toStdString();
    }
    TTempLibrary Other;
    QString Guid_, Name, Why;
    int Count = 0;
    ASSERT_TRUE(ImportResCategory(File, Guid_, Name, Count, Why)) << Why.toStdString();
    const QString Voice = Other.Query(QStringLiteral("select ResImageVoiceFileName from ResImages"))
                              .AsString(QStringLiteral("ResImageVoiceFileName"));
    ASSERT_FALSE(Voice.isEmpty());
    // The imported voice is still a readable file with no samples.
    EXPECT_TRUE(VoiceSamples(GetVoiceFilesDir() + Voice).empty());
}

TEST(CategoryExchange, VoicesAreCheckedAsThePlayerReadsThem)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const struct {
        const char* Case;
        int Format;
        int Channels;
        int Frames;
        // Whether WaveBytesProblem should accept the file.
        bool Plays;
    } Cases[] = {
        {"16-bit wave", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 800, true},
        {"float wave", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 800, true},
        {"wave extensible", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 1, 800, true},
        // The recorder saves a take stopped before its first sample; it plays.
        {"no samples", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0, true},
        {"more channels than the player takes", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 256, 10, false},
        {"AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 800, false},
    };
    for (const auto& C : Cases) {
        const QString Path = Dir.filePath(QString::fromUtf8(C.Case));
        // Each case writes C.Frames frames at 8000 Hz, with C.Channels channels.
        ASSERT_TRUE(SoundFixtures::WriteSound(Path, C.Format, 8000, C.Channels,
                                              SoundFixtures::Sine(8000, C.Channels, C.Frames)))
            << C.Case;
        // An empty problem text means the bytes are accepted as playable.
        EXPECT_EQ(WaveBytesProblem(ReadBytes(Path)).isEmpty(), C.Plays) << C.Case;
    }
    // A header that promises more than the file holds plays what is there;
    // a header cut short is no sound.
    const QByteArray Whole = ReadBytes(Dir.filePath(QStringLiteral("16-bit wave")));
    // The last 100 bytes are dropped, so the header promises more samples than follow.
    EXPECT_TRUE(WaveBytesProblem(Whole.left(Whole.size() - 100)).isEmpty());
    // 30 bytes is shorter than the canonical 44-byte wave header.
    EXPECT_FALSE(WaveBytesProblem(Whole.left(30)).isEmpty());
    EXPECT_FALSE(WaveBytesProblem(QByteArray()).isEmpty());
}

} // namespace
