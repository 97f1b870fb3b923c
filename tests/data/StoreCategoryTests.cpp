// The category store and the two counting views.
#include "StoreTestTexts.h"
#include "data/DBAccessObjects.h"
#include "support/TempLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace StoreTexts;

namespace {

const QString CatA = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}");
const QString CatB = QStringLiteral("{BBBBBBBB-0000-0000-0000-000000000002}");

// Every test gets a fresh library and its category store; Lib is declared before Store, and
// members are built in declaration order, so the library exists when GetResCategoriesObject runs.
class StoreCategory : public ::testing::Test
{
protected:
    TTempLibrary Lib;
    TKLOResCategories* Store = GetResCategoriesObject();
    // Preset so a test can see whether a call cleared the text on success or replaced it on
    // failure.
    QString Error = QStringLiteral("earlier text");

    // Reads one category's name; an identifier with no row gives empty text, since an empty result
    // set reads as empty.
    QString NameOf(const QString& Guid)
    {
        return Lib.Query("select CategoryName from ResCategories where CategoryGUID=?", {Guid})
            .AsString("CategoryName");
    }
};

TEST_F(StoreCategory, AppendStoresTextsIntact)
{
    // Quotes, a percent sign and an underscore must come back exactly, as must the quote in the
    // voice file name.
    const QString Name = QStringLiteral("It's \"动物\" 100%_类");
    ASSERT_TRUE(Store->AppendResCategory(CatA, Name, "a'b.wav", Error)) << Error.toStdString();
    // A successful append clears the earlier text.
    EXPECT_TRUE(Error.isEmpty());
    // Untrimmed: an identifier or a name of blanks is taken as given.
    ASSERT_TRUE(Store->AppendResCategory("  ", "  ", "", Error)) << Error.toStdString();

    // Rows in rowid order follow the order the two appends ran in.
    TKLODataSet Rows = Lib.Query("select * from ResCategories order by rowid");
    ASSERT_EQ(Rows.RecordCount(), 2);
    EXPECT_EQ(Rows.AsString("CategoryGUID"), CatA);
    EXPECT_EQ(Rows.AsString("CategoryName"), Name);
    EXPECT_EQ(Rows.AsString("CategoryVoiceFileName"), "a'b.wav");
    Rows.Next();
    EXPECT_EQ(Rows.AsString("CategoryGUID"), "  ");
    EXPECT_EQ(Rows.AsString("CategoryName"), "  ");
}

TEST_F(StoreCategory, AppendAndUpdateRefuse)
{
    Lib.AddCategory(CatA, "动物", "v.wav");
    // Each case calls one refused operation and expects its exact text; the append and update
    // messages differ by a space before 的, so they cannot be swapped.
    const struct {
        const char* What;
        std::function<bool()> Call;
        QString Expected;
    } Cases[] = {
        {"append, no id", [&] { return Store->AppendResCategory("", "x", "", Error); },
         PCat("AppendResCategory", "ResCategoryGuid的值不能为空！")},
        {"append, no name", [&] { return Store->AppendResCategory(CatB, "", "", Error); },
         PCat("AppendResCategory", "CategoryName的值不能为空！")},
        {"append, same id", [&] { return Store->AppendResCategory(CatA, "x", "", Error); },
         PCat("AppendResCategory", "UNIQUE constraint failed: ResCategories.CategoryGUID")},
        {"update, no id", [&] { return Store->UpdateResCategory("", "x", "", Error); },
         PCat("UpdateResCategory", "ResCategoryGuid 的值不能为空！")},
        {"update, no name", [&] { return Store->UpdateResCategory(CatA, "", "", Error); },
         PCat("UpdateResCategory", "CategoryName 的值不能为空！")},
        {"update, unknown id", [&] { return Store->UpdateResCategory(CatB, "x", "", Error); },
         PCat("UpdateResCategory", "Guid指定的资源类别未找到，更新失败！")},
    };
    for (const auto& C : Cases) {
        // Reset before each call so a case cannot pass on the previous case's message.
        Error = "earlier text";
        EXPECT_FALSE(C.Call()) << C.What;
        EXPECT_EQ(Error, C.Expected) << C.What;
    }
    // No refused call wrote anything: one row, its name unchanged.
    EXPECT_EQ(Lib.Count("select count(*) from ResCategories"), 1);
    EXPECT_EQ(NameOf(CatA), "动物");
}

TEST_F(StoreCategory, UpdateChangesNameAndVoice)
{
    Lib.AddCategory(CatA, "动物", "v.wav");
    Lib.AddCategory(CatB, "水果", "w.wav");
    // The empty voice file name is stored as given, replacing v.wav, as the read of CatA's voice
    // below shows.
    ASSERT_TRUE(Store->UpdateResCategory(CatA, "O'Neil's 动物", "", Error)) << Error.toStdString();
    // Same values again is still a found row.
    ASSERT_TRUE(Store->UpdateResCategory(CatA, "O'Neil's 动物", "", Error)) << Error.toStdString();
    EXPECT_EQ(NameOf(CatA), "O'Neil's 动物");
    EXPECT_EQ(Store->GetResCategoryVoiceFileName(CatA, Error), QString());
    EXPECT_EQ(NameOf(CatB), "水果");
    EXPECT_EQ(Store->GetResCategoryVoiceFileName(CatB, Error), "w.wav");
}

TEST_F(StoreCategory, DeleteOnlyWithoutResources)
{
    Lib.AddCategory(CatA, "动物");
    Lib.AddResource("{R1}", CatA, "猫");

    // Unlike append, delete treats blanks and a tab as no identifier and reports the Incomplete
    // text.
    EXPECT_FALSE(Store->DeleteResCategory(" \t", Error));
    EXPECT_EQ(Error, Incomplete);

    EXPECT_FALSE(Store->DeleteResCategory(CatA, Error));
    // The refusal separates its two sentences with "\r\r", and the category stays in place.
    EXPECT_EQ(Error, QStringLiteral("要删除的类别下还有资源存在，不能删除。\r\r请删除此类别下的所有资源后重试。"));
    EXPECT_EQ(NameOf(CatA), "动物");

    // Once its resources are gone, the same category can be deleted.
    Lib.Exec("delete from Resources");
    EXPECT_TRUE(Store->DeleteResCategory(CatA, Error)) << Error.toStdString();
    EXPECT_EQ(Lib.Count("select count(*) from ResCategories"), 0);
    // An identifier that names nothing is gone already.
    EXPECT_TRUE(Store->DeleteResCategory(CatB, Error));
}

TEST_F(StoreCategory, VoiceFileName)
{
    Lib.AddCategory(CatA, "动物", "Cat'Voice.wav");
    Lib.AddCategory(CatB, "水果", "");
    // The quote in the stored voice name comes back unchanged.
    EXPECT_EQ(Store->GetResCategoryVoiceFileName(CatA, Error), "Cat'Voice.wav");
    Error = "earlier text";
    EXPECT_EQ(Store->GetResCategoryVoiceFileName(CatB, Error), QString());
    EXPECT_TRUE(Error.isEmpty()) << "an empty voice file name is a success";

    // A blank identifier and an unknown one both return empty text, so only Error tells them apart
    // from an empty voice name.
    EXPECT_EQ(Store->GetResCategoryVoiceFileName(" ", Error), QString());
    EXPECT_EQ(Error, PCat("GetResCategoryVoiceFileName", "ResCategoryGuid 参数不能为空！"));
    EXPECT_EQ(Store->GetResCategoryVoiceFileName("{NONE}", Error), QString());
    EXPECT_EQ(Error, PCat("GetResCategoryVoiceFileName", "ResCategoryGuid 指定的类别未找到！"));
}

TEST_F(StoreCategory, TotalInfoRefuses)
{
    // 7 is preset so the last check shows refused calls leave all three outputs alone.
    int N1 = 7, N2 = 7, N3 = 7;
    // A tab alone counts as no identifier here too.
    EXPECT_FALSE(Store->GetResCategoryTotalInfo("\t", N1, N2, N3, Error));
    EXPECT_EQ(Error, PCat("GetResCategoryTotalInfo", "ResCategoryGuid 参数不能为空！"));
    EXPECT_FALSE(Store->GetResCategoryTotalInfo("{NONE}", N1, N2, N3, Error));
    EXPECT_EQ(Error, PCat("GetResCategoryTotalInfo", "ResCategoryGuid 指定的类别未找到！"));
    EXPECT_EQ(std::tuple(N1, N2, N3), std::tuple(7, 7, 7));
}

// Rows as "Guid:N1,N2,N3|..." in the order given, with nulls shown as "null".
QString CountsText(TKLODataSet& Rows)
{
    QString Text;
    for (Rows.First(); !Rows.Eof(); Rows.Next()) {
        Text += Rows.AsString("CategoryGUID") + ":";
        // The three counts are joined with no separator, so "522" reads as 5, 2 and 2; this stays
        // readable only while every count is a single digit, and a null prints as null.
        for (const char* Column : {"N1", "N2", "N3"})
            Text += Rows.FieldByName(Column).IsNull() ? QString("null")
                                                      : QString::number(Rows.AsInteger(Column));
        Text += "|";
    }
    return Text;
}

TEST_F(StoreCategory, ViewsCountInAddingOrder)
{
    // Added in the reverse of key order; the lists show them as added.
    Lib.AddCategory(CatB, "水果");
    Lib.AddCategory(CatA, "空的");
    // CatB gets two strange and two memorised resources, one of each pair studying and one idle,
    // plus one halfway at progress 5; CatA gets none.
    Lib.AddResource("{R1}", CatB, "strange studying", "", ProgressStrange, StateStuding);
    Lib.AddResource("{R2}", CatB, "strange idle", "", ProgressStrange, StateIdle);
    Lib.AddResource("{R3}", CatB, "memorised studying", "", ProgressConversant, StateStuding);
    Lib.AddResource("{R4}", CatB, "memorised idle", "", ProgressConversant, StateIdle);
    Lib.AddResource("{R5}", CatB, "halfway", "", 5, StateStuding);
    Lib.AddImage("{I1}", "{R1}", "pic", "p.Bmp"); // pictures do not change the counts

    TKLODataSet All;
    ASSERT_TRUE(Store->QueryAllResCategories(&All, Error)) << Error.toStdString();
    // CatB counts 5 in N1 and 2 in each of the other two; CatA shows zeros, not nulls. CatB comes
    // first because it was added first.
    EXPECT_EQ(CountsText(All), CatB + ":522|" + CatA + ":000|");
    All.First();
    EXPECT_EQ(All.AsString("CategoryName"), "水果");

    TKLODataSet Studying;
    ASSERT_TRUE(Store->QueryAllResCategoriesWithStudingInfo(&Studying, Error)) << Error.toStdString();
    // In the studying view N1 stays 5 for CatB while the other two counts fall from 2 and 2 to 1
    // and 1.
    EXPECT_EQ(CountsText(Studying), CatB + ":511|" + CatA + ":000|");

    // One category's counts come from the first view.
    int N1 = 7, N2 = 7, N3 = 7;
    ASSERT_TRUE(Store->GetResCategoryTotalInfo(CatA, N1, N2, N3, Error)) << Error.toStdString();
    EXPECT_EQ(std::tuple(N1, N2, N3), std::tuple(0, 0, 0));
    ASSERT_TRUE(Store->GetResCategoryTotalInfo(CatB, N1, N2, N3, Error)) << Error.toStdString();
    // CatB's single counts match its row in the full view, 5, 2 and 2, not the studying view's 5,
    // 1 and 1.
    EXPECT_EQ(std::tuple(N1, N2, N3), std::tuple(5, 2, 2));
}

TEST_F(StoreCategory, QueriesRefuseMissingDest)
{
    // A null destination is refused before any query, and both queries report it under the name
    // QueryAllResCategories.
    EXPECT_FALSE(Store->QueryAllResCategories(nullptr, Error));
    EXPECT_EQ(Error, PCat("QueryAllResCategories", DestEmpty));
    // Reset so the second check sees the second call's own message.
    Error = "earlier text";
    EXPECT_FALSE(Store->QueryAllResCategoriesWithStudingInfo(nullptr, Error));
    EXPECT_EQ(Error, PCat("QueryAllResCategories", DestEmpty));
}

} // namespace
