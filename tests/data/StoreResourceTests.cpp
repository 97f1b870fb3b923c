// The resource store: names, marks, covers, deletion and the result sets of
// the lists, the player and the quiz.
#include "StoreTestTexts.h"
#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"
#include "support/TempLibrary.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using namespace StoreTexts;

namespace {

const QString Cat = QStringLiteral("{CA000000-0000-0000-0000-000000000001}");
const QString Res = QStringLiteral("{4E500000-0000-0000-0000-000000000001}");

class StoreResource : public ::testing::Test
{
protected:
    TTempLibrary Lib;
    TKLOResource* Store = GetResourceObject();
    QString Error = QStringLiteral("earlier text");

    // Reads one column of one resource. Name is spliced into the statement text, so only column
    // names the tests pass go there; Guid is bound.
    QString Column(const QString& Name, const QString& Guid = Res)
    {
        return Lib.Query("select " + Name + " from Resources where ResourceGUID=?", {Guid}).AsString(Name);
    }

    // "Guid/Guid/..." of the rows in the order they are read.
    static QString Guids(TKLODataSet& Rows, const QString& Column)
    {
        // Iteration starts from First, so cursor moves made earlier don't matter; an empty set
        // gives an empty string.
        QStringList Out;
        for (Rows.First(); !Rows.Eof(); Rows.Next())
            Out << Rows.AsString(Column);
        return Out.join('/');
    }
};

// GetNewResourceName takes the largest number among names made of the prefix followed by ASCII
// digits only, and adds one. Numbered(1, 9) gives 10, so the comparison is numeric, and "007"
// counts as 7, so 8 follows 6. Digit runs too large to count on from are skipped, leaving 2 as the
// largest and giving 3. With no numbered name, the result is 1.
TEST_F(StoreResource, NewNameCountsOnFromTheLargestNumber)
{
    // Builds the prefix followed by each number from From to To.
    auto Numbered = [](int From, int To) {
        QStringList Names;
        for (int I = From; I <= To; ++I)
            Names << QStringLiteral("新资源%1").arg(I);
        return Names;
    };
    const struct {
        QStringList Names;
        QString Expected;
    } Cases[] = {
        {{}, "新资源1"},
        {{"新资源1", "新资源2"}, "新资源3"},
        {Numbered(1, 9), "新资源10"},
        {Numbered(1, 10), "新资源11"},
        {{"新资源"}, "新资源1"},
        {{"新资源abc", "新资源4x", "旧新资源8"}, "新资源1"},
        // A user's wildcard characters or other digits make no numbered name.
        {{"新资源_5", "新资源%7", "新资源 3", "新资源３", "新资源-4"}, "新资源1"},
        {{"新资源2", "新资源99999999999999999999999", "新资源9223372036854775807"}, "新资源3"},
        {{"新资源007", "新资源6"}, "新资源8"},
    };
    for (const auto& C : Cases) {
        // Each case starts from an empty Resources table; its names get ids {R1}, {R2}, ... in
        // Cat.
        Lib.Exec("delete from Resources");
        int I = 0;
        for (const QString& Name : C.Names)
            Lib.AddResource(QStringLiteral("{R%1}").arg(++I), Cat, Name);
        EXPECT_EQ(Store->GetNewResourceName(), C.Expected) << C.Names.join(',').toStdString();
    }
}

// A new resource starts with progress 0 and state 1. The category id is not checked against
// ResCategories, and an empty name and cover are accepted.
TEST_F(StoreResource, AppendMakesAStrangeStudyingResource)
{
    // Quotes, % and _ must come back unchanged from the row.
    const QString Name = QStringLiteral("Tom's \"猫\" 100%_");
    ASSERT_TRUE(Store->AppendResource(Res, Cat, Name, GetDefaultResImageFileName(), Error)) << Error.toStdString();
    EXPECT_TRUE(Error.isEmpty());
    ASSERT_TRUE(Store->AppendResource("{R2}", "{NO SUCH CATEGORY}", "", "", Error)) << Error.toStdString();

    int Progress = -1, State = -1;
    ASSERT_TRUE(Store->GetResourceTag(Res, Progress, State, Error));
    EXPECT_EQ(std::tuple(Progress, State), std::tuple(0, 1));
    EXPECT_EQ(Column("ResourceName"), Name);
    EXPECT_EQ(Column("CategoryGUID"), Cat);
    EXPECT_EQ(Column("ResourceFirstPicName"), GetDefaultResImageFileName());
    // The insert index grows with each append, so the later {R2} has the larger value.
    EXPECT_LT(Column("ResourceInsertIndex").toInt(), Column("ResourceInsertIndex", "{R2}").toInt());

    const struct {
        QString Guid, Category, Expected;
    } Refused[] = {
        {"", Cat, PRes("AppendResource", "ResourceGUID 的值不能为空！")},
        {"{R3}", "", PRes("AppendResource", "CategoryGUID 的值不能为空！")},
        {Res, Cat, PRes("AppendResource", "UNIQUE constraint failed: Resources.ResourceGUID")},
    };
    // Refused in turn: an empty id, an empty category, and a duplicate id, which reports the
    // database's UNIQUE text. The count shows none of them added a row.
    for (const auto& C : Refused) {
        EXPECT_FALSE(Store->AppendResource(C.Guid, C.Category, "x", "", Error));
        EXPECT_EQ(Error, C.Expected);
    }
    EXPECT_EQ(Lib.Count("select count(*) from Resources"), 2);
}

TEST_F(StoreResource, UpdatesAndReadsBack)
{
    Lib.AddResource(Res, Cat, "猫");
    ASSERT_TRUE(Store->UpdateResourceName(Res, "O'Neil's 猫", Error));
    EXPECT_EQ(Column("ResourceName"), "O'Neil's 猫");
    ASSERT_TRUE(Store->UpdateResouceFirstPicName(Res, "a'b.Bmp", Error));
    EXPECT_EQ(Store->GetResouceFirstPicFileName(Res, Error), "a'b.Bmp");
    // An unknown id gives an empty name; Error is not checked here.
    EXPECT_EQ(Store->GetResouceFirstPicFileName("{NONE}", Error), QString());

    const struct {
        int Progress, State;
    } Marks[] = {{9, 0}, {5, 1}, {0, 0}};
    for (const auto& M : Marks) {
        ASSERT_TRUE(Store->UpdateResourceProgressInLearning(Res, M.Progress, Error));
        ASSERT_TRUE(Store->UpdateResourceStateTag(Res, M.State, Error));
        int Progress = -1, State = -1;
        ASSERT_TRUE(Store->GetResourceTag(Res, Progress, State, Error));
        EXPECT_EQ(std::tuple(Progress, State), std::tuple(M.Progress, M.State));
    }
    int Progress = -1, State = -1;
    // An unknown id still succeeds, and both outputs are set to 0 rather than left at -1.
    ASSERT_TRUE(Store->GetResourceTag("{NONE}", Progress, State, Error));
    EXPECT_EQ(std::tuple(Progress, State), std::tuple(0, 0));
}

// Every call with a blank, out-of-range or unusable argument returns false with the same
// Incomplete text, and no row changes.
TEST_F(StoreResource, IncompleteArgumentsChangeNothing)
{
    // Would be stored as "?.Bmp" and then show another file of that name.
    const QString LoneSurrogate = QString(QChar(0xD800)) + QStringLiteral(".Bmp");
    // The last checks read progress 9 and state 0 back from this row, which are the values given
    // here.
    Lib.AddResource(Res, Cat, "猫", "cover.Bmp", ProgressConversant, StateIdle);
    Lib.AddImage("{I1}", Res, "图", "p.Bmp", "v.wav");
    Lib.WriteVoiceFile("new.wav");
    // The relative path in the "voice, outside folder" case leads to this file, so that case is
    // refused for its location and not because the file is missing.
    Lib.WriteResourceImage("x.wav"); // a real file, but not in the voice folder
    QString Text = "untouched";
    // Progress outside 0 to 9 and state outside 0 to 1 are refused, as the "10", "-1" and "2"
    // cases show; a control character alone also counts as a blank id.
    int Tag = -1;
    const struct {
        const char* What;
        std::function<bool()> Call;
    } Cases[] = {
        {"rename, blank id", [&] { return Store->UpdateResourceName(" ", "x", Error); }},
        {"rename, blank name", [&] { return Store->UpdateResourceName(Res, "\t\r\n", Error); }},
        {"cover, blank id", [&] { return Store->UpdateResouceFirstPicName("", "a.Bmp", Error); }},
        {"cover, blank name", [&] { return Store->UpdateResouceFirstPicName(Res, " ", Error); }},
        {"cover, no plain name", [&] { return Store->UpdateResouceFirstPicName(Res, "../x.Bmp", Error); }},
        {"cover, lone surrogate", [&] { return Store->UpdateResouceFirstPicName(Res, LoneSurrogate, Error); }},
        {"has cover, blank id", [&] { return Store->IsResourceHasFirstPic(" ", Error); }},
        {"cover name, blank id", [&] { return !Store->GetResouceFirstPicFileName("\x01", Error).isEmpty(); }},
        {"marks, blank id", [&] { return Store->GetResourceTag("", Tag, Tag, Error); }},
        {"progress 10", [&] { return Store->UpdateResourceProgressInLearning(Res, 10, Error); }},
        {"progress -1", [&] { return Store->UpdateResourceProgressInLearning(Res, -1, Error); }},
        {"progress, blank id", [&] { return Store->UpdateResourceProgressInLearning(" ", 0, Error); }},
        {"state 2", [&] { return Store->UpdateResourceStateTag(Res, 2, Error); }},
        {"state -1", [&] { return Store->UpdateResourceStateTag(Res, -1, Error); }},
        {"delete, blank id", [&] { return Store->DeleteResource(" ", Error); }},
        {"delete picture, blank id", [&] { return Store->DeleteImageOfAResource(" ", Error); }},
        {"voice, blank resource", [&] { return Store->UpdateResourceImageAudioFile(" ", "{I1}", "new.wav", Error); }},
        {"voice, blank picture", [&] { return Store->UpdateResourceImageAudioFile(Res, "", "new.wav", Error); }},
        {"voice, blank file", [&] { return Store->UpdateResourceImageAudioFile(Res, "{I1}", " ", Error); }},
        {"voice, missing file", [&] { return Store->UpdateResourceImageAudioFile(Res, "{I1}", "gone.wav", Error); }},
        {"voice, outside folder",
         [&] { return Store->UpdateResourceImageAudioFile(Res, "{I1}", "../Resource Images/x.wav", Error); }},
        {"file names, blank id", [&] { return Store->GetImageAndAudioFileName(" ", Text, Text, Error); }},
    };
    for (const auto& C : Cases) {
        Error = "earlier text";
        EXPECT_FALSE(C.Call()) << C.What;
        EXPECT_EQ(Error, Incomplete) << C.What;
    }
    // The file-name call was refused before writing either output.
    EXPECT_EQ(Text, "untouched");
    // The join gives exactly one row, still holding the values given at setup.
    TKLODataSet Row = Lib.Query("select * from Resources R, ResImages I where R.ResourceGUID = I.ResourceID");
    ASSERT_EQ(Row.RecordCount(), 1);
    EXPECT_EQ(Row.AsString("ResourceName"), "猫");
    EXPECT_EQ(Row.AsString("ResourceFirstPicName"), "cover.Bmp");
    EXPECT_EQ(Row.AsInteger("ResourceProgressInLearning"), 9);
    EXPECT_EQ(Row.AsInteger("ResourceState"), 0);
    EXPECT_EQ(Row.AsString("ResImageVoiceFileName"), "v.wav");
}

// Text that the database would not give back unchanged, such as a lone surrogate, is refused
// before any statement runs. A bad cover name gets a text of its own.
TEST_F(StoreResource, TextsThatWouldNotComeBackUnchangedAreRefused)
{
    // 0xDC01 is a low surrogate with no high surrogate before it.
    const QString Broken = QStringLiteral("猫") + QChar(0xDC01);
    Lib.WriteResourceImage("?.Bmp"); // where a mangled cover name would lead
    const QString Invalid = QStringLiteral("要保存的文字中含有无效的字符");
    QString Error;
    const struct {
        const char* What;
        std::function<bool()> Call;
        QString Expected;
    } Cases[] = {
        {"name", [&] { return Store->AppendResource("{R2}", "{C1}", Broken, "", Error); },
         PRes("AppendResource", Invalid)},
        {"cover", [&] { return Store->AppendResource("{R2}", "{C1}", "狗", QString(QChar(0xD800)) + ".Bmp", Error); },
         PRes("AppendResource", "ResourceFirstPicName 不是有效的文件名！")},
        {"rename", [&] { return Store->UpdateResourceName("{R1}", Broken, Error); },
         PRes("UpdateResourceName", Invalid)},
        {"category", [&] { return GetResCategoriesObject()->AppendResCategory("{C2}", Broken, "", Error); },
         PCat("AppendResCategory", Invalid)},
    };
    // Added after the case table but before the loop, so the rename targets a real row.
    Lib.AddResource("{R1}", "{C1}", "猫");
    for (const auto& C : Cases) {
        EXPECT_FALSE(C.Call()) << C.What;
        EXPECT_EQ(Error, C.Expected) << C.What;
    }
    // Only the setup row exists, still with its name, and no category was added.
    EXPECT_EQ(Lib.Count("select count(*) from Resources"), 1);
    EXPECT_EQ(Lib.Count("select count(*) from Resources where ResourceName = ?", {"猫"}), 1);
    EXPECT_EQ(Lib.Count("select count(*) from ResCategories"), 0);
}

// Only a regular file inside the pictures folder counts, or a link that resolves there. The
// default image never counts, and Error is never written, even for an unknown id.
TEST_F(StoreResource, HasFirstPicOnlyForARealCoverFile)
{
    // The default image name with an uppercase extension; names compare case-sensitively, so this
    // file counts as a cover.
    const QString DefaultUpper = QStringLiteral("{00000000-0000-0000-0000-000000000000}.BMP");
    Lib.WriteResourceImage("real.Bmp");
    Lib.WriteResourceImage(DefaultUpper);
    // A file one level above the pictures folder, reachable as "../x.bmp".
    QFile Outside(GetDatasDir() + "x.bmp");
    ASSERT_TRUE(Outside.open(QIODevice::WriteOnly));
    Outside.close();
    ASSERT_TRUE(QFile::exists(GetResourceImagesDir() + "../x.bmp"));
    // Only what the lists could show counts: no pipe, no link out of the folder.
    const QByteArray Pics = QFile::encodeName(GetResourceImagesDir());
    // A named pipe and two links: one leading out of the folder, one to real.Bmp inside it.
    ASSERT_EQ(::mkfifo(QByteArray(Pics + "fifo.Bmp").constData(), 0600), 0);
    ASSERT_EQ(::symlink("../x.bmp", QByteArray(Pics + "link-out.Bmp").constData()), 0);
    ASSERT_EQ(::symlink("real.Bmp", QByteArray(Pics + "link-in.Bmp").constData()), 0);

    const struct {
        QString Cover;
        bool Expected;
    } Cases[] = {
        {"real.Bmp", true},
        {GetDefaultResImageFileName(), false}, // its file exists, but it is no cover
        {DefaultUpper, true},                  // names compare case-sensitively
        {"deleted.Bmp", false},
        {"../x.bmp", false},
        {"  ", false},
        {"fifo.Bmp", false},
        {"link-out.Bmp", false},
        {"link-in.Bmp", true},
    };
    for (const auto& C : Cases) {
        // Each case replaces the only row and inserts the cover directly, because
        // UpdateResouceFirstPicName would refuse names like "../x.bmp".
        Lib.Exec("delete from Resources");
        Lib.Exec("insert into Resources (ResourceGUID, CategoryGUID, ResourceFirstPicName) values (?, ?, ?)",
                 {Res, Cat, C.Cover});
        Error = "untouched";
        EXPECT_EQ(Store->IsResourceHasFirstPic(Res, Error), C.Expected) << C.Cover.toStdString();
        EXPECT_EQ(Error, "untouched");
    }
    EXPECT_FALSE(Store->IsResourceHasFirstPic("{NONE}", Error));
    EXPECT_EQ(Error, "untouched");
}

// DeleteResource removes the resource's pictures and then the resource itself, and the two deletes
// succeed or fail together.
TEST_F(StoreResource, DeleteTakesItsPicturesInOneTransaction)
{
    Lib.AddResource(Res, Cat, "猫");
    Lib.AddResource("{OTHER}", Cat, "狗");
    Lib.AddImage("{I1}", Res, "1", "1.Bmp");
    Lib.AddImage("{I2}", Res, "2", "2.Bmp");
    Lib.AddImage("{I3}", "{OTHER}", "3", "3.Bmp");

    // The second delete fails: the first must be undone.
    Lib.Exec("create trigger KeepResources before delete on Resources "
             "begin select raise(abort, 'kept by test'); end");
    EXPECT_FALSE(Store->DeleteResource(Res, Error));
    EXPECT_EQ(Error, PRes("DeleteResource", "kept by test"));
    EXPECT_EQ(Lib.Count("select count(*) from ResImages where ResourceID=?", {Res}), 2);

    Lib.Exec("drop trigger KeepResources");
    ASSERT_TRUE(Store->DeleteResource(Res, Error)) << Error.toStdString();
    EXPECT_EQ(Lib.Count("select count(*) from Resources where ResourceGUID=?", {Res}), 0);
    EXPECT_EQ(Lib.Count("select count(*) from ResImages where ResourceID=?", {Res}), 0);
    // Only the other resource's picture remains. Deleting an unknown id deletes nothing and still
    // succeeds.
    EXPECT_EQ(Lib.Count("select count(*) from ResImages"), 1);
    EXPECT_TRUE(Store->DeleteResource("{NONE}", Error));
}

TEST_F(StoreResource, ResourcesOfACategory)
{
    Lib.AddResource(Res, Cat, "猫");
    Lib.AddResource("{R2}", Cat, "狗");
    Lib.AddResource("{R3}", "{ELSEWHERE}", "鱼");
    TKLODataSet Rows;
    ASSERT_TRUE(Store->QueryAllResourcesOfACategory(Cat, &Rows, Error)) << Error.toStdString();
    EXPECT_TRUE(Error.isEmpty());
    // {R2} was added after Res, so it has the larger insert index and comes first.
    Rows.SetSort("ResourceInsertIndex DESC");
    EXPECT_EQ(Guids(Rows, "ResourceGUID"), "{R2}/" + Res);
    for (const char* Name : {"ResourceName", "ResourceFirstPicName", "ResourceProgressInLearning", "ResourceState"})
        EXPECT_TRUE(Rows.Columns().contains(Name)) << Name;

    // The copy stays valid after the store's next statements.
    ASSERT_TRUE(Store->AppendResource("{R4}", Cat, "鸟", "", Error));
    TKLODataSet Again;
    ASSERT_TRUE(Store->QueryAllResourcesOfACategory(Cat, &Again, Error));
    // Rows keeps its two records after the append and the second query.
    EXPECT_EQ(Rows.RecordCount(), 2);
    EXPECT_EQ(Again.RecordCount(), 3);

    // A blank category is refused before the destination is checked; a null destination with a
    // valid category gets the DestEmpty text.
    const struct {
        QString Category;
        TKLODataSet* Dest;
        QString Expected;
    } Refused[] = {
        {" ", &Rows, PRes("QueryAllResourcesOfACategory", "ACategoryGuid的值不能为空！")},
        {" ", nullptr, PRes("QueryAllResourcesOfACategory", "ACategoryGuid的值不能为空！")},
        {Cat, nullptr, PRes("QueryAllResourcesOfACategory", DestEmpty)},
    };
    for (const auto& C : Refused) {
        EXPECT_FALSE(Store->QueryAllResourcesOfACategory(C.Category, C.Dest, Error));
        EXPECT_EQ(Error, C.Expected);
    }
    // The refused calls left Rows as it was.
    EXPECT_EQ(Rows.RecordCount(), 2);
}

// Progress 0 selects studying resources with progress 0; progress 9 selects studying resources
// with progress 9. The quiz takes progress 9 regardless of state. Each picture gives one row, so
// {S} appears three times. {H} with progress 5 and {NP} with no pictures never appear. A blank
// category means every category for learning but gives no rows for the quiz.
TEST_F(StoreResource, LearningReviewAndQuizPictures)
{
    // The quote in this id must survive the category filter, as the "quoted category" case checks.
    const QString Other = QStringLiteral("{O'THER}");
    Lib.AddResource("{S}", Cat, "strange studying", "", ProgressStrange, StateStuding);
    Lib.AddResource("{SI}", Cat, "strange idle", "", ProgressStrange, StateIdle);
    Lib.AddResource("{M}", Cat, "memorised studying", "", ProgressConversant, StateStuding);
    Lib.AddResource("{MI}", Cat, "memorised idle", "", ProgressConversant, StateIdle);
    Lib.AddResource("{H}", Cat, "halfway", "", 5, StateStuding);
    Lib.AddResource("{NP}", Cat, "no pictures", "", ProgressStrange, StateStuding);
    Lib.AddResource("{OS}", Other, "other strange", "", ProgressStrange, StateStuding);
    int N = 0;
    // Pictures get ids {I1} to {I8} in this order, so sorting by ResImageID gives the order of the
    // list: {S} three times first, {OS} last.
    for (const char* R : {"{S}", "{S}", "{S}", "{SI}", "{M}", "{MI}", "{H}", "{OS}"}) {
        ++N;
        Lib.AddImage(QStringLiteral("{I%1}").arg(N), R, "", QStringLiteral("%1.Bmp").arg(N), "v.wav");
    }

    const struct {
        const char* What;
        std::function<bool(TKLODataSet*)> Call;
        QString Resources;
    } Cases[] = {
        {"learning", [&](TKLODataSet* D) { return Store->QueryResourcesAndImagesOfLearningState(Cat, 0, D, Error); },
         "{S}/{S}/{S}"},
        {"review", [&](TKLODataSet* D) { return Store->QueryResourcesAndImagesOfLearningState(Cat, 9, D, Error); },
         "{M}"},
        {"learning, every category",
         [&](TKLODataSet* D) { return Store->QueryResourcesAndImagesOfLearningState(" ", 0, D, Error); },
         "{S}/{S}/{S}/{OS}"},
        {"learning, quoted category",
         [&](TKLODataSet* D) { return Store->QueryResourcesAndImagesOfLearningState(Other, 0, D, Error); },
         "{OS}"},
        {"quiz", [&](TKLODataSet* D) { return Store->QueryTestingResourcesAndImages(Cat, D, Error); }, "{M}/{MI}"},
        {"quiz, blank category", [&](TKLODataSet* D) { return Store->QueryTestingResourcesAndImages(" ", D, Error); },
         ""},
    };
    for (const auto& C : Cases) {
        TKLODataSet Rows;
        Error = "earlier text";
        ASSERT_TRUE(C.Call(&Rows)) << C.What << ": " << Error.toStdString();
        EXPECT_TRUE(Error.isEmpty()) << C.What;
        Rows.SetSort("ResImageID ASC");
        EXPECT_EQ(Guids(Rows, "ResourceGUID"), C.Resources) << C.What;
        for (const char* Name : {"ResImageFileName", "ResImageVoiceFileName", "ResourceInsertIndex", "ResImageID"})
            EXPECT_TRUE(Rows.Columns().contains(Name)) << C.What << " " << Name;
    }

    // Any progress other than 0 or 9 is refused with this text, checked before the destination, so
    // 1 with a null destination still gets it.
    const QString Illegal = LRes("QueryResourcesAndImagesOfLearningState", "ProgressInLearning 的值非法！");
    TKLODataSet Rows;
    const struct {
        std::function<bool()> Call;
        QString Expected;
    } Refused[] = {
        {[&] { return Store->QueryResourcesAndImagesOfLearningState(Cat, 5, &Rows, Error); }, Illegal},
        {[&] { return Store->QueryResourcesAndImagesOfLearningState(Cat, 1, nullptr, Error); }, Illegal},
        {[&] { return Store->QueryResourcesAndImagesOfLearningState(Cat, 9, nullptr, Error); },
         LRes("QueryResourcesAndImagesOfLearningState", DestEmpty)},
        {[&] { return Store->QueryTestingResourcesAndImages(Cat, nullptr, Error); },
         LRes("QueryTestingResourcesAndImages", DestEmpty)},
    };
    for (const auto& C : Refused) {
        EXPECT_FALSE(C.Call());
        EXPECT_EQ(Error, C.Expected);
    }
}

} // namespace
