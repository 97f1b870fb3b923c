// The picture side of the resource store: files, titles and voices.
#include "StoreTestTexts.h"
#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"
#include "support/TempLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <functional>

using namespace StoreTexts;

namespace {

// Braced GUID texts of 38 characters each; Img is compared with the first 38 characters of a
// written file name further down.
const QString Res = QStringLiteral("{4E500000-0000-0000-0000-000000000001}");
const QString Img = QStringLiteral("{1A000000-0000-0000-0000-000000000001}");

// Each test gets a fresh Lib and the resource store. Error starts non-empty so a test can check
// that a successful call clears it.
class StoreImage : public ::testing::Test
{
protected:
    TTempLibrary Lib;
    TKLOResource* Store = GetResourceObject();
    QString Error = QStringLiteral("earlier text");

    // The listing is sorted by name, so listings taken before and after a call compare equal only
    // when the same files are present.
    static QStringList PictureFiles()
    {
        return QDir(GetResourceImagesDir()).entryList(QDir::Files, QDir::Name);
    }
    // Reads the picture row by id; RecordCount is 0 when no such row exists.
    TKLODataSet ImageRow(const QString& Guid = Img)
    {
        return Lib.Query("select * from ResImages where ResImageID=?", {Guid});
    }
};

TEST_F(StoreImage, AddWritesTheBitmapAndRecordsIt)
{
    QImage Picture(5, 3, QImage::Format_RGB32);
    Picture.fill(QColor(10, 200, 30));
    // The quote, %, _ and non-ASCII characters must come back from the row exactly as given.
    const QString Title = QStringLiteral("It's 50%_猫");
    QString FileName;
    ASSERT_TRUE(Store->AddResourceImage(Res, Img, Title, &Picture, FileName, Error)) << Error.toStdString();
    EXPECT_TRUE(Error.isEmpty());

    // The file name is a fresh uppercase braced GUID plus ".Bmp": 38 + 4 = 42 characters, as the
    // next check confirms.
    EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}\\.Bmp$")
                    .match(FileName).hasMatch())
        << FileName.toStdString();
    EXPECT_EQ(FileName.size(), 42);
    EXPECT_NE(FileName.left(38), Img) << "the file gets a GUID of its own";
    // Read back as BMP; size and the bottom-right pixel show the whole bitmap was written with its
    // colours.
    QImage Written(GetResourceImagesDir() + FileName, "BMP");
    ASSERT_FALSE(Written.isNull());
    EXPECT_EQ(Written.size(), QSize(5, 3));
    EXPECT_EQ(Written.pixelColor(4, 2), QColor(10, 200, 30));

    const TKLODataSet Row = ImageRow();
    ASSERT_EQ(Row.RecordCount(), 1);
    EXPECT_EQ(Row.AsString("ResourceID"), Res);
    EXPECT_EQ(Row.AsString("ResImageCaption"), Title);
    EXPECT_EQ(Row.AsString("ResImageFileName"), FileName);
    // A new picture has no voice file yet.
    EXPECT_TRUE(Row.FieldByName("ResImageVoiceFileName").AsString().isEmpty());
}

// Each refused call must leave the file-name output, the folder listing and the one existing row
// unchanged.
TEST_F(StoreImage, AddRefusesWithoutLeavingAnything)
{
    QImage Picture(4, 4, QImage::Format_RGB32);
    Picture.fill(Qt::blue);
    const QImage Empty;
    // An existing row with id Img, so the "same picture id" case reaches the UNIQUE constraint.
    Lib.AddImage(Img, Res, "taken", "old.Bmp");
    const QStringList FilesBefore = PictureFiles();

    const struct {
        const char* What;
        QString ResGuid, ImageGuid;
        const QImage* Picture;
        QString Expected;
    } Cases[] = {
        {"no resource", "", "{I2}", &Picture, PRes("AddResourceImage", "ResGuid 的值不能为空！")},
        {"no picture id", Res, "", &Picture, PRes("AddResourceImage", "ImageGuid 的值不能为空！")},
        {"no bitmap", Res, "{I2}", nullptr, PRes("AddResourceImage", "资源图像无效！")},
        {"empty bitmap", Res, "{I2}", &Empty, PRes("AddResourceImage", "资源图像无效！")},
        // The file was written before the row was refused: it goes again.
        {"same picture id", Res, Img, &Picture,
         PRes("AddResourceImage", "UNIQUE constraint failed: ResImages.ResImageID")},
    };
    for (const auto& C : Cases) {
        // FileName is preset per case so the check below shows a failed call never writes it.
        QString FileName = "unchanged";
        EXPECT_FALSE(Store->AddResourceImage(C.ResGuid, C.ImageGuid, "t", C.Picture, FileName, Error)) << C.What;
        EXPECT_EQ(Error, C.Expected) << C.What;
        EXPECT_EQ(FileName, "unchanged") << C.What;
    }
    // For the duplicate id the bitmap was already written, so this equality shows it was removed
    // again.
    EXPECT_EQ(PictureFiles(), FilesBefore);
    EXPECT_EQ(Lib.Count("select count(*) from ResImages"), 1);
    EXPECT_EQ(ImageRow().AsString("ResImageCaption"), "taken");
}

TEST_F(StoreImage, AddFailsWhenTheFileCannotBeWritten)
{
    QImage Picture(4, 4, QImage::Format_RGB32);
    Picture.fill(Qt::blue);
    // Root ignores permissions, so take the folder away instead.
    ASSERT_TRUE(QDir(GetResourceImagesDir()).removeRecursively());
    QString FileName;
    EXPECT_FALSE(Store->AddResourceImage(Res, Img, "t", &Picture, FileName, Error));
    // The error starts with the operation prefix built with empty detail, then names the full path
    // of the file it tried to write.
    EXPECT_TRUE(Error.startsWith(PRes("AddResourceImage", ""))) << Error.toStdString();
    EXPECT_TRUE(Error.contains(GetResourceImagesDir() + "{")) << "names the file: " << Error.toStdString();
    EXPECT_TRUE(Error.contains(".Bmp")) << Error.toStdString();
    // No row is inserted when the file cannot be written.
    EXPECT_EQ(Lib.Count("select count(*) from ResImages"), 0);
}

TEST_F(StoreImage, TitlesAndPictureLists)
{
    // Two pictures of Res, one with a voice, and one picture of another resource that the list
    // must leave out.
    Lib.AddImage(Img, Res, "猫", "1.Bmp");
    Lib.AddImage("{I2}", Res, "猫2", "2.Bmp", "v.wav");
    Lib.AddImage("{I3}", "{OTHER}", "狗", "3.Bmp");

    ASSERT_TRUE(Store->UpdateImageTitle(Img, "Tom's 100%_猫", Error)) << Error.toStdString();
    EXPECT_EQ(ImageRow().AsString("ResImageCaption"), "Tom's 100%_猫");
    const QString Refused = LRes("UpdateImageTitle", "参数错误！");
    // A whitespace-only id and a whitespace-only title are both refused with the same text, and
    // the caption stays as set above.
    for (const auto& [Guid, Title] : {std::pair<QString, QString>{" ", "t"}, {Img, "\t "}}) {
        EXPECT_FALSE(Store->UpdateImageTitle(Guid, Title, Error));
        EXPECT_EQ(Error, Refused);
    }
    EXPECT_EQ(ImageRow().AsString("ResImageCaption"), "Tom's 100%_猫");

    TKLODataSet Rows;
    ASSERT_TRUE(Store->QueryAllImagesOfAResource(Res, &Rows, Error)) << Error.toStdString();
    EXPECT_TRUE(Error.isEmpty());
    Rows.SetSort("ResImageID DESC"); // "{I2}" sorts above "{1A...}"
    ASSERT_EQ(Rows.RecordCount(), 2);
    Rows.Next();
    EXPECT_EQ(Rows.AsString("ResImageID"), Img);
    EXPECT_EQ(Rows.AsString("ResImageFileName"), "1.Bmp");
    // An empty voice column reads back as a null QString.
    EXPECT_EQ(Rows.AsString("ResImageVoiceFileName"), QString());
    Rows.First();
    EXPECT_EQ(Rows.AsString("ResImageVoiceFileName"), "v.wav");

    // A tab-only resource id counts as empty; a null destination is refused even with a valid id.
    EXPECT_FALSE(Store->QueryAllImagesOfAResource("\t", &Rows, Error));
    EXPECT_EQ(Error, PRes("QueryAllImagesOfAResource", "ResGuid 的值不能为空！"));
    EXPECT_FALSE(Store->QueryAllImagesOfAResource(Res, nullptr, Error));
    EXPECT_EQ(Error, PRes("QueryAllImagesOfAResource", DestEmpty));

    // The file exists so the test can show that deleting the picture row leaves it on disk.
    Lib.WriteResourceImage("1.Bmp");
    ASSERT_TRUE(Store->DeleteImageOfAResource(Img, Error));
    EXPECT_EQ(ImageRow().RecordCount(), 0);
    EXPECT_TRUE(QFile::exists(GetResourceImagesDir() + "1.Bmp")) << "files are the caller's to delete";
    // Only Img's row goes; the second picture of Res and the other resource's picture remain.
    EXPECT_EQ(Lib.Count("select count(*) from ResImages"), 2);
}

TEST_F(StoreImage, VoiceFileOfAPicture)
{
    Lib.AddImage(Img, Res, "猫", "1.Bmp");
    Lib.WriteVoiceFile("it's.wav");
    QString Picture = "x", Voice = "x";

    // Only the picture of the named resource is changed.
    ASSERT_TRUE(Store->UpdateResourceImageAudioFile("{OTHER}", Img, "it's.wav", Error));
    // The call with the wrong resource still returns true but changes nothing: the voice is still
    // empty.
    ASSERT_TRUE(Store->GetImageAndAudioFileName(Img, Picture, Voice, Error));
    EXPECT_EQ(std::pair(Picture, Voice), std::pair(QString("1.Bmp"), QString()));

    ASSERT_TRUE(Store->UpdateResourceImageAudioFile(Res, Img, "it's.wav", Error)) << Error.toStdString();
    ASSERT_TRUE(Store->GetImageAndAudioFileName(Img, Picture, Voice, Error));
    EXPECT_EQ(Voice, "it's.wav");

    ASSERT_TRUE(Store->ClearResourceImageAudioFile(Img, Error));
    ASSERT_TRUE(Store->GetImageAndAudioFileName(Img, Picture, Voice, Error));
    EXPECT_EQ(Voice, QString());
    // Clearing only empties the column; the voice file stays in the voice folder.
    EXPECT_TRUE(QFile::exists(GetVoiceFilesDir() + "it's.wav"));

    EXPECT_FALSE(Store->ClearResourceImageAudioFile(" ", Error));
    EXPECT_EQ(Error, LRes("ClearResourceImageAudioFile", "ImageGuid参数不能为空。"));

    Picture = Voice = "kept";
    // An unknown id fails with a text that has no operation prefix and leaves both outputs as they
    // were.
    EXPECT_FALSE(Store->GetImageAndAudioFileName("{NONE}", Picture, Voice, Error));
    EXPECT_EQ(Error, QStringLiteral("未找到由Guid指定的图像记录。"));
    EXPECT_EQ(std::pair(Picture, Voice), std::pair(QString("kept"), QString("kept")));
}

} // namespace
