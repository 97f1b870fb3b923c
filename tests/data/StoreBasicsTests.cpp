// Folders, result sets, the shared connection and creating the database file.
#include "DbInit.h"
#include "StoreTestTexts.h"
#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"
#include "support/TempLibrary.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

using namespace StoreTexts;

namespace {

TEST(StoreFolders, EveryPathHangsOffTheProgramFolder)
{
    // The getters are read while the temporary library lives; its folder ends in '/', so every
    // expected path is plain concatenation.
    TTempLibrary Lib;
    const QString App = Lib.Dir();
    ASSERT_TRUE(App.endsWith(QLatin1Char('/')));

    // Each case pairs a getter, wrapped in std::function, with the exact text it must return; the
    // default picture is a bare file name, not a path.
    const struct {
        const char* What;
        std::function<QString()> Get;
        QString Expected;
    } Cases[] = {
        {"datas", GetDatasDir, App + "Datas/"},
        {"images", GetImagesDir, App + "Images/"},
        {"background", GetBackgroundDir, App + "Background/"},
        {"resource images", GetResourceImagesDir, App + "Datas/Resource Images/"},
        {"voice files", GetVoiceFilesDir, App + "Datas/Voice Files/"},
        {"database", GetDatabaseFileName, App + "Datas/KinloDB.db"},
        {"question", GetTestingQuestionVoiceFileName, App + "Datas/Voice Files/Testing Question - Man.wav"},
        {"right", GetAnswerIsRightVoiceFileName, App + "Datas/Voice Files/Answer Is Right.wav"},
        {"wrong", GetAnswerIsWrongVoiceFileName, App + "Datas/Voice Files/Answer Is Wrong.wav"},
        {"default picture", GetDefaultResImageFileName, "{00000000-0000-0000-0000-000000000000}.bmp"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(C.Get(), C.Expected) << C.What;
    // A folder plus a bare name is a usable path.
    EXPECT_TRUE(QFile::exists(GetResourceImagesDir() + GetDefaultResImageFileName()));
}

// IsPlainFileName and FileInFolder must agree: a plain name is appended to the folder unchanged,
// while empty text, '.' or '..', either kind of slash, a NUL or an unpaired surrogate gives an
// empty path. The folder '/lib/' need not exist for this.
TEST(StoreFolders, PlainNamesStayInTheirFolderAndComeBackUnchanged)
{
    const struct {
        QString Name;
        bool Plain;
    } Cases[] = {
        {"{00000000-0000-0000-0000-000000000000}.bmp", true},
        {"猫 的 图片.Bmp", true},
        {QString::fromUtf8("\xF0\x9F\x98\x80.bmp"), true}, // a surrogate pair is fine
        {"", false},
        {".", false},
        {"..", false},
        {"../x.bmp", false},
        {"a/b.bmp", false},
        {"a\\b.bmp", false},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
        {QString(QChar(0xD800)) + QStringLiteral(".bmp"), false}, // a lone surrogate
        {QStringLiteral("x") + QChar(0xDFFF), false},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(IsPlainFileName(C.Name), C.Plain) << C.Name.toStdString();
        EXPECT_EQ(FileInFolder("/lib/", C.Name), C.Plain ? "/lib/" + C.Name : QString()) << C.Name.toStdString();
    }
}

TEST(StoreDataSet, NavigatesAndReadsNullsAsEmpty)
{
    // The set is built from column names and QVariant rows; the second row is all nulls, and the
    // cursor starts on the first row.
    TKLODataSet Rows({"Name", "Count"}, {{"a", 1}, {QVariant(), QVariant()}, {"c", 3}});
    EXPECT_EQ(Rows.RecordCount(), 3);
    EXPECT_FALSE(Rows.Eof());
    EXPECT_EQ(Rows.RecNo(), 1);
    Rows.Next();
    EXPECT_EQ(Rows.AsString("name"), QString()); // column names ignore case
    // A null reads as 0 through AsInteger and as empty through AsString, while FieldByName still
    // reports it as null.
    EXPECT_EQ(Rows.AsInteger("COUNT"), 0);
    EXPECT_TRUE(Rows.FieldByName("Name").IsNull());
    Rows.Next();
    EXPECT_FALSE(Rows.Eof());
    Rows.Next();
    // Past the end: Eof, and the last row is still the one read.
    EXPECT_TRUE(Rows.Eof());
    EXPECT_EQ(Rows.RecNo(), 3);
    EXPECT_EQ(Rows.AsString("Name"), "c");
    Rows.First();
    EXPECT_EQ(Rows.AsInteger("Count"), 1);
    // An unknown column throws TKLODBError rather than reading as empty.
    EXPECT_THROW(Rows.FieldByName("Missing"), TKLODBError);

    // An empty set is at Eof from the start with RecNo 0, and reading a column gives empty text
    // instead of throwing.
    TKLODataSet Empty({"Name"}, {});
    EXPECT_TRUE(Empty.Eof());
    EXPECT_EQ(Empty.RecNo(), 0);
    EXPECT_EQ(Empty.AsString("Name"), QString());
}

TEST(StoreDataSet, SortsStablyByNumberOrText)
{
    // Key 10 after 9 shows numbers compare as numbers; equal keys keep their order.
    TKLODataSet Rows({"Key", "Tag"}, {{10, "a"}, {9, "b"}, {10, "c"}, {QVariant(), "d"}, {9, "e"}});
    // Walks from the first row and joins each tag, so the result spells the current order.
    auto Tags = [&Rows] {
        QString S;
        for (Rows.First(); !Rows.Eof(); Rows.Next())
            S += Rows.AsString("Tag");
        return S;
    };
    // Ascending puts the null key first, then the 9s as b before e, then the 10s as a before c:
    // dbeac.
    Rows.SetSort("Key ASC");
    EXPECT_EQ(Tags(), "dbeac");
    // Descending reverses the keys but not rows with equal keys, which keep their added order, and
    // the null goes last: acbed.
    Rows.SetSort("Key DESC");
    EXPECT_EQ(Tags(), "acbed");
    // The direction word is accepted in lower case, and a column named without one sorts
    // ascending.
    Rows.SetSort("Tag desc");
    EXPECT_EQ(Tags(), "edcba");
    Rows.SetSort("Key");
    EXPECT_EQ(Tags(), "dbeac");
    // An empty sort returns to the order the rows were added in; an unknown column throws.
    Rows.SetSort("");
    EXPECT_EQ(Tags(), "abcde");
    EXPECT_THROW(Rows.SetSort("Nope ASC"), TKLODBError);

    TKLODataSet Texts({"Id"}, {{"{B}"}, {"{A}"}, {"{C}"}});
    // After sorting the cursor is back on the first row, so the top is read without calling First.
    Texts.SetSort("Id DESC");
    EXPECT_EQ(Texts.AsString("Id"), "{C}");
    EXPECT_EQ(Texts.RecNo(), 1);
}

TEST(StoreConnection, TwoStoresShareOneOpening)
{
    TTempLibrary Lib;
    // Each getter hands back the same object on every call, and each object reports its own class
    // name through the Qt meta-object system.
    TKLOResCategories* Categories = GetResCategoriesObject();
    TKLOResource* Resource = GetResourceObject();
    EXPECT_EQ(GetResCategoriesObject(), Categories);
    EXPECT_EQ(GetResourceObject(), Resource);
    EXPECT_STREQ(Categories->metaObject()->className(), "TKLOResCategories");
    EXPECT_STREQ(Resource->metaObject()->className(), "TKLOResource");
    TKLOConnection* Connection = GetDBConnection();
    EXPECT_TRUE(Connection->Connected());
    // OpenCount stays 1 across two stores and two writes: they share one opening of the database
    // file.
    EXPECT_EQ(Connection->OpenCount(), 1);
    EXPECT_EQ(Connection->FileName(), GetDatabaseFileName());

    QString Error;
    ASSERT_TRUE(Categories->AppendResCategory("{C1}", "动物", "", Error)) << Error.toStdString();
    ASSERT_TRUE(Resource->AppendResource("{R1}", "{C1}", "猫", GetDefaultResImageFileName(), Error));
    EXPECT_EQ(GetDBConnection()->OpenCount(), 1);

    // After shutdown the next use opens the same file afresh.
    FreeDataObjects();
    // -1 marks outputs left unset; N1 = 1 then shows the reopened file still holds the category
    // written before shutdown.
    int N1 = -1, N2 = -1, N3 = -1;
    ASSERT_TRUE(GetResCategoriesObject()->GetResCategoryTotalInfo("{C1}", N1, N2, N3, Error));
    EXPECT_EQ(N1, 1);
    // The count starts again with the new opening instead of adding to the old one.
    EXPECT_EQ(GetDBConnection()->OpenCount(), 1);
}

TEST(StoreConnection, MissingDatabaseFailsTheFirstOperationThenStatementsRetry)
{
    TTempLibrary Lib;
    ASSERT_TRUE(QFile::remove(GetDatabaseFileName()));

    // Creating a store never throws; its first operation tells what failed.
    TKLOResource* Resource = nullptr;
    // With the file removed, getting either store must not throw; the failure waits for the first
    // operation.
    ASSERT_NO_THROW(Resource = GetResourceObject());
    ASSERT_NO_THROW(GetResCategoriesObject());
    QString Error;
    EXPECT_FALSE(Resource->AppendResource("{R1}", "{C1}", "猫", "", Error));
    // The error begins with the method's prefix and the open-file text, and it names the path.
    EXPECT_TRUE(Error.startsWith(PRes("AppendResource", "打开数据库文件["))) << Error.toStdString();
    EXPECT_TRUE(Error.contains(GetDatabaseFileName())) << Error.toStdString();
    EXPECT_FALSE(QFile::exists(GetDatabaseFileName())) << "the program never creates the file";

    // The connection object stays and is handed out unopened.
    TKLOConnection* Connection = nullptr;
    // The connection is still returned after the failed open, only not connected.
    ASSERT_NO_THROW(Connection = GetDBConnection());
    EXPECT_FALSE(Connection->Connected());

    // Once the file is there, the next statement opens it.
    QString MakeError;
    // The same store object is kept; its next statement opens the newly created file, once.
    ASSERT_TRUE(CreateDatabaseFromSchema(GetDatabaseFileName(), KLO_SCHEMA_FILE, &MakeError));
    EXPECT_TRUE(Resource->AppendResource("{R1}", "{C1}", "猫", "", Error)) << Error.toStdString();
    EXPECT_EQ(Connection->OpenCount(), 1);

    // Asked for directly, the connection still throws when it cannot open.
    FreeDataObjects();
    ASSERT_TRUE(QFile::remove(GetDatabaseFileName()));
    // The test fails if no exception comes, and the catch checks that the message names the
    // missing file.
    try {
        GetDBConnection();
        FAIL() << "opening a missing database must throw";
    } catch (const TKLODBError& E) {
        EXPECT_TRUE(E.Message().contains(GetDatabaseFileName())) << E.Message().toStdString();
    }
}

TEST(StoreConnection, GarbageInPlaceOfTheDatabaseIsReportedAsNoDatabase)
{
    TTempLibrary Lib;
    QFile Garbage(GetDatabaseFileName());
    ASSERT_TRUE(Garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Fills 8192 bytes with a fixed pattern, the same on every run, for the store to meet in place
    // of a database.
    QByteArray Noise(8192, '\0');
    for (int I = 0; I < Noise.size(); ++I)
        Noise[I] = char((I * 7919) % 251);
    ASSERT_EQ(Garbage.write(Noise), Noise.size());
    Garbage.close();

    QString Error;
    TKLODataSet Rows;
    EXPECT_FALSE(GetResCategoriesObject()->QueryAllResCategories(&Rows, Error));
    EXPECT_TRUE(Error.startsWith(PCat("QueryAllResCategories", "打开数据库文件["))) << Error.toStdString();
    // After the store's prefix, the message ends with SQLite's own text for a file that is not a
    // database.
    EXPECT_TRUE(Error.endsWith(QStringLiteral("file is not a database"))) << Error.toStdString();
    // Opening must not rewrite or truncate the file: its size is still the 8192 bytes written.
    EXPECT_EQ(QFileInfo(GetDatabaseFileName()).size(), Noise.size()) << "the file is left as it was";
}

TEST(StoreConnection, WriteWaitsForAnotherProgramHoldingTheFile)
{
    TTempLibrary Lib;
    QString Error;
    ASSERT_TRUE(GetResCategoriesObject()->AppendResCategory("{C1}", "动物", "", Error));

    // Another program (here a second connection on a thread) holds a write
    // lock for a moment; the store's write waits instead of failing.
    std::promise<void> Locked;
    // The thread opens its own sqlite3 handle on the same file and takes an exclusive lock,
    // holding it for 300 ms.
    std::thread Other([&Locked] {
        sqlite3* Db = nullptr;
        sqlite3_open_v2(QFile::encodeName(GetDatabaseFileName()).constData(), &Db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(Db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        // set_value runs only once the lock is held, so the wait below makes the update start
        // while the file is locked.
        Locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(Db);
    });
    Locked.get_future().wait();
    // This write must wait for the other handle to commit; done without waiting, it would fail
    // while the lock is held.
    const bool Stored = GetResCategoriesObject()->UpdateResCategory("{C1}", "植物", "", Error);
    // Joining before the checks makes sure the other handle has closed, and the count then shows
    // the new name stored once.
    Other.join();
    EXPECT_TRUE(Stored) << Error.toStdString();
    EXPECT_EQ(Lib.Count("select count(*) from ResCategories where CategoryName = ?", {"植物"}), 1);
}

TEST(StoreConnection, OwnerClosesEverythingWhenItGoes)
{
    TTempLibrary Lib;
    QPointer<TKLOResCategories> Categories;
    QPointer<TKLOResource> Resource;
    {
        // The stores made while Owner lives go with it: when it leaves the scope they are deleted,
        // which the QPointers see as null.
        TKLODataObjects Owner;
        Categories = GetResCategoriesObject();
        Resource = GetResourceObject();
        ASSERT_TRUE(GetDBConnection()->Connected());
    }
    EXPECT_TRUE(Categories.isNull());
    EXPECT_TRUE(Resource.isNull());
    // The next use opens afresh.
    QString Error;
    EXPECT_TRUE(GetResourceObject()->AppendResource("{R1}", "{C1}", "猫", "", Error)) << Error.toStdString();
    // The first use after the owner is gone opens the file anew, its count starting from 1.
    EXPECT_EQ(GetDBConnection()->OpenCount(), 1);
}

TEST(StoreConnection, LongFailureTextExactly)
{
    TTempLibrary Lib;
    // Fields are separated by "\n\r" in that order, and the class name comes from the object
    // passed, so the two stores give different texts.
    const QString Expected = QStringLiteral(
        "调用对象方法时出错：\n\r"
        "单元名：[DBAccessObjects],\n\r"
        "类  名：[TKLOResource],\n\r"
        "方法名：[UpdateImageTitle],\n\r"
        "错误信息：[参数错误！]。");
    EXPECT_EQ(GetMethodErrorMsg(GetResourceObject(), "UpdateImageTitle", "参数错误！"), Expected);
    EXPECT_EQ(GetMethodErrorMsg(GetResCategoriesObject(), "M", "D"),
              QStringLiteral("调用对象方法时出错：\n\r单元名：[DBAccessObjects],\n\r类  名：[TKLOResCategories],"
                             "\n\r方法名：[M],\n\r错误信息：[D]。"));
}

TEST(StoreDbInit, CreatesOnceAndLeavesNothingOnFailure)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Db = Dir.filePath("KinloDB.db");
    QString Error;
    // A new file from the schema succeeds and gives a size to compare against below.
    ASSERT_TRUE(CreateDatabaseFromSchema(Db, KLO_SCHEMA_FILE, &Error)) << Error.toStdString();

    // An existing file is never touched.
    const qint64 Size = QFileInfo(Db).size();
    // A second call on the same path fails, names the path in its error and leaves the size
    // unchanged.
    EXPECT_FALSE(CreateDatabaseFromSchema(Db, KLO_SCHEMA_FILE, &Error));
    EXPECT_TRUE(Error.contains(Db)) << Error.toStdString();
    EXPECT_EQ(QFileInfo(Db).size(), Size);

    // A schema that fails half-way leaves no file behind.
    const QString BadSchema = Dir.filePath("bad.sql");
    QFile Bad(BadSchema);
    ASSERT_TRUE(Bad.open(QIODevice::WriteOnly));
    // The first statement is valid and the second misspelt, so a table exists before the failure;
    // the file must still be gone afterwards.
    Bad.write("create table A (x);\ncreate tabel B (y);\n");
    Bad.close();
    const QString Other = Dir.filePath("Other.db");
    EXPECT_FALSE(CreateDatabaseFromSchema(Other, BadSchema, &Error));
    EXPECT_FALSE(QFile::exists(Other));
    // A schema file that does not exist also fails without creating the database.
    EXPECT_FALSE(CreateDatabaseFromSchema(Other, Dir.filePath("missing.sql"), &Error));
    EXPECT_FALSE(QFile::exists(Other));
}

} // namespace
