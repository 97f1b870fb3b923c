// The picture management window and the picture browser over a small
// throw-away library, with scripted prompts and the cropping window's modal
// run scripted; the search goes to local pages, never the network.
#include "../audio/SoundFixtures.h"
#include "audio/MediaPlayer.h"
#include "controls/KLOImage.h"
#include "controls/KLOListView.h"
#include "data/KLODirs.h"
#include "data/lists/KLOUIControl.h"
#include "management/ImageCut.h"
#include "management/PictureActions.h"
#include "management/PictureCaller.h"
#include "management/PictureImport.h"
#include "management/ResImageManage.h"
#include "management/ResourceImagesViewer.h"
#include "controls/DesignbleShape.h"
#include "support/FakePrompts.h"
#include "support/TempLibrary.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include <memory>

namespace {

// The fixtures folder comes from a build definition; the trailing slash lets file names be
// appended.
const QString kFixtures = QStringLiteral(KLO_PICTURE_FIXTURES_DIR "/");
// Fixed GUIDs with a different leading block for categories, resources and images, so the records
// are easy to tell apart in failures and queries.
const QString kCat = QStringLiteral("{11111111-0000-0000-0000-000000000001}");
const QString kRes = QStringLiteral("{22222222-0000-0000-0000-000000000001}");
const QString kImg1 = QStringLiteral("{33333333-0000-0000-0000-000000000001}");
const QString kImg2 = QStringLiteral("{33333333-0000-0000-0000-000000000002}");
const QString kImg3 = QStringLiteral("{33333333-0000-0000-0000-000000000003}");
constexpr int kPageWait = 20000; // the browser's first start under Xvfb takes a while
// Two distinct colours, so a pixel of a rendered page or capture shows whether the search page or
// the offline page was drawn.
const QColor kPageColour(51, 102, 204);
const QColor kOfflineColour(204, 153, 51);

// A zero margin lets the background fill the view edge to edge, which the capture test relies on
// when it checks the bottom-right pixel. Colour.name() gives "#rrggbb".
QByteArray ColouredPage(const QColor& Colour, const QByteArray& Text = QByteArray())
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"margin:0;background:"
           + Colour.name().toLatin1() + "\">" + Text + "</body></html>";
}

// The ASSERT returns only from this helper; the calling test goes on and fails later on the
// missing file.
void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size()) << Path.toStdString();
}

// 22050 mono samples at 22050 Hz last one second. The sign flips every 50 samples, a period of 100
// samples. Only the name is returned, because image records store voice names relative to the
// voice folder.
QString SoundFile(const QString& Name)
{
    std::vector<int> Samples(22050); // a second of a quiet square wave
    for (size_t I = 0; I < Samples.size(); ++I)
        Samples[I] = (I / 50) % 2 ? 200 << 16 : -(200 << 16);
    // The folder is joined to the name with no separator, so GetVoiceFilesDir must end with one.
    const QString Path = GetVoiceFilesDir() + Name;
    EXPECT_TRUE(SoundFixtures::WriteSound(Path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, Samples));
    return Name;
}

// A library with one resource "猫" in one category, the search pointed at a
// local page and the offline page laid out beside the "executable".
struct TPictureScene
{
    // The temporary library holds the database and the folders that the GetResourceImagesDir and
    // GetVoiceFilesDir paths in these tests point into.
    TTempLibrary Lib;
    // The fake prompts record every message, open request and modal dialog class, and answer from
    // the scripted queues and the OnDialog handler.
    TFakePrompts Prompts;
    QList<QSize> CropSources; // the size of every picture handed to a cropping window

    // The category comes before the resource that refers to it. The search is redirected before
    // any window opens, and a 40 x 30 crop is scripted so every cropping window saves something
    // unless a test says otherwise.
    TPictureScene()
    {
        Lib.AddCategory(kCat, QStringLiteral("动物"));
        Lib.AddResource(kRes, kCat, QStringLiteral("猫"));
        WriteFile(Lib.Dir() + QStringLiteral("search.html"), ColouredPage(kPageColour));
        WriteFile(Lib.Dir() + QStringLiteral("OfflineSearch.html"), ColouredPage(kOfflineColour, "offline"));
        SetImageSearchOverride(QUrl::fromLocalFile(Lib.Dir() + QStringLiteral("search.html")));
        ScriptCrop(QRect(0, 0, 40, 30));
    }
    // Clears the redirection so a later scene or test starts from the default address.
    ~TPictureScene() { SetImageSearchOverride(QUrl()); }

    // Every cropping window crops Frame (in picture coordinates at the
    // scroll origin) and saves; an empty Frame cancels.
    void ScriptCrop(const QRect& Frame)
    {
        // This replaces the whole dialog handler. Frame is captured by value, and any dialog that
        // is not a cropping window is rejected.
        Prompts.OnDialog = [this, Frame](QDialog& D) {
            auto* Cut = dynamic_cast<TImageCutF*>(&D);
            if (!Cut)
                return int(QDialog::Rejected);
            // Recorded before any crop, so tests see the picture as handed to the window, for
            // example after the orientation turn.
            CropSources.append(Cut->Image1->Picture().size());
            if (Frame.isEmpty()) {
                Cut->tbCancelClick();
                return int(QDialog::Rejected);
            }
            // The selection shape is moved to Frame and then cut before saving, in that order:
            // saving with no cut hands out an empty picture (see
            // CancellingOrSavingNoCropStoresNothing).
            Cut->objDesignbleShape->setGeometry(Frame);
            Cut->tbCutClick();
            Cut->tbSaveClick();
            return int(QDialog::Accepted);
        };
    }

    // The picture file is written into the resource images folder before the record naming it is
    // added. An empty Voice gives a record with no voice.
    void AddPicture(const QString& Guid, const QString& Caption, const QString& File, QSize Size,
                    const QString& Voice = QString())
    {
        Lib.WriteResourceImage(File, Size);
        Lib.AddImage(Guid, kRes, Caption, File, Voice);
    }

    // Reads the cover file name stored on the test resource.
    QString Cover() { return Lib.Query(QStringLiteral("select ResourceFirstPicName from Resources where ResourceGUID=?"), {kRes}).AsString(QStringLiteral("ResourceFirstPicName")); }
    int PictureRows() { return Lib.Count(QStringLiteral("select count(*) from ResImages where ResourceID=?"), {kRes}); }
    // Steps Row times through the resource's images in rowid order, which is the order they were
    // added. Nothing checks for stepping past the last row.
    QString StoredFile(int Row)
    {
        TKLODataSet Rows = Lib.Query(QStringLiteral("select ResImageFileName from ResImages where ResourceID=? order by rowid"), {kRes});
        for (int I = 0; I < Row; ++I)
            Rows.Next();
        return Rows.AsString(QStringLiteral("ResImageFileName"));
    }
    // Gives an empty record when no message was shown, so tests can read fields without first
    // checking the count.
    TPromptRecord LastMessage() const { return Prompts.Messages.isEmpty() ? TPromptRecord{} : Prompts.Messages.last(); }
};

// The loads of a browser that have ended, with how they ended.
struct TPageLoads
{
    // Each ended load, in order, with its address and whether it succeeded.
    QList<QPair<QUrl, bool>> Ended; // address, loaded
    int Started = 0;

    explicit TPageLoads(QWebEngineView* View)
    {
        // The view is the connection's context, so the handler goes with the view. Stopped loads
        // are not recorded, because one load was replaced by another and never finished.
        QObject::connect(View->page(), &QWebEnginePage::loadingChanged, View, [this](const QWebEngineLoadingInfo& I) {
            if (I.status() == QWebEngineLoadingInfo::LoadStartedStatus)
                ++Started;
            else if (I.status() != QWebEngineLoadingInfo::LoadStoppedStatus) // stopped: another load took over
                Ended.append({I.url(), I.status() == QWebEngineLoadingInfo::LoadSucceededStatus});
        });
    }
    // The ended load of Url, or null.
    const QPair<QUrl, bool>* Find(const QUrl& Url) const
    {
        // Queries are ignored, so the first ended load of that page matches whatever search word
        // it carried.
        for (const auto& E : Ended)
            if (E.first.adjusted(QUrl::RemoveQuery) == Url.adjusted(QUrl::RemoveQuery))
                return &E;
        return nullptr;
    }
    // Waits until a load of Url has ended; true when it loaded.
    bool Wait(const QUrl& Url, bool* Loaded = nullptr, int Timeout = kPageWait)
    {
        // qWaitFor keeps the event loop running while it polls, so the browser's signals are
        // delivered.
        if (!QTest::qWaitFor([&] { return Find(Url) != nullptr; }, Timeout))
            return false;
        if (Loaded)
            *Loaded = Find(Url)->second;
        return true;
    }
};

// SetResourceInfo is called before the window is shown. The scene argument is otherwise unused.
std::unique_ptr<TResImageManageF> OpenManager(TPictureScene& S, const QString& Name = QStringLiteral("猫"),
                                              const QString& Guid = kRes)
{
    auto Form = std::make_unique<TResImageManageF>();
    Form->SetResourceInfo(Guid, Name);
    Form->show();
    (void)S;
    return Form;
}

// The enter and drop events are sent synchronously, one after the other, at the same point. The
// drag counts as accepted only if both events were, and the action is read from the drop, which
// the target may change.
void Drag(QObject* Target, QMimeData* Data, Qt::DropActions Actions, bool* Accepted, Qt::DropAction* Action)
{
    QDragEnterEvent Enter(QPoint(20, 20), Actions, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Enter);
    QDropEvent Drop(QPointF(20, 20), Actions, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Drop);
    *Accepted = Enter.isAccepted() && Drop.isAccepted();
    *Action = Drop.dropAction();
}

} // namespace

// ---------------------------------------------------------------- management window

TEST(ResImageManageF, OpensWithItsLayoutSearchesForTheNameAndListsThePictures)
{
    TPictureScene S;
    S.AddPicture(kImg1, QStringLiteral("小猫"), QStringLiteral("a.Bmp"), QSize(40, 30));
    S.AddPicture(kImg2, QStringLiteral("大猫"), QStringLiteral("b.Bmp"), QSize(30, 40), QStringLiteral("b.wav"));
    // Opening both searches for the name and lists the pictures; the checks below read the result.
    auto Form = OpenManager(S);
    TResImageManageF& F = *Form;

    EXPECT_EQ(F.windowTitle(), QStringLiteral("资源图片管理"));
    EXPECT_TRUE(F.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(F.palette().color(QPalette::Window), QColor(197, 214, 12));
    EXPECT_EQ(F.edtSearchKey->size(), QSize(225, 36));
    EXPECT_EQ(F.edtSearchKey->placeholderText(), QStringLiteral("输入要检索的图片名称，并按回车键。"));
    EXPECT_EQ(F.edtSearchKey->font().pixelSize(), 21);
    struct TButton { QPushButton* Button; QString Caption; int Left; };
    // Every button is 100 x 32 at y = 4; only the left edges differ.
    const TButton Buttons[] = {{F.btnSearch, QStringLiteral("查找图片(&F)"), 231},
                               {F.btnCapture, QStringLiteral("截取图片(&J)"), 349},
                               {F.btnOpenLocal, QStringLiteral("打开本地(&O)"), 449},
                               {F.btnDeletePicture, QStringLiteral("删除图片(&D)"), 568},
                               {F.btnSetCover, QStringLiteral("设为封面"), 668}};
    for (const TButton& B : Buttons) {
        EXPECT_EQ(B.Button->text(), B.Caption);
        EXPECT_EQ(B.Button->geometry(), QRect(B.Left, 4, 100, 32)) << B.Caption.toStdString();
        EXPECT_EQ(B.Button->iconSize(), QSize(24, 24));
        EXPECT_FALSE(B.Button->autoDefault());
    }
    EXPECT_EQ(F.Splitter1->handleWidth(), 6);
    EXPECT_EQ(F.lstvResImages->width(), 225);
    EXPECT_GT(F.WebBrowser1->width(), 600);

    // The name is searched at once and every picture listed with its voice state.
    EXPECT_EQ(F.edtSearchKey->text(), QStringLiteral("猫"));
    // The name given to SetResourceInfo is searched as soon as the window opens, with no click.
    EXPECT_EQ(F.WebBrowser1->url(), ImageSearchAddress(QStringLiteral("猫")));
    ASSERT_EQ(F.lstvResImages->Count(), 2);
    EXPECT_EQ(F.lstvResImages->Item(0)->Caption(), QStringLiteral("小猫"));
    EXPECT_EQ(F.lstvResImages->Item(0)->SubItemText(1), QStringLiteral("未录音"));
    EXPECT_EQ(F.lstvResImages->Item(1)->SubItemText(1), QStringLiteral("已录音，可播放"));
    // Thumbnails are 160 x 160 whatever the picture's size, here 40 x 30 and 30 x 40.
    EXPECT_EQ(F.lstvResImages->LargeImages()->Size(), QSize(160, 160));
    const QImage Thumb = F.lstvResImages->LargeImages()->Image(0);
    EXPECT_EQ(Thumb.size(), QSize(160, 160));
    // At x = 0 the grey frame; from x = 1 the picture's own colour, as WriteResourceImage fills
    // it.
    EXPECT_EQ(Thumb.pixelColor(0, 80), QColor(127, 127, 127)); // the 1-pixel frame
    EXPECT_EQ(Thumb.pixelColor(1, 80), QColor(200, 40, 40));
    EXPECT_TRUE(S.Prompts.Messages.isEmpty());
}

TEST(ResImageManageF, ABlankResourceOpensEmptyAndCannotStore)
{
    TPictureScene S;
    S.AddPicture(kImg1, QStringLiteral("小猫"), QStringLiteral("a.Bmp"), QSize(40, 30));
    // A blank name with a real GUID, and a blank GUID with a real name: either one leaves the
    // window without a search, without a word in the box and without a list.
    for (const auto& [Guid, Name] : {std::pair{kRes, QStringLiteral("  ")}, std::pair{QStringLiteral(" "), QStringLiteral("猫")}}) {
        auto Form = OpenManager(S, Name, Guid);
        EXPECT_TRUE(Form->WebBrowser1->url().isEmpty());
        EXPECT_TRUE(Form->edtSearchKey->text().isEmpty());
        EXPECT_EQ(Form->lstvResImages->Count(), 0);
    }
    // Storing there fails with the store's word on the missing resource.
    auto Form = OpenManager(S, QStringLiteral(" "));
    const QString Jpeg = kFixtures + QStringLiteral("baseline.jpg");
    S.Prompts.OpenAnswers.push_back({Jpeg});
    Form->btnOpenLocal->click();
    ASSERT_EQ(S.Prompts.Messages.size(), 1);
    EXPECT_TRUE(S.LastMessage().Text.startsWith(QStringLiteral("保存资源的图片时出错:")));
    EXPECT_TRUE(S.LastMessage().Text.contains(QStringLiteral("ResGuid 的值不能为空！")));
    EXPECT_EQ(S.LastMessage().Icon, TMsgIcon::Error);
    EXPECT_EQ(S.LastMessage().Title, QStringLiteral("提示"));
    EXPECT_EQ(Form->lstvResImages->Count(), 0);
    // Only the picture added at the start is stored.
    EXPECT_EQ(S.PictureRows(), 1);
}

TEST(ResImageManageF, SearchesByTheButtonAndWhenEnterIsReleased)
{
    TPictureScene S;
    auto Form = OpenManager(S);
    TResImageManageF& F = *Form;

    // Spaces, & and # must survive into the word, as ImageSearchAddress encodes them.
    F.edtSearchKey->setText(QStringLiteral("小 猫&狗#1"));
    F.btnSearch->click();
    EXPECT_EQ(F.WebBrowser1->url(), ImageSearchAddress(QStringLiteral("小 猫&狗#1")));

    F.edtSearchKey->setText(QStringLiteral("狗"));
    QTest::keyPress(F.edtSearchKey, Qt::Key_Return);
    EXPECT_EQ(F.WebBrowser1->url(), ImageSearchAddress(QStringLiteral("小 猫&狗#1"))); // not on the press
    QTest::keyRelease(F.edtSearchKey, Qt::Key_Return);
    EXPECT_EQ(F.WebBrowser1->url(), ImageSearchAddress(QStringLiteral("狗")));

    // An empty box still searches, with an empty word.
    F.edtSearchKey->clear();
    // The keypad's Enter also searches, and likewise only when the key is released.
    QTest::keyRelease(F.edtSearchKey, Qt::Key_Enter);
    EXPECT_EQ(F.WebBrowser1->url().toString().toStdString(), ImageSearchAddress(QString()).toString().toStdString());
    // The empty word is still sent as an empty "word" item at the end.
    EXPECT_TRUE(F.WebBrowser1->url().toEncoded().endsWith("&word="));
}

TEST(ResImageManageF, ShowsTheOfflinePageWhenTheSearchCannotLoad)
{
    TPictureScene S;
    // A local file that does not exist and a refused connection on the loopback address both count
    // as a search that cannot load.
    for (const QUrl& Nowhere : {QUrl::fromLocalFile(S.Lib.Dir() + QStringLiteral("no such page.html")),
                                QUrl(QStringLiteral("http://127.0.0.1:1/i"))}) {
        SCOPED_TRACE(Nowhere.toString().toStdString());
        SetImageSearchOverride(Nowhere);
        auto Form = OpenManager(S);
        TPageLoads Loads(Form->WebBrowser1);
        bool Loaded = false;
        // The offline page must load in place of the failed search.
        ASSERT_TRUE(Loads.Wait(OfflineSearchPageAddress(), &Loaded));
        EXPECT_TRUE(Loaded);
        EXPECT_EQ(Form->WebBrowser1->url(), OfflineSearchPageAddress());
        // A search that works again leaves it.
        SetImageSearchOverride(QUrl::fromLocalFile(S.Lib.Dir() + QStringLiteral("search.html")));
        Form->btnSearch->click();
        ASSERT_TRUE(Loads.Wait(ImageSearchAddress(QStringLiteral("猫")), &Loaded));
        EXPECT_TRUE(Loaded);
        EXPECT_EQ(Form->WebBrowser1->url(), ImageSearchAddress(QStringLiteral("猫")));
    }
    // Without the offline page there is nothing more to try, and nothing loops.
    QFile::remove(S.Lib.Dir() + QStringLiteral("OfflineSearch.html"));
    // With no offline file, the offline page fails as well.
    SetImageSearchOverride(QUrl::fromLocalFile(S.Lib.Dir() + QStringLiteral("gone.html")));
    auto Form = OpenManager(S);
    TPageLoads Loads(Form->WebBrowser1);
    bool Loaded = true;
    ASSERT_TRUE(Loads.Wait(OfflineSearchPageAddress(), &Loaded));
    EXPECT_FALSE(Loaded);
    // After that, no further load may start within a second, so a failed offline page does not
    // send the browser back round again.
    const int Started = Loads.Started;
    QTest::qWait(1000);
    EXPECT_EQ(Loads.Started, Started);
    // The two ended loads are the failed search and the failed offline page.
    EXPECT_EQ(Loads.Ended.size(), 2);
    EXPECT_TRUE(S.Prompts.Messages.isEmpty());
}

TEST(ResImageManageF, CaptureRendersThePageAndNothingThatCoversIt)
{
    TPictureScene S;
    auto Form = OpenManager(S);
    TResImageManageF& F = *Form;
    // The page must have loaded before a capture can show its colour.
    ASSERT_TRUE(TPageLoads(F.WebBrowser1).Wait(ImageSearchAddress(QStringLiteral("猫"))));
    // A red window part lying over the browser's corner.
    QWidget Cover(&F);
    Cover.setAutoFillBackground(true);
    QPalette Red = Cover.palette();
    Red.setColor(QPalette::Window, Qt::red);
    Cover.setPalette(Red);
    // The browser's origin is mapped into the form's coordinates, because the cover is the form's
    // child.
    Cover.setGeometry(QRect(F.WebBrowser1->mapTo(&F, QPoint(0, 0)), QSize(120, 120)));
    Cover.show();
    Cover.raise();
    QApplication::processEvents();

    QImage Source;
    // The handler keeps the picture handed to the cropping window, so the loop below can look at
    // it.
    S.Prompts.OnDialog = [&](QDialog& D) {
        auto& Cut = dynamic_cast<TImageCutF&>(D);
        Source = Cut.Image1->Picture();
        Cut.tbCutClick(); // the frame as it opens: 500 x 500 from (10, 100)
        Cut.tbSaveClick();
        return int(QDialog::Accepted);
    };
    const QSize Browser = F.WebBrowser1->size();
    // Rendering may take a few frames after the load.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        F.btnCapture->click();
        return !Source.isNull() && Source.pixelColor(60, 60) == kPageColour;
    }, kPageWait));
    // The source is the browser's size less 30 on each side, as CaptureRect gives.
    EXPECT_EQ(Source.size(), QSize(Browser.width() - 30, Browser.height() - 30));
    // The zero-margin page fills even the last pixel of the source.
    EXPECT_EQ(Source.pixelColor(Source.width() - 1, Source.height() - 1), kPageColour);

    // Stored as the crop: the frame's size, the resource's name as title, no voice.
    const int Count = F.lstvResImages->Count();
    ASSERT_GE(Count, 1);
    TKLOListItem* Added = F.lstvResImages->Item(Count - 1);
    EXPECT_EQ(Added->Caption(), QStringLiteral("猫"));
    EXPECT_EQ(Added->SubItemText(1), QStringLiteral("未录音"));
    const TKLOResourceImageInfo* Info = ItemImageInfo(Added);
    ASSERT_NE(Info, nullptr);
    EXPECT_TRUE(Info->ImageAudioFileName.isEmpty());
    const QImage Stored(GetResourceImagesDir() + Info->ImageFileName);
    // The 500 x 500 frame the cropping window opens with, not the 40 x 30 scripted by the scene,
    // because this handler only cuts and saves.
    EXPECT_EQ(Stored.size(), QSize(500, 500));
    EXPECT_EQ(Stored.pixelColor(100, 100), kPageColour);
    // The stored record names the same file as the list item's info.
    EXPECT_EQ(S.Lib.Query(QStringLiteral("select ResImageCaption, ResImageFileName from ResImages where ResImageID=?"),
                          {Info->ImageGuid}).AsString(QStringLiteral("ResImageFileName")),
              Info->ImageFileName);
    const QImage Thumb = F.lstvResImages->LargeImages()->Image(Added->ImageIndex());
    EXPECT_EQ(Thumb.size(), QSize(160, 160));
    EXPECT_EQ(Thumb.pixelColor(2, 80), QColor(127, 127, 127)); // a 3-pixel frame on an added picture
    EXPECT_EQ(Thumb.pixelColor(3, 80), kPageColour);
    EXPECT_TRUE(S.Prompts.Messages.isEmpty());
}

TEST(ResImageManageF, CancellingOrSavingNoCropStoresNothing)
{
    TPictureScene S;
    auto Form = OpenManager(S);
    // An empty frame makes the scripted window cancel.
    S.ScriptCrop(QRect());
    Form->btnCapture->click();
    // Only the one cropping window opened, and cancelling it shows no message.
    EXPECT_EQ(S.Prompts.DialogClasses, QStringList{QStringLiteral("TImageCutF")});
    EXPECT_TRUE(S.Prompts.Messages.isEmpty());

    // Saving before any crop hands out an empty picture, which the store refuses.
    S.Prompts.OnDialog = [](QDialog& D) {
        dynamic_cast<TImageCutF&>(D).tbSaveClick();
        return int(QDialog::Accepted);
    };
    Form->btnCapture->click();
    ASSERT_EQ(S.Prompts.Messages.size(), 1);
    EXPECT_EQ(S.LastMessage().Icon, TMsgIcon::Error);
    EXPECT_TRUE(S.LastMessage().Text.startsWith(QStringLiteral("保存资源的图片时出错:")));
    EXPECT_TRUE(S.LastMessage().Text.contains(QStringLiteral("资源图像无效！")));
    EXPECT_EQ(Form->lstvResImages->Count(), 0);
    EXPECT_EQ(S.PictureRows(), 0);
    EXPECT_EQ(QDir(GetResourceImagesDir()).entryList(QDir::Files).size(), 1); // the default picture alone
}

TEST(ResImageManageF, OpensLocalFilesFromTheDesktopThroughTheCroppingWindow)
{
    TPictureScene S;
    auto Form = OpenManager(S);
    S.Prompts.OpenAnswers.push_back({kFixtures + QStringLiteral("orientation-6.jpg")});
    // An empty answer stands for a cancelled open dialog.
    S.Prompts.OpenAnswers.push_back({}); // cancelled
    Form->btnOpenLocal->click();
    Form->btnOpenLocal->click();

    // Both requests, the cancelled one included, use the same title, desktop folder and filter.
    ASSERT_EQ(S.Prompts.OpenRequests.size(), 2);
    for (const auto& Request : S.Prompts.OpenRequests) {
        EXPECT_EQ(Request.Title, QStringLiteral("打开一个本地图片"));
        EXPECT_EQ(Request.Folder, GetSpecialFolderDir(CSIDL_DESKTOP));
        EXPECT_EQ(Request.Filter, QtFileFilter(kOpenPictureFilter));
    }
    // Only one cropping window opened: the cancelled pick opens none. 64 x 48 shows the phone
    // photo was turned upright before cropping.
    EXPECT_EQ(S.CropSources, QList<QSize>{QSize(64, 48)}); // a phone photo, upright
    ASSERT_EQ(Form->lstvResImages->Count(), 1);
    const QImage Stored(GetResourceImagesDir() + S.StoredFile(0));
    // The scene's 40 x 30 crop from the origin falls inside the red top-left quarter.
    EXPECT_EQ(Stored.size(), QSize(40, 30));
    EXPECT_GT(Stored.pixelColor(4, 4).red(), 200); // the red quarter is on top, left
    EXPECT_LT(Stored.pixelColor(4, 4).blue(), 60);
    EXPECT_TRUE(S.Prompts.Messages.isEmpty());
}

TEST(ResImageManageF, RefusedFilesReachTheErrorReportAndNothingIsStored)
{
    TPictureScene S;
    QTemporaryDir Dir;
    const QString Text = Dir.filePath(QStringLiteral("words.BMP"));
    WriteFile(Text, "nothing but words\n");
    auto Form = OpenManager(S);
    // A truncated JPEG, a file that is not a JPEG, an oversized header and text behind a .BMP
    // name.
    const QStringList Refused = {kFixtures + QStringLiteral("truncated.jpg"), kFixtures + QStringLiteral("not-a-jpeg.jpg"),
                                 kFixtures + QStringLiteral("huge-header-20000x100.jpg"), Text};
    for (const QString& File : Refused) {
        SCOPED_TRACE(File.toStdString());
        // Cleared each round, so each refusal must give exactly one message.
        S.Prompts.Messages.clear();
        S.Prompts.OpenAnswers.push_back({File});
        Form->btnOpenLocal->click();
        ASSERT_EQ(S.Prompts.Messages.size(), 1);
        // The application's title and an error icon, with the refused file's name in the text.
        EXPECT_EQ(S.LastMessage().Title, QStringLiteral("小石子启蒙学习软件"));
        EXPECT_EQ(S.LastMessage().Icon, TMsgIcon::Error);
        EXPECT_TRUE(S.LastMessage().Text.contains(QFileInfo(File).fileName())) << S.LastMessage().Text.toStdString();
    }
    // No refused file reaches a cropping window.
    EXPECT_TRUE(S.Prompts.DialogClasses.isEmpty());
    EXPECT_EQ(Form->lstvResImages->Count(), 0);
    EXPECT_EQ(S.PictureRows(), 0);
}

TEST(ResImageManageF, DeleteAsksThenRemovesTheRecordAndThenItsFiles)
{
    TPictureScene S;
    S.AddPicture(kImg1, QStringLiteral("一"), QStringLiteral("a.Bmp"), QSize(8, 8), S.Lib.WriteVoiceFile(QStringLiteral("a.wav")));
    S.AddPicture(kImg2, QStringLiteral("二"), QStringLiteral("b.Bmp"), QSize(8, 8));
    // This third record names the default picture, which the delete below must leave on disk.
    S.Lib.AddImage(kImg3, kRes, QStringLiteral("默认"), GetDefaultResImageFileName());
    auto Form = OpenManager(S);
    TKLOListView* List = Form->lstvResImages;
    const auto Exists = [](const QString& Path) { return QFileInfo::exists(Path); };
    const QString A = GetResourceImagesDir() + QStringLiteral("a.Bmp");
    const QString AVoice = GetVoiceFilesDir() + QStringLiteral("a.wav");

    // Nothing selected: said so, nothing asked.
    Form->btnDeletePicture->click();
    ASSERT_EQ(S.Prompts.Messages.size(), 1);
    EXPECT_EQ(S.LastMessage().Text, QStringLiteral("请先在左边的图像列表中选择一个图像，再重试。"));
    EXPECT_EQ(S.LastMessage().Icon, TMsgIcon::Information);

    // "No" keeps everything.
    List->Item(0)->SetSelected(true);
    S.Prompts.Answers.push_back(TMsgAnswer::No);
    Form->btnDeletePicture->click();
    EXPECT_EQ(S.LastMessage().Text, QStringLiteral("您真的要删除选定的图片吗？"));
    EXPECT_EQ(S.LastMessage().Icon, TMsgIcon::Question);
    EXPECT_EQ(S.LastMessage().Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(List->Count(), 3);

    // The store refuses: the entry and both files stay.
    S.Lib.Exec(QStringLiteral("create trigger KeepPictures before delete on ResImages "
                              "begin select raise(abort, '图片被锁定'); end"));
    S.Prompts.Messages.clear();
    Form->btnDeletePicture->click();
    // The confirming question and the warning make the two messages.
    ASSERT_EQ(S.Prompts.Messages.size(), 2);
    EXPECT_TRUE(S.LastMessage().Text.startsWith(QStringLiteral("删除图片时失败：")));
    EXPECT_TRUE(S.LastMessage().Text.contains(QStringLiteral("图片被锁定")));
    EXPECT_EQ(S.LastMessage().Icon, TMsgIcon::Warning);
    EXPECT_EQ(List->Count(), 3);
    EXPECT_TRUE(Exists(A));
    EXPECT_TRUE(Exists(AVoice));

    // Deleted: record, entry, picture and voice.
    S.Lib.Exec(QStringLiteral("drop trigger KeepPictures"));
    // With the trigger gone the same selection is deleted: the record first, then the picture and
    // its voice.
    Form->btnDeletePicture->click();
    EXPECT_EQ(List->Count(), 2);
    EXPECT_EQ(List->Item(0)->Caption(), QStringLiteral("二"));
    EXPECT_EQ(S.Lib.Count(QStringLiteral("select count(*) from ResImages where ResImageID=?"), {kImg1}), 0);
    EXPECT_FALSE(Exists(A));
    EXPECT_FALSE(Exists(AVoice));
    EXPECT_TRUE(Exists(GetResourceImagesDir() + QStringLiteral("b.Bmp")));

    // A record naming the default picture goes; the default picture stays.
    List->Item(1)->SetSelected(true);
    Form->btnDeletePicture->click();
    EXPECT_EQ(List->Count(), 1);
    // Only the record for 二 is left.
    EXPECT_EQ(S.PictureRows(), 1);
    EXPECT_TRUE(Exists(GetResourceImagesDir() + GetDefaultResImageFileName()));
}

TEST(ResImageManageF, SetsTheCoverAndSaysHowItWent)
{
    TPictureScene S;
    S.AddPicture(kImg1, QStringLiteral("一"), QStringLiteral("a.Bmp"), QSize(8, 8));
    S.AddPicture(kImg2, QStringLiteral("二"), QStringLiteral("b.Bmp"), QSize(8, 8));
    auto Form = OpenManager(S);

    // Unlike delete, set-cover gives no message when nothing is selected.
    Form->btnSetCover->click(); // nothing selected: nothing happens
    EXPECT_TRUE(S.Prompts.Messages.isEmpty());

    Form->lstvResImages->Item(1)->SetSelected(true);
    Form->btnSetCover->click();
    EXPECT_EQ(S.Cover(), QStringLiteral("b.Bmp"));
    ASSERT_EQ(S.Prompts.Messages.size(), 1);
    EXPECT_EQ(S.LastMessage().Text, QStringLiteral("选择的图片设置为封面成功！"));
    EXPECT_EQ(S.LastMessage().Icon, TMsgIcon::Information);

    // The trigger refuses every update of a resource, so the cover cannot change.
    S.Lib.Exec(QStringLiteral("create trigger KeepCover before update on Resources "
                              "begin select raise(abort, '封面被锁定'); end"));
    Form->lstvResImages->Item(0)->SetSelected(true);
    Form->btnSetCover->click();
    // The earlier cover stays.
    EXPECT_EQ(S.Cover(), QStringLiteral("b.Bmp"));
    ASSERT_EQ(S.Prompts.Messages.size(), 2);
    // The store's error text is put between square brackets, followed by an exclamation mark.
    EXPECT_TRUE(S.LastMessage().Text.startsWith(QStringLiteral("设置封面失败：[")));
    EXPECT_TRUE(S.LastMessage().Text.endsWith(QStringLiteral("]！")));
    EXPECT_TRUE(S.LastMessage().Text.contains(QStringLiteral("封面被锁定")));
    EXPECT_EQ(S.LastMessage().Icon, TMsgIcon::Warning);
}

TEST(ResImageManageF, TitlesEditedInPlaceAreStoredAsTyped)
{
    TPictureScene S;
    S.AddPicture(kImg1, QStringLiteral("一"), QStringLiteral("a.Bmp"), QSize(8, 8));
    auto Form = OpenManager(S);
    // Lets the list lay out its items before the editor opens on one.
    QApplication::processEvents();
    TKLOListItem* Item = Form->lstvResImages->Item(0);
    Form->lstvResImages->EditCaption(Item);
    auto* Editor = Form->lstvResImages->IconView()->findChild<QLineEdit*>();
    ASSERT_NE(Editor, nullptr);
    // The leading and trailing spaces must reach the store untrimmed.
    Editor->setText(QStringLiteral(" 黑猫 "));
    QTest::keyClick(Editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Item->Caption(), QStringLiteral(" 黑猫 "));
    EXPECT_EQ(S.Lib.Query(QStringLiteral("select ResImageCaption from ResImages where ResImageID=?"), {kImg1})
                  .AsString(QStringLiteral("ResImageCaption")),
              QStringLiteral(" 黑猫 "));
    EXPECT_TRUE(S.Prompts.Messages.isEmpty());
}

TEST(ResImageManageF, ClosingGivesACoverlessResourceItsFirstPicture)
{
    // An empty Cover leaves the resource on the default picture. "first added" is a marker,
    // resolved after the adds to the file name of the first stored picture.
    struct TCase { const char* Name; QString Cover; int Added; QString Expected; };
    const TCase Cases[] = {
        {"default picture, two added", QString(), 2, QStringLiteral("first added")},
        {"default picture, none added", QString(), 0, GetDefaultResImageFileName()},
        {"missing cover file, one added", QStringLiteral("gone.Bmp"), 1, QStringLiteral("first added")},
        {"usable cover, one added", QStringLiteral("c.Bmp"), 1, QStringLiteral("c.Bmp")},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TPictureScene S;
        if (!C.Cover.isEmpty()) {
            S.Lib.Exec(QStringLiteral("update Resources set ResourceFirstPicName=?"), {C.Cover});
            // Only c.Bmp gets a file; gone.Bmp is named but missing on disk.
            if (C.Cover == QStringLiteral("c.Bmp"))
                S.Lib.WriteResourceImage(C.Cover);
        }
        auto Form = OpenManager(S);
        for (int I = 0; I < C.Added; ++I) {
            S.Prompts.OpenAnswers.push_back({kFixtures + QStringLiteral("baseline.jpg")});
            Form->btnOpenLocal->click();
        }
        ASSERT_EQ(Form->lstvResImages->Count(), C.Added);
        // The cover is only settled when the window closes.
        Form->close();
        // For example, in the third case the missing gone.Bmp is replaced by the one added
        // picture's stored name.
        const QString Expected = C.Expected == QStringLiteral("first added") ? S.StoredFile(0) : C.Expected;
        EXPECT_EQ(S.Cover(), Expected);
        EXPECT_TRUE(S.Prompts.Messages.isEmpty());
    }
}

TEST(ResImageManageF, DroppedFilesAndPicturesGoThroughTheCroppingWindow)
{
    TPictureScene S;
    auto Form = OpenManager(S);
    // The page must have loaded so the browser's page widget exists to receive the drop.
    ASSERT_TRUE(TPageLoads(Form->WebBrowser1).Wait(ImageSearchAddress(QStringLiteral("猫"))));
    QTemporaryDir Dir;
    const QString Png = Dir.filePath(QStringLiteral("shot.png"));
    QImage Green(50, 40, QImage::Format_RGB32);
    Green.fill(Qt::green);
    ASSERT_TRUE(Green.save(Png, "PNG"));
    const QString Damaged = kFixtures + QStringLiteral("truncated.jpg");

    // On the window, on the browser's page (which would open the file itself) and on the search box.
    QObject* Page = Form->WebBrowser1->focusProxy() ? static_cast<QObject*>(Form->WebBrowser1->focusProxy())
                                                    : Form->WebBrowser1;
    int Expected = 0;
    // Each target gets the same two files, so each drop should add two crops.
    for (QObject* Target : {static_cast<QObject*>(Form.get()), Page, static_cast<QObject*>(Form->edtSearchKey)}) {
        QMimeData Files;
        Files.setUrls({QUrl::fromLocalFile(kFixtures + QStringLiteral("orientation-6.jpg")), QUrl::fromLocalFile(Png)});
        bool Accepted = false;
        Qt::DropAction Action = Qt::IgnoreAction;
        Drag(Target, &Files, Qt::CopyAction | Qt::MoveAction, &Accepted, &Action);
        EXPECT_TRUE(Accepted);
        EXPECT_EQ(Action, Qt::CopyAction); // never a move: the file manager keeps the file
        Expected += 2;
        // The drops may be handled after the events return, so the count is awaited.
        EXPECT_TRUE(QTest::qWaitFor([&] { return S.CropSources.size() == Expected; }, 5000));
    }
    // The first drop's sources, in order: the JPEG turned upright, then the PNG.
    EXPECT_EQ(S.CropSources.mid(0, 2), (QList<QSize>{QSize(64, 48), QSize(50, 40)}));
    // Three targets with two files each give six items and six records.
    EXPECT_EQ(Form->lstvResImages->Count(), 6);
    EXPECT_EQ(S.PictureRows(), 6);
    // The dropped files must not open in the browser; it stays on the search.
    EXPECT_EQ(Form->WebBrowser1->url(), ImageSearchAddress(QStringLiteral("猫")));

    // A picture carried as such (from a web page, say).
    QMimeData Carried;
    Carried.setImageData(Green);
    bool Accepted = false;
    Qt::DropAction Action = Qt::IgnoreAction;
    Drag(Form.get(), &Carried, Qt::CopyAction, &Accepted, &Action);
    // The carried picture alone goes to one cropping window, at its own 50 x 40.
    EXPECT_TRUE(QTest::qWaitFor([&] { return S.CropSources.size() == 7; }, 5000));
    EXPECT_EQ(S.CropSources.last(), QSize(50, 40));

    // A damaged file is refused with its name; plain text is not taken at all.
    QMimeData Bad;
    Bad.setUrls({QUrl::fromLocalFile(Damaged)});
    Drag(Form.get(), &Bad, Qt::CopyAction, &Accepted, &Action);
    // The damaged file's refusal may also come after the drop returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !S.Prompts.Messages.isEmpty(); }, 5000));
    EXPECT_EQ(S.LastMessage().Icon, TMsgIcon::Error);
    EXPECT_TRUE(S.LastMessage().Text.contains(QStringLiteral("truncated.jpg")));
    QMimeData Words;
    Words.setText(QStringLiteral("猫"));
    Drag(Form.get(), &Words, Qt::CopyAction, &Accepted, &Action);
    EXPECT_FALSE(Accepted);
    QApplication::processEvents();
    // Neither the damaged file nor the text added a crop or a record.
    EXPECT_EQ(S.CropSources.size(), 7);
    EXPECT_EQ(S.PictureRows(), 7);
}

TEST(ResImageManageF, CtrlVPastesAPictureOrCopiedFiles)
{
    TPictureScene S;
    auto Form = OpenManager(S);
    Form->activateWindow();
    // Key events go to the focused widget only in the active window, so activation is awaited
    // before focusing the list.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Form->lstvResImages->setFocus();

    QImage Blue(70, 20, QImage::Format_RGB32);
    Blue.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(Blue);
    QTest::keyClick(Form->lstvResImages, Qt::Key_V, Qt::ControlModifier);
    // The clipboard's picture went straight to a cropping window.
    EXPECT_EQ(S.CropSources, QList<QSize>{QSize(70, 20)});

    auto* Files = new QMimeData;
    Files->setUrls({QUrl::fromLocalFile(kFixtures + QStringLiteral("baseline.jpg"))});
    QGuiApplication::clipboard()->setMimeData(Files); // the clipboard takes it
    QTest::keyClick(Form->lstvResImages, Qt::Key_V, Qt::ControlModifier);
    // The copied file gave the second cropping window and the second item.
    EXPECT_EQ(S.CropSources.size(), 2);
    EXPECT_EQ(Form->lstvResImages->Count(), 2);

    // In the search box Ctrl+V pastes text, as it always does.
    QGuiApplication::clipboard()->setText(QStringLiteral("小狗"));
    Form->edtSearchKey->clear();
    Form->edtSearchKey->setFocus();
    QTest::keyClick(Form->edtSearchKey, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Form->edtSearchKey->text(), QStringLiteral("小狗"));
    // No further cropping window opened for text pasted in the search box.
    EXPECT_EQ(S.CropSources.size(), 2);
    // Cleared so no later test pastes this text.
    QGuiApplication::clipboard()->clear();
}

TEST(PictureCaller, RunsEachWindowModallyForItsResource)
{
    TPictureScene S;
    S.AddPicture(kImg1, QStringLiteral("一"), QStringLiteral("a.Bmp"), QSize(8, 8));
    QString Search;
    QString Title;
    // One handler serves both windows; the manager is told apart by its type, and the viewer by
    // elimination.
    S.Prompts.OnDialog = [&](QDialog& D) {
        if (auto* Manage = dynamic_cast<TResImageManageF*>(&D)) {
            Search = Manage->edtSearchKey->text();
            Manage->show();
            // Showing and closing the manager runs its closing step, so the one picture becomes
            // the cover.
            Manage->close(); // a picture and no usable cover: it becomes the cover
        } else {
            Title = D.windowTitle();
        }
        // Both windows are rejected; only what they showed and what the close stored are checked.
        return int(QDialog::Rejected);
    };
    CallResImageManage(kRes, QStringLiteral("猫"));
    CallResourceImagesViewer(kRes, QStringLiteral("猫"));
    // The windows ran in call order, each as a modal dialog.
    EXPECT_EQ(S.Prompts.DialogClasses,
              (QStringList{QStringLiteral("TResImageManageF"), QStringLiteral("TKLOResourceImagesViewerF")}));
    EXPECT_EQ(Search, QStringLiteral("猫"));
    EXPECT_EQ(Title, QStringLiteral("浏览资源 [猫] 的图片"));
    EXPECT_EQ(S.Cover(), QStringLiteral("a.Bmp"));
}

// ---------------------------------------------------------------- picture browser

namespace {

// The browser's voices go to SDL's disk driver.
struct TViewerScene : TPictureScene
{
    // The disk driver's output file goes into this folder, removed with the scene.
    QTemporaryDir AudioDir;
    explicit TViewerScene(const char* Driver = "disk")
    {
        // The environment is set in the constructor, before any viewer or player is made.
        qputenv("SDL_AUDIODRIVER", Driver);
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(AudioDir.filePath(QStringLiteral("out.raw"))));
    }
    // Unset so later tests get the normal sound output.
    ~TViewerScene()
    {
        qunsetenv("SDL_AUDIODRIVER");
        qunsetenv("SDL_DISKAUDIOFILE");
    }
    std::unique_ptr<TKLOResourceImagesViewerF> Open()
    {
        auto Form = std::make_unique<TKLOResourceImagesViewerF>();
        Form->SetResourceInfo(kRes, QStringLiteral("猫"));
        Form->show();
        // Lets the first item's selection be handled before the window is returned.
        QApplication::processEvents();
        return Form;
    }
};

// Clicks the centre of the row's rectangle in the viewport, as a user would, so the selection
// handlers run.
void ClickItem(TKLOResourceImagesViewerF& F, int Row)
{
    QListView* View = F.lstvResImages->IconView();
    const QRect Rect = View->visualRect(F.lstvResImages->Model()->index(Row, 0));
    QTest::mouseClick(View->viewport(), Qt::LeftButton, Qt::NoModifier, Rect.center());
}

} // namespace

TEST(KLOResourceImagesViewerF, OpensOnTheFirstPictureWithItsVoice)
{
    TViewerScene S;
    S.AddPicture(kImg1, QStringLiteral("一"), QStringLiteral("a.Bmp"), QSize(40, 30), SoundFile(QStringLiteral("a.wav")));
    S.AddPicture(kImg2, QStringLiteral("二"), QStringLiteral("b.Bmp"), QSize(30, 50));
    auto Form = S.Open();
    TKLOResourceImagesViewerF& F = *Form;

    EXPECT_EQ(F.windowTitle(), QStringLiteral("浏览资源 [猫] 的图片"));
    // The window size follows ViewerWindowSize of the primary screen.
    EXPECT_EQ(F.size(), ViewerWindowSize(QGuiApplication::primaryScreen()->geometry().size()));
    EXPECT_EQ(F.font().pixelSize(), 13);
    struct TButton { QToolButton* Button; QString Caption; };
    for (const TButton& B : {TButton{F.tbRename, QStringLiteral("图片重命名(&E)")}, TButton{F.tbDelete, QStringLiteral("删除图片(&D)")},
                             TButton{F.tbSetCover, QStringLiteral("设为封面(&D)")}, TButton{F.tbExit, QStringLiteral("退出(&E)")}}) {
        EXPECT_EQ(B.Button->text(), B.Caption);
        EXPECT_EQ(B.Button->width(), 115);
        EXPECT_EQ(B.Button->iconSize(), QSize(24, 24));
    }
    EXPECT_EQ(F.lstvResImages->width(), 159);
    EXPECT_TRUE(F.lstvResImages->font().bold());
    EXPECT_EQ(F.lstvResImages->LargeImages()->Image(0).size(), QSize(96, 96));

    // The first picture at its own size, centred, and its voice sounding.
    ASSERT_NE(F.lstvResImages->Selected(), nullptr);
    EXPECT_EQ(F.lstvResImages->Selected()->Index(), 0);
    EXPECT_EQ(F.Image1->Picture().size(), QSize(40, 30));
    // Centred inside Image1: for example, a 400-pixel-wide image area puts the left edge at (400 -
    // 40) / 2 = 180.
    EXPECT_EQ(F.Image1->PictureOrigin(), QPoint((F.Image1->width() - 40) / 2, (F.Image1->height() - 30) / 2));
    // The player holds the full path: the voice folder plus the stored name.
    EXPECT_EQ(F.MediaPlayer1->FileName(), GetVoiceFilesDir() + QStringLiteral("a.wav"));
    EXPECT_EQ(F.MediaPlayer1->Mode(), TMPModes::mpPlaying);
    EXPECT_TRUE(F.tbDelete->isEnabled());

    // A picture without a voice is shown while the earlier voice goes on.
    ClickItem(F, 1);
    EXPECT_EQ(F.Image1->Picture().size(), QSize(30, 50));
    EXPECT_EQ(F.MediaPlayer1->FileName(), GetVoiceFilesDir() + QStringLiteral("a.wav"));
    EXPECT_EQ(F.MediaPlayer1->Mode(), TMPModes::mpPlaying);

    // The keyboard moves on as a click does.
    F.lstvResImages->IconView()->setFocus();
    // Left from item 1 goes back to item 0.
    QTest::keyClick(F.lstvResImages->IconView(), Qt::Key_Left);
    EXPECT_EQ(F.Image1->Picture().size(), QSize(40, 30));
    EXPECT_TRUE(S.Prompts.Messages.isEmpty());

    // A click on empty space leaves nothing selected: the buttons follow.
    F.lstvResImages->ClearSelection();
    QTest::mouseClick(F.lstvResImages->IconView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, F.lstvResImages->IconView()->viewport()->height() - 5));
    EXPECT_FALSE(F.tbRename->isEnabled());
    EXPECT_FALSE(F.tbDelete->isEnabled());
    EXPECT_FALSE(F.tbSetCover->isEnabled());
    EXPECT_TRUE(F.tbExit->isEnabled());
}

TEST(KLOResourceImagesViewerF, AnUnreadablePictureIsReportedAndItsVoiceNotPlayed)
{
    TViewerScene S;
    S.AddPicture(kImg1, QStringLiteral("一"), QStringLiteral("a.Bmp"), QSize(40, 30));
    S.Lib.AddImage(kImg2, kRes, QStringLiteral("坏"), QStringLiteral("bad.Bmp"), SoundFile(QStringLiteral("b.wav")));
    // Two hundred arbitrary bytes under a bitmap name.
    WriteFile(GetResourceImagesDir() + QStringLiteral("bad.Bmp"), QByteArray(200, 'z'));
    auto Form = S.Open();
    ClickItem(*Form, 1);
    ASSERT_EQ(S.Prompts.Messages.size(), 1);
    EXPECT_EQ(S.LastMessage().Title, QStringLiteral("小石子启蒙学习软件"));
    EXPECT_EQ(S.LastMessage().Icon, TMsgIcon::Error);
    EXPECT_TRUE(S.LastMessage().Text.contains(QStringLiteral("bad.Bmp")));
    EXPECT_TRUE(Form->Image1->Picture().isNull());
    // A voice recorded for a picture that cannot be shown is not started.
    EXPECT_NE(Form->MediaPlayer1->Mode(), TMPModes::mpPlaying);
    // The error leaves the window open.
    EXPECT_TRUE(Form->isVisible());
}

TEST(KLOResourceImagesViewerF, NoSoundOutputIsSaidOncePerWindow)
{
    // A driver name that does not exist, so no sound output can be opened.
    TViewerScene S("no-such-driver");
    S.AddPicture(kImg1, QStringLiteral("一"), QStringLiteral("a.Bmp"), QSize(40, 30), SoundFile(QStringLiteral("a.wav")));
    S.AddPicture(kImg2, QStringLiteral("二"), QStringLiteral("b.Bmp"), QSize(30, 40), SoundFile(QStringLiteral("b.wav")));
    WriteFile(GetVoiceFilesDir() + QStringLiteral("broken.wav"), "RIFF and nothing else");
    S.Lib.AddImage(kImg3, kRes, QStringLiteral("三"), QStringLiteral("a.Bmp"), QStringLiteral("broken.wav"));
    auto Form = S.Open();
    ClickItem(*Form, 1);
    ClickItem(*Form, 0);
    // Opening on item 0 and clicking items 1 and 0 gives one message, even though every picture
    // here has a voice.
    ASSERT_EQ(S.Prompts.Messages.size(), 1);
    EXPECT_EQ(S.LastMessage().Icon, TMsgIcon::Error);
    EXPECT_EQ(Form->Image1->Picture().size(), QSize(40, 30)); // the picture stays shown

    // A voice file that cannot be played is still said, every time.
    auto Again = S.Open();
    ClickItem(*Again, 2);
    ClickItem(*Again, 2);
    // The earlier window's one message, this window's own no-output message, and the broken file
    // twice.
    EXPECT_EQ(S.Prompts.Messages.size(), 2 + 2) << S.Prompts.Texts().join(QLatin1Char('|')).toStdString();
}

TEST(KLOResourceImagesViewerF, DeleteClosesThePlayerBeforeTheFilesGo)
{
    TViewerScene S;
    S.AddPicture(kImg1, QStringLiteral("一"), QStringLiteral("a.Bmp"), QSize(40, 30), SoundFile(QStringLiteral("a.wav")));
    S.AddPicture(kImg2, QStringLiteral("二"), QStringLiteral("b.Bmp"), QSize(30, 40));
    auto Form = S.Open();
    TKLOResourceImagesViewerF& F = *Form;
    ASSERT_EQ(F.MediaPlayer1->Mode(), TMPModes::mpPlaying);

    // Refused by the store: the voice plays on, nothing is removed.
    S.Lib.Exec(QStringLiteral("create trigger KeepPictures before delete on ResImages "
                              "begin select raise(abort, '图片被锁定'); end"));
    // With the store refusing, the voice keeps playing and nothing is removed.
    F.tbDelete->click();
    EXPECT_TRUE(S.LastMessage().Text.startsWith(QStringLiteral("删除图片时失败：")));
    EXPECT_EQ(F.MediaPlayer1->Mode(), TMPModes::mpPlaying);
    EXPECT_EQ(F.lstvResImages->Count(), 2);
    EXPECT_TRUE(QFileInfo::exists(GetVoiceFilesDir() + QStringLiteral("a.wav")));

    S.Lib.Exec(QStringLiteral("drop trigger KeepPictures"));
    F.tbDelete->click();
    // The player is closed before the picture's files are removed.
    EXPECT_EQ(F.MediaPlayer1->Mode(), TMPModes::mpNotReady);
    EXPECT_EQ(F.lstvResImages->Count(), 1);
    EXPECT_FALSE(QFileInfo::exists(GetVoiceFilesDir() + QStringLiteral("a.wav")));
    EXPECT_FALSE(QFileInfo::exists(GetResourceImagesDir() + QStringLiteral("a.Bmp")));
    EXPECT_EQ(S.PictureRows(), 1);
    // The deleted picture is no longer on show.
    EXPECT_TRUE(F.Image1->Picture().isNull()); // the deleted picture is not left on show
    // Nothing is selected after the delete, so Delete is disabled.
    EXPECT_FALSE(F.tbDelete->isEnabled());
}

// With no items the buttons stay enabled. Delete says to select first, while set-cover and rename
// stay silent.
TEST(KLOResourceImagesViewerF, AnEmptyResourceKeepsItsButtonsAndSaysNothingIsSelected)
{
    TViewerScene S;
    auto Form = S.Open();
    EXPECT_EQ(Form->lstvResImages->Count(), 0);
    EXPECT_TRUE(Form->tbRename->isEnabled());
    EXPECT_TRUE(Form->tbDelete->isEnabled());
    EXPECT_TRUE(Form->tbSetCover->isEnabled());
    Form->tbDelete->click();
    ASSERT_EQ(S.Prompts.Messages.size(), 1);
    EXPECT_EQ(S.LastMessage().Text, QStringLiteral("请先在左边的图像列表中选择一个图像，再重试。"));
    Form->tbSetCover->click();
    Form->tbRename->click();
    EXPECT_EQ(S.Prompts.Messages.size(), 1);
    Form->tbExit->click();
    // Exit hides the window.
    EXPECT_FALSE(Form->isVisible());
}

TEST(KLOResourceImagesViewerF, RenamesInPlaceAndSetsTheCover)
{
    TViewerScene S;
    S.AddPicture(kImg1, QStringLiteral("一"), QStringLiteral("a.Bmp"), QSize(40, 30));
    S.AddPicture(kImg2, QStringLiteral("二"), QStringLiteral("b.Bmp"), QSize(30, 40));
    auto Form = S.Open();
    ClickItem(*Form, 1);
    Form->tbRename->click();
    auto* Editor = Form->lstvResImages->IconView()->findChild<QLineEdit*>();
    ASSERT_NE(Editor, nullptr);
    // A blank title is typed.
    Editor->setText(QString());
    QTest::keyClick(Editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Form->lstvResImages->Item(1)->Caption(), QString()); // shown as typed, even blank
    EXPECT_EQ(S.Lib.Query(QStringLiteral("select ResImageCaption from ResImages where ResImageID=?"), {kImg2})
                  .AsString(QStringLiteral("ResImageCaption")),
              QStringLiteral("二")); // the store refuses a blank title, silently
    EXPECT_TRUE(S.Prompts.Messages.isEmpty());

    // Item 1, selected by the earlier click, becomes the cover.
    Form->tbSetCover->click();
    EXPECT_EQ(S.Cover(), QStringLiteral("b.Bmp"));
    EXPECT_EQ(S.LastMessage().Text, QStringLiteral("选择的图片设置为封面成功！"));
}


TEST(ResImageManageF, ResultsMeantForANewWindowOpenInTheSameView)
{
    TPictureScene S;
    const QUrl Second = QUrl::fromLocalFile(S.Lib.Dir() + QStringLiteral("second.html"));
    WriteFile(Second.toLocalFile(), ColouredPage(Qt::green));
    WriteFile(S.Lib.Dir() + QStringLiteral("search.html"),
              "<!DOCTYPE html><html><body style=\"margin:0\"><a target=\"_blank\" href=\"second.html\" "
              "style=\"display:block;width:400px;height:300px;background:#3366cc\">big picture</a></body></html>");
    auto Form = OpenManager(S);
    TPageLoads Loads(Form->WebBrowser1);
    ASSERT_TRUE(Loads.Wait(ImageSearchAddress(QStringLiteral("猫"))));
    // The page widget receives the mouse clicks.
    QWidget* Page = Form->WebBrowser1->focusProxy();
    ASSERT_NE(Page, nullptr);
    // Clicked until the page has taken the click (it may still be settling).
    bool Loaded = false;
    // Each try clicks and then waits up to 5 seconds for the second page, within the longer
    // overall wait.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QTest::mouseClick(Page, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        return Loads.Wait(Second, &Loaded, 5000);
    }, kPageWait));
    EXPECT_TRUE(Loaded);
    // The new-window target opened in this same view.
    EXPECT_EQ(Form->WebBrowser1->url(), Second);

    // A page's script opening a window does the same.
    const QUrl Third = QUrl::fromLocalFile(S.Lib.Dir() + QStringLiteral("third.html"));
    WriteFile(Third.toLocalFile(), ColouredPage(Qt::yellow));
    // A script's window.open with _blank also loads in place.
    Form->WebBrowser1->page()->runJavaScript(QStringLiteral("window.open('third.html', '_blank')"));
    ASSERT_TRUE(Loads.Wait(Third, &Loaded));
    EXPECT_TRUE(Loaded);
    EXPECT_EQ(Form->WebBrowser1->url(), Third);
}
