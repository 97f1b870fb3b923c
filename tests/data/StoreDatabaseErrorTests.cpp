// Every store operation turns a database failure into its own failure text,
// under the name the lists know it by, and the store stays usable.
#include "StoreTestTexts.h"
#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"
#include "support/TempLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <functional>

using namespace StoreTexts;

namespace {

// Each operation is called once after the tables are gone and must fail with the text of the first
// table or view its statements reach. Deleting a category reports Resources and deleting a
// resource reports ResImages, so those statements run before the ones on the operation's own
// table.
TEST(StoreDatabaseError, EveryOperationReportsTheDatabaseText)
{
    TTempLibrary Lib;
    TKLOResCategories* Categories = GetResCategoriesObject();
    TKLOResource* Resource = GetResourceObject();
    // The voice file must exist so that "set voice" passes its file check and reaches the
    // database; a missing file is refused earlier with the plain incomplete-argument text.
    Lib.WriteVoiceFile("v.wav");
    // Views come before the tables in the list; once the loop ends, no statement either store
    // makes can find its table or view.
    for (const char* Drop : {"drop view QueryAllResCategories", "drop view QueryResCategoriesInfoOfStudingState",
                             "drop table ResImages", "drop table Resources", "drop table ResCategories"})
        Lib.Exec(Drop);

    // These are the database's own missing-table texts; each expected value below is built from an
    // operation name and one of them.
    const QString NoCategories = QStringLiteral("no such table: ResCategories");
    const QString NoResources = QStringLiteral("no such table: Resources");
    const QString NoImages = QStringLiteral("no such table: ResImages");
    // Error, Rows, Text and N are captured by reference in every lambda. N receives all three
    // counts of GetResCategoryTotalInfo, and Text receives both file names of
    // GetImageAndAudioFileName.
    QString Error;
    TKLODataSet Rows;
    QString Text;
    int N = 0;
    // Text results count as success when they are not empty.
    const struct {
        // Label streamed with a failing expectation, so the failing case can be told apart.
        const char* What;
        // Returns the operation's result as a bool; for text-returning calls this is whether the
        // text is non-empty.
        std::function<bool()> Call;
        // The full text Error must hold after the call.
        QString Expected;
    } Cases[] = {
        {"append category", [&] { return Categories->AppendResCategory("{C}", "n", "", Error); },
         PCat("AppendResCategory", NoCategories)},
        {"update category", [&] { return Categories->UpdateResCategory("{C}", "n", "", Error); },
         PCat("UpdateResCategory", NoCategories)},
        {"delete category", [&] { return Categories->DeleteResCategory("{C}", Error); },
         PCat("DeleteResCategory", NoResources)},
        {"category voice", [&] { return !Categories->GetResCategoryVoiceFileName("{C}", Error).isEmpty(); },
         PCat("GetResCategoryVoiceFileName", NoCategories)},
        {"category counts", [&] { return Categories->GetResCategoryTotalInfo("{C}", N, N, N, Error); },
         PCat("GetResCategoryTotalInfo", "no such table: QueryAllResCategories")},
        {"categories", [&] { return Categories->QueryAllResCategories(&Rows, Error); },
         PCat("QueryAllResCategories", "no such table: QueryAllResCategories")},
        {"studying categories", [&] { return Categories->QueryAllResCategoriesWithStudingInfo(&Rows, Error); },
         PCat("QueryAllResCategories", "no such table: QueryResCategoriesInfoOfStudingState")},
        {"append resource", [&] { return Resource->AppendResource("{R}", "{C}", "n", "", Error); },
         PRes("AppendResource", NoResources)},
        {"rename", [&] { return Resource->UpdateResourceName("{R}", "n", Error); },
         PRes("UpdateResourceName", NoResources)},
        {"has cover", [&] { return Resource->IsResourceHasFirstPic("{R}", Error); },
         PRes("IsResourceHasFirstPic", NoResources)},
        {"set cover", [&] { return Resource->UpdateResouceFirstPicName("{R}", "a.Bmp", Error); },
         PRes("UpdateResouceFirstPicName", NoResources)},
        {"cover name", [&] { return !Resource->GetResouceFirstPicFileName("{R}", Error).isEmpty(); },
         PRes("GetResouceFirstPicFileName", NoResources)},
        {"marks", [&] { return Resource->GetResourceTag("{R}", N, N, Error); }, PRes("GetResourceTag", NoResources)},
        {"progress", [&] { return Resource->UpdateResourceProgressInLearning("{R}", 9, Error); },
         PRes("UpdateResourceStudyState", NoResources)},
        {"state", [&] { return Resource->UpdateResourceStateTag("{R}", 0, Error); },
         PRes("UpdateResourceStateTag", NoResources)},
        {"delete resource", [&] { return Resource->DeleteResource("{R}", Error); },
         PRes("DeleteResource", NoImages)},
        {"resources", [&] { return Resource->QueryAllResourcesOfACategory("{C}", &Rows, Error); },
         PRes("QueryAllResourcesOfACategory", NoResources)},
        {"learning", [&] { return Resource->QueryResourcesAndImagesOfLearningState("{C}", 0, &Rows, Error); },
         LRes("QueryResourcesAndImagesOfLearningState", NoResources)},
        {"quiz", [&] { return Resource->QueryTestingResourcesAndImages("{C}", &Rows, Error); },
         LRes("QueryTestingResourcesAndImages", NoResources)},
        {"add picture",
         [&] {
             // A small, valid bitmap lets AddResourceImage pass its own picture check and reach
             // the database; a null or empty image would be refused with a different text.
             QImage Picture(2, 2, QImage::Format_RGB32);
             Picture.fill(Qt::red);
             return Resource->AddResourceImage("{R}", "{I}", "t", &Picture, Text, Error);
         },
         PRes("AddResourceImage", NoImages)},
        {"title", [&] { return Resource->UpdateImageTitle("{I}", "t", Error); }, LRes("UpdateImageTitle", NoImages)},
        {"pictures", [&] { return Resource->QueryAllImagesOfAResource("{R}", &Rows, Error); },
         PRes("QueryAllImagesOfAResource", NoImages)},
        {"delete picture", [&] { return Resource->DeleteImageOfAResource("{I}", Error); },
         PRes("DeleteImageOfAResource", NoImages)},
        {"set voice", [&] { return Resource->UpdateResourceImageAudioFile("{R}", "{I}", "v.wav", Error); },
         PRes("UpdateResourceImageAudioFile", NoImages)},
        {"clear voice", [&] { return Resource->ClearResourceImageAudioFile("{I}", Error); },
         LRes("ClearResourceImageAudioFile", NoImages)},
        {"file names", [&] { return Resource->GetImageAndAudioFileName("{I}", Text, Text, Error); },
         PRes("GetImageFileName", NoImages)},
    };
    for (const auto& C : Cases) {
        // Error is preset before each call, so a call that fails without writing Error is caught
        // by the next comparison instead of passing on a value left by the previous case.
        Error = "earlier text";
        EXPECT_FALSE(C.Call()) << C.What;
        EXPECT_EQ(Error, C.Expected) << C.What;
    }
    // A new name is given all the same, and no picture file was left behind.
    EXPECT_EQ(Resource->GetNewResourceName(), "新资源1");
    // The whole listing is compared, so any extra file in the picture folder, such as one left by
    // "add picture", fails this check.
    EXPECT_EQ(QDir(GetResourceImagesDir()).entryList(QDir::Files),
              QStringList{GetDefaultResImageFileName()});

    // The same stores work again once the tables are back.
    Lib.Exec("create table ResCategories (CategoryGUID text primary key, CategoryName text, "
             "CategoryVoiceFileName text)");
    // Only ResCategories is recreated, with three columns, which is enough for AppendResCategory.
    // Success shows the same store object works after all the failures above without being reset.
    EXPECT_TRUE(Categories->AppendResCategory("{C}", "n", "", Error)) << Error.toStdString();
}

} // namespace
