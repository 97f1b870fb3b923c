// The list operations against a throw-away library, driven through the list control.
#include "controls/KLOListView.h"
#include "data/BmpBuilder.h"
#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"
#include "data/lists/KLOUIControl.h"
#include "support/FakePrompts.h"
#include "support/TempLibrary.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Distinctive colours: each icon and picture can be told apart by one pixel.
const QColor kDefaultColour(0, 160, 0);
const QColor kCoverColour(0, 0, 200);
// A row that shows this colour has reached a picture outside the picture folder.
const QColor kOutsideColour(10, 10, 10);
const QColor kStrangeColour(220, 0, 0);
const QColor kConversantColour(230, 230, 0);
const QColor kIdleColour(200, 0, 200);
const QColor kStudingColour(0, 200, 200);

// Points on a large thumbnail where the tests read the progress icon, the state icon and the
// picture; 112 is the middle of the 225-pixel thumbnails.
const QPoint kProgressAt(4, 4);
const QPoint kStateAt(37, 4);
const QPoint kCentre(112, 112);

QString Guid(int N)
{
    return QStringLiteral("{00000000-0000-0000-0000-%1}").arg(N, 12, 10, QLatin1Char('0'));
}

class UIControlListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Lib.IsValid());
        List.SetMultiSelect(true);
        List.SetSmallImageSize(QSize(64, 64));
        // A square default picture shows its colour right under the icons.
        Lib.WriteResourceImage(GetDefaultResImageFileName(), QSize(10, 10), kDefaultColour);
        // Each icon is a flat, distinct colour, so one pixel tells which icon was drawn.
        WriteIcon(QStringLiteral("ProgressInLearning_Strange.Ico"), kStrangeColour);
        WriteIcon(QStringLiteral("ProgressInLearning_Conversant.Ico"), kConversantColour);
        WriteIcon(QStringLiteral("Resource_State_Idle.Ico"), kIdleColour);
        WriteIcon(QStringLiteral("Resource_State_Studing.Ico"), kStudingColour);
        // A picture outside the picture folder that no row may reach.
        QImage Outside(10, 10, QImage::Format_RGB32);
        Outside.fill(kOutsideColour);
        // Rows reach this file only through the path ../outside.bmp.
        ASSERT_TRUE(Outside.save(GetDatasDir() + QStringLiteral("outside.bmp"), "BMP"));
        Lib.AddCategory(kCategory, QStringLiteral("动物"));
    }

    // 16 x 16, opaque but for its bottom-right pixel.
    static void WriteIcon(const QString& Name, QColor Colour)
    {
        QImage Icon(16, 16, QImage::Format_ARGB32);
        Icon.fill(Colour);
        Icon.setPixel(15, 15, qRgba(0, 0, 0, 0));
        ASSERT_TRUE(Icon.save(GetImagesDir() + Name, "ICO"));
    }

    QColor LargePixel(const TKLOListItem* Item, QPoint At) const
    {
        // Reads the pixel from the list's large image list at the item's image index.
        return QColor(List.LargeImages()->Image(Item->ImageIndex()).pixel(At));
    }

    // ADD_FAILURE is not fatal, so callers must still check for the null it returns.
    TKLOListItem* ItemByCaption(const QString& Caption) const
    {
        for (TKLOListItem* Item : List.Items())
            if (Item->Caption() == Caption)
                return Item;
        ADD_FAILURE() << "no entry " << Caption.toStdString();
        return nullptr;
    }

    QStringList Captions() const
    {
        QStringList L;
        for (const TKLOListItem* Item : List.Items())
            L.append(Item->Caption());
        return L;
    }

    const QString kCategory = Guid(900);
    TTempLibrary Lib;
    TFakePrompts Fake;
    TKLOListView List;
};

TEST_F(UIControlListTest, CategoryListsShowTheirCounts)
{
    // A category with no resources, which must show zero counts.
    const QString Empty = Guid(901);
    Lib.AddCategory(Empty, QStringLiteral("空类"));
    Lib.AddResource(Guid(1), kCategory, QStringLiteral("a"), {}, ProgressStrange, StateStuding);
    Lib.AddResource(Guid(2), kCategory, QStringLiteral("b"), {}, ProgressStrange, StateIdle);
    Lib.AddResource(Guid(3), kCategory, QStringLiteral("c"), {}, ProgressConversant, StateStuding);
    Lib.AddResource(Guid(4), kCategory, QStringLiteral("d"), {}, ProgressConversant, StateIdle);
    // A progress value outside the two named constants, still counted in the total.
    Lib.AddResource(Guid(5), kCategory, QStringLiteral("e"), {}, 5, StateStuding);

    struct
    {
        std::function<void(TKLOListView*)> Load;
        QStringList Counts;
    } const Cases[] = {
        {LoadResCategoriesToListView, {"5", "2", "2"}},
        {LoadStudingResCategoriesToListView, {"5", "1", "1"}},
    };
    for (const auto& C : Cases) {
        // A leftover item before each load: the load must clear the list, leaving only the two
        // categories.
        List.AddItem(QStringLiteral("旧的"));
        C.Load(&List);
        // Captions are checked in the order the list holds them.
        ASSERT_EQ(Captions(), QStringList({"动物", "空类"}));
        const TKLOListItem* Full = List.Item(0);
        EXPECT_EQ((QStringList{Full->SubItemText(1), Full->SubItemText(2), Full->SubItemText(3)}), C.Counts);
        EXPECT_EQ(ItemGuid(Full), kCategory);
        const TKLOListItem* None = List.Item(1);
        EXPECT_EQ((QStringList{None->SubItemText(1), None->SubItemText(2), None->SubItemText(3)}),
                  QStringList({"0", "0", "0"}));
        EXPECT_EQ(ItemGuid(None), Empty);
        // The empty category's entry uses image index 0.
        EXPECT_EQ(None->ImageIndex(), 0);
    }

    // The refresh reads the totals again after a resource went.
    LoadResCategoriesToListView(&List);
    // Resource 1 is Strange and Studing; after it goes the expected columns change from 5, 2, 2 to
    // 4, 1, 2.
    Lib.Exec(QStringLiteral("delete from Resources where ResourceGUID = ?"), {Guid(1)});
    RefreshResCategoryItem(List.Item(0));
    EXPECT_EQ((QStringList{List.Item(0)->SubItemText(1), List.Item(0)->SubItemText(2),
                           List.Item(0)->SubItemText(3)}),
              QStringList({"4", "1", "2"}));
    EXPECT_TRUE(Fake.Messages.isEmpty());
}

TEST_F(UIControlListTest, ResourceThumbnailsCarryMarkIconsUnlessTheCoverIsDefault)
{
    Lib.WriteResourceImage(QStringLiteral("cover.Bmp"), QSize(40, 40), kCoverColour);
    QFile Broken(GetResourceImagesDir() + QStringLiteral("broken.Bmp"));
    ASSERT_TRUE(Broken.open(QIODevice::WriteOnly) && Broken.write("not a picture") > 0);
    Broken.close();

    // Default cover: no icons, default colour everywhere. Missing cover: default picture with
    // icons. Progress 5: conversant text but no progress icon, so the cover shows. Outside path
    // and broken file: default picture with icons.
    struct
    {
        QString Name, Cover;
        int Progress, State;
        QString ProgressText, StateText;
        QColor AtProgress, AtState, AtCentre;
    } const Rows[] = {
        {"默认", GetDefaultResImageFileName(), 0, 1, "陌生资源", "学习状态", kDefaultColour,
         kDefaultColour, kDefaultColour},
        {"缺图", "missing.Bmp", 0, 1, "陌生资源", "学习状态", kStrangeColour, kStudingColour,
         kDefaultColour},
        {"五", "cover.Bmp", 5, 0, "已熟记资源", "闲置状态", kCoverColour, kIdleColour, kCoverColour},
        {"熟记", "cover.Bmp", 9, 1, "已熟记资源", "学习状态", kConversantColour, kStudingColour,
         kCoverColour},
        {"外面", "../outside.bmp", 0, 0, "陌生资源", "闲置状态", kStrangeColour, kIdleColour,
         kDefaultColour},
        {"坏图", "broken.Bmp", 9, 0, "已熟记资源", "闲置状态", kConversantColour, kIdleColour,
         kDefaultColour},
    };
    // Resources are added in row order, with GUIDs 1..N, and the list is expected to keep that
    // order.
    int N = 0;
    for (const auto& R : Rows)
        Lib.AddResource(Guid(++N), kCategory, R.Name, R.Cover, R.Progress, R.State);

    LoadResourcesToListView(kCategory, 225, &List);

    EXPECT_TRUE(Fake.Messages.isEmpty());
    // The wait cursor must be gone once the load returns.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(List.Count(), N);
    EXPECT_EQ(List.LargeImages()->Size(), QSize(225, 225));
    EXPECT_EQ(List.SmallImages()->Count(), N);
    for (int I = 0; I < N; ++I) {
        const auto& R = Rows[I];
        SCOPED_TRACE(R.Name.toStdString());
        const TKLOListItem* Item = List.Item(I);
        EXPECT_EQ(Item->Caption(), R.Name);
        EXPECT_EQ(ItemGuid(Item), Guid(I + 1));
        EXPECT_EQ(Item->SubItemText(1), R.ProgressText);
        EXPECT_EQ(Item->SubItemText(2), R.StateText);
        // Each entry's image index equals its row, one thumbnail per resource.
        EXPECT_EQ(Item->ImageIndex(), I);
        EXPECT_EQ(LargePixel(Item, kProgressAt), R.AtProgress);
        EXPECT_EQ(LargePixel(Item, kStateAt), R.AtState);
        EXPECT_EQ(LargePixel(Item, kCentre), R.AtCentre);
        // Small thumbnails never get icons.
        const QImage Small = List.SmallImages()->Image(I);
        EXPECT_EQ(Small.size(), QSize(64, 64));
        // The small thumbnail's corner matches the large one's centre, so no icon was drawn on it.
        EXPECT_EQ(QColor(Small.pixel(kProgressAt)), R.AtCentre);
    }
    // Icons are drawn with their transparency: the picture shows through.
    EXPECT_EQ(LargePixel(List.Item(3), QPoint(19, 19)), kCoverColour);
}

TEST_F(UIControlListTest, HostileCoverFilesShowTheDefaultPictureAndNeverHang)
{
    // Damaged or hostile files where covers should be: none is followed out
    // of the folder, none blocks, none is decoded as anything but BMP.
    const QByteArray Pics = QFile::encodeName(GetResourceImagesDir());
    // A FIFO opened for reading waits for a writer, so any read of it would block the fill.
    ASSERT_EQ(::mkfifo(QByteArray(Pics + "fifo.Bmp").constData(), 0600), 0);
    // A link named like a cover but pointing at the outside picture.
    ASSERT_EQ(::symlink("../outside.bmp", QByteArray(Pics + "symlink-out-of-folder.Bmp").constData()), 0);
    // A JPEG with many scans given a .Bmp name; it must not be decoded as a JPEG.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KLO_FIXTURES_DIR "/progressive-2816-scans.jpg"),
                            GetResourceImagesDir() + QStringLiteral("progressive-2816-scans.Bmp")));
    // RLE8, 2 x 2: the bottom row in the cover colour, then the data ends.
    const TBmp Truncated = TBmp::Rle(2, 2, 8, {kCoverColour.rgb()}, TBmp::Raw({2, 0}));
    QFile Rle(GetResourceImagesDir() + QStringLiteral("truncated-rle8.Bmp"));
    ASSERT_TRUE(Rle.open(QIODevice::WriteOnly) && Rle.write(Truncated.Bytes()) > 0);
    Rle.close();

    const struct {
        QString Cover;
        QColor Bottom, Top; // pixels of the large thumbnail's picture area
    } Rows[] = {
        {"fifo.Bmp", kDefaultColour, kDefaultColour},
        {"symlink-out-of-folder.Bmp", kDefaultColour, kDefaultColour},
        {"progressive-2816-scans.Bmp", kDefaultColour, kDefaultColour},
        {"truncated-rle8.Bmp", kCoverColour, Qt::white},
    };
    int N = 0;
    for (const auto& R : Rows)
        Lib.AddResource(Guid(++N), kCategory, R.Cover, R.Cover, ProgressStrange, StateStuding);

    QElapsedTimer Clock;
    Clock.start();
    // Two fills in a row, both checked against the same pixels, all within five seconds.
    for (int Pass = 0; Pass < 2; ++Pass) {
        LoadResourcesToListView(kCategory, 225, &List);
        ASSERT_EQ(List.Count(), N);
        for (int I = 0; I < N; ++I) {
            SCOPED_TRACE(Rows[I].Cover.toStdString());
            // 215 lies near the bottom of the 225-pixel thumbnail and 10 near its top, so the
            // truncated RLE picture shows its one decoded row at the bottom and white above it.
            EXPECT_EQ(LargePixel(List.Item(I), QPoint(112, 215)), Rows[I].Bottom);
            EXPECT_EQ(LargePixel(List.Item(I), QPoint(112, 10)), Rows[I].Top);
        }
    }
    EXPECT_LT(Clock.elapsed(), 5000) << "nothing was decoded the slow way";
    EXPECT_TRUE(Fake.Messages.isEmpty());
}

TEST_F(UIControlListTest, NewResourceOpensTheEditorForItsName)
{
    // The list must be shown and exposed before an inline editor can open in it.
    List.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
    LoadResourcesToListView(kCategory, 225, &List);
    // Records the item and text of every finished edit.
    QSignalSpy Edited(&List, &TKLOListView::ItemEdited);
    AddNewResource(kCategory, &List);
    // Lets the editor that AddNewResource opened appear before it is looked up.
    QApplication::processEvents();
    auto* Editor = List.IconView()->findChild<QLineEdit*>();
    ASSERT_NE(Editor, nullptr) << "the name is typed at once";
    EXPECT_EQ(Editor->text(), QStringLiteral("新资源1"));
    Editor->setText(QStringLiteral("小猫"));
    // Return ends the edit and should emit ItemEdited once.
    QTest::keyClick(Editor, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(Edited.count(), 1);
    // The first argument is the edited item, the second the typed text.
    EXPECT_EQ(Edited[0][0].value<TKLOListItem*>(), List.Item(0));
    EXPECT_EQ(Edited[0][1].toString(), QStringLiteral("小猫"));
}

TEST_F(UIControlListTest, FailedResourceLoadLeavesListAndRestoresCursor)
{
    List.AddItem(QStringLiteral("旧的"));
    // An empty category GUID makes the store's query fail.
    LoadResourcesToListView(QString(), 225, &List);

    TKLODataSet Rows;
    QString StoreText;
    // The same query run directly gives the store's failure text, which the shown message must end
    // with.
    ASSERT_FALSE(GetResourceObject()->QueryAllResourcesOfACategory(QString(), &Rows, StoreText));
    ASSERT_EQ(Fake.Messages.size(), 1);
    EXPECT_EQ(Fake.Messages[0].Text, QStringLiteral("加载资源时出错:") + StoreText);
    EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(Fake.Messages[0].Title, QStringLiteral("提示"));
    // The failed load must leave the old entry in place.
    EXPECT_EQ(Captions(), QStringList({"旧的"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(UIControlListTest, MarksSkipARefusedResourceSilently)
{
    Lib.WriteResourceImage(QStringLiteral("cover.Bmp"), QSize(40, 40), kCoverColour);
    const QStringList Names = {"甲", "拒绝", "乙", "未选"};
    for (int I = 0; I < Names.size(); ++I)
        Lib.AddResource(Guid(I + 1), kCategory, Names[I], QStringLiteral("cover.Bmp"));
    // The trigger aborts any update of the second resource, so marking it fails inside the store.
    Lib.Exec(QStringLiteral("create trigger RefuseMarks before update on Resources "
                            "when old.ResourceName = '拒绝' begin select raise(abort, 'locked'); end"));
    LoadResourcesToListView(kCategory, 225, &List);
    ASSERT_EQ(List.Count(), 4);
    // The first three are selected; the fourth stays unselected.
    for (int I = 0; I < 3; ++I)
        List.Item(I)->SetSelected(true);

    struct
    {
        std::function<void()> Apply;
        int Column;
        QString Before, After;
        QPoint At;
        QColor IconBefore, IconAfter;
    } const Cases[] = {
        {[this] { SetSelectedResourcesProgressInLearning(&List, 225, 225, ProgressConversant); }, 1,
         "陌生资源", "已熟记资源", kProgressAt, kStrangeColour, kConversantColour},
        {[this] { SetSelectedResourcesStateTag(&List, 225, 225, StateIdle); }, 2, "学习状态",
         "闲置状态", kStateAt, kStudingColour, kIdleColour},
    };
    for (const auto& C : Cases) {
        C.Apply();
        for (int I = 0; I < 4; ++I) {
            SCOPED_TRACE(Names[I].toStdString());
            // Only rows 0 and 2 change: row 1 is refused and row 3 is not selected.
            const bool Changed = I == 0 || I == 2;
            const TKLOListItem* Item = List.Item(I);
            EXPECT_EQ(Item->SubItemText(C.Column), Changed ? C.After : C.Before);
            EXPECT_EQ(LargePixel(Item, C.At), Changed ? C.IconAfter : C.IconBefore);
        }
        // A refused resource is skipped without any prompt.
        EXPECT_TRUE(Fake.Messages.isEmpty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(UIControlListTest, DeletionStopsAtRefusedResourceAndKeepsItsFiles)
{
    // Listed top to bottom: the upper one is refused, the middle one not selected.
    Lib.AddResource(Guid(1), kCategory, QStringLiteral("上"));
    Lib.AddResource(Guid(2), kCategory, QStringLiteral("中"));
    Lib.AddResource(Guid(3), kCategory, QStringLiteral("下"));
    // Files of resource 1, whose deletion is refused, must survive.
    Lib.AddImage(Guid(11), Guid(1), QStringLiteral("u"), Lib.WriteResourceImage("u.Bmp"),
                 Lib.WriteVoiceFile("u.wav"));
    Lib.AddImage(Guid(31), Guid(3), QStringLiteral("d"), Lib.WriteResourceImage("d.Bmp"),
                 Lib.WriteVoiceFile("d.wav"));
    // A row using the default picture must not cost that shared file.
    Lib.AddImage(Guid(32), Guid(3), QStringLiteral("默认"), GetDefaultResImageFileName());
    // Rows that point outside the folders must not cost those files.
    QFile(GetDatasDir() + QStringLiteral("outside.wav")).open(QIODevice::WriteOnly);
    Lib.AddImage(Guid(33), Guid(3), QStringLiteral("外"), QStringLiteral("../outside.bmp"),
                 QStringLiteral("../outside.wav"));
    // The trigger aborts the deletion of the top resource only.
    Lib.Exec(QStringLiteral("create trigger RefuseDelete before delete on Resources "
                            "when old.ResourceName = '上' begin select raise(abort, 'locked'); end"));
    LoadResourcesToListView(kCategory, 225, &List);
    ASSERT_EQ(List.Count(), 3);
    // The top and bottom resources are selected; the middle one is not.
    List.Item(0)->SetSelected(true);
    List.Item(2)->SetSelected(true);

    DeleteSelectedResources(&List);

    ASSERT_EQ(Fake.Messages.size(), 1);
    // One warning, naming the refused resource.
    EXPECT_EQ(Fake.Messages[0].Text, QStringLiteral("删除资源[上]的数据时失败，资源未删除，请重试！"));
    EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Warning);
    // The refused and the unselected resources stay listed; the bottom one is gone.
    EXPECT_EQ(Captions(), QStringList({"上", "中"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    const QString Pics = GetResourceImagesDir();
    const QString Voices = GetVoiceFilesDir();
    struct
    {
        QString Path;
        bool Kept;
    } const Files[] = {
        {Pics + "d.Bmp", false},          {Voices + "d.wav", false},
        {Pics + GetDefaultResImageFileName(), true},
        {GetDatasDir() + "outside.bmp", true}, {GetDatasDir() + "outside.wav", true},
        {Pics + "u.Bmp", true},           {Voices + "u.wav", true},
    };
    for (const auto& F : Files)
        EXPECT_EQ(QFile::exists(F.Path), F.Kept) << F.Path.toStdString();
    // The deleted resource's picture rows are gone; the refused one keeps its single row.
    EXPECT_EQ(Lib.Count(QStringLiteral("select count(*) from ResImages where ResourceID = ?"), {Guid(3)}), 0);
    EXPECT_EQ(Lib.Count(QStringLiteral("select count(*) from ResImages where ResourceID = ?"), {Guid(1)}), 1);
    EXPECT_EQ(Lib.Count(QStringLiteral("select count(*) from Resources")), 2);
}

TEST_F(UIControlListTest, PictureListShowsVoiceStateAndOwnsItsRecords)
{
    Lib.AddResource(Guid(1), kCategory, QStringLiteral("猫"));
    Lib.AddImage(Guid(11), Guid(1), QStringLiteral("有声"),
                 Lib.WriteResourceImage("p.Bmp", QSize(30, 30), kCoverColour), Lib.WriteVoiceFile("p.wav"));
    Lib.AddImage(Guid(12), Guid(1), QStringLiteral("无图"), QStringLiteral("gone.Bmp"));
    Lib.AddImage(Guid(13), Guid(1), QStringLiteral("外"), QStringLiteral("../outside.bmp"));
    List.AddItem(QStringLiteral("旧的")); // picture lists are appended to, never cleared

    // Size 96 with frame 1; the old entry stays first and the three pictures follow.
    LoadResImagesToListView(Guid(1), 96, 1, &List);

    EXPECT_TRUE(Fake.Messages.isEmpty());
    // The old entry plus three pictures.
    ASSERT_EQ(List.Count(), 4);
    EXPECT_EQ(List.Item(0)->Caption(), QStringLiteral("旧的"));
    struct
    {
        QString Caption, Text, ImageGuid, FileName, Voice;
        QColor Colour;
    } const Cases[] = {
        {"有声", "已录音，可播放", Guid(11), "p.Bmp", "p.wav", kCoverColour},
        {"无图", "未录音", Guid(12), "gone.Bmp", "", kDefaultColour},
        {"外", "未录音", Guid(13), "../outside.bmp", "", kDefaultColour},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Caption.toStdString());
        TKLOListItem* Item = ItemByCaption(C.Caption);
        ASSERT_NE(Item, nullptr);
        EXPECT_EQ(Item->SubItemText(1), C.Text);
        const TKLOResourceImageInfo* Info = ItemImageInfo(Item);
        ASSERT_NE(Info, nullptr);
        EXPECT_EQ(Info->ImageGuid, C.ImageGuid);
        EXPECT_EQ(Info->ImageFileName, C.FileName);
        EXPECT_EQ(Info->ImageAudioFileName, C.Voice);
        const QImage Thumb = List.LargeImages()->Image(Item->ImageIndex());
        EXPECT_EQ(Thumb.size(), QSize(96, 96));
        // 48 is the middle of the 96-pixel thumbnail.
        EXPECT_EQ(QColor(Thumb.pixel(48, 48)), C.Colour);
    }

    // Windows change the record in place and read it back later.
    TKLOListItem* Silent = ItemByCaption(QStringLiteral("无图"));
    ItemImageInfo(Silent)->ImageAudioFileName = QStringLiteral("new.wav");
    EXPECT_EQ(ItemImageInfo(Silent)->ImageAudioFileName, QStringLiteral("new.wav"));

    // After freeing, no entry has a record, the old one included.
    FreeListItemsImageInfo(&List);
    for (const TKLOListItem* Item : List.Items())
        EXPECT_EQ(ItemImageInfo(Item), nullptr);
}

TEST_F(UIControlListTest, NewResourcesAreStoredAndListedAndRenamed)
{
    LoadResourcesToListView(kCategory, 225, &List);
    AddNewResource(kCategory, &List);
    AddNewResource(kCategory, &List);

    // New resources get numbered default names in order of creation.
    ASSERT_EQ(Captions(), QStringList({"新资源1", "新资源2"}));
    const TKLOListItem* Second = List.Item(1);
    EXPECT_EQ(Second->SubItemText(1), QStringLiteral("陌生资源"));
    EXPECT_EQ(Second->SubItemText(2), QStringLiteral("学习状态"));
    // The second new resource gets the second thumbnail.
    EXPECT_EQ(Second->ImageIndex(), 1);
    EXPECT_EQ(List.SmallImages()->Count(), 2);
    // New resources use the default cover, which carries no icons.
    EXPECT_EQ(LargePixel(Second, kProgressAt), kDefaultColour); // default cover: no icons
    // The stored row has the new GUID, the category and the default cover name.
    EXPECT_EQ(Lib.Count(QStringLiteral("select count(*) from Resources where ResourceGUID = ? and "
                                       "CategoryGUID = ? and ResourceFirstPicName = ?"),
                        {ItemGuid(Second), kCategory, GetDefaultResImageFileName()}),
              1);

    TKLOListItem* First = List.Item(0);
    const QString Sql = QStringLiteral("select count(*) from Resources where ResourceName = ?");
    // A leading space is kept, not trimmed.
    RenameResourceItem(First, QStringLiteral(" 小狗"));
    EXPECT_EQ(Lib.Count(Sql, {QStringLiteral(" 小狗")}), 1); // stored exactly as typed
    // A name of only spaces leaves the stored name as it was.
    RenameResourceItem(First, QStringLiteral("  "));
    EXPECT_EQ(Lib.Count(Sql, {QStringLiteral(" 小狗")}), 1);
    EXPECT_TRUE(Fake.Messages.isEmpty());

    // A refused rename tells the store's text; a refused creation says what failed.
    Lib.Exec(QStringLiteral("create trigger RefuseRename before update on Resources "
                            "begin select raise(abort, 'locked'); end"));
    RenameResourceItem(First, QStringLiteral("大狗"));
    // An empty category GUID makes the creation fail.
    AddNewResource(QString(), &List);
    ASSERT_EQ(Fake.Messages.size(), 2);
    // The refused rename is shown with an Information icon and carries the trigger's text.
    EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Information);
    EXPECT_TRUE(Fake.Messages[0].Text.contains(QStringLiteral("locked")));
    EXPECT_TRUE(Fake.Messages[1].Text.startsWith(QStringLiteral("添加资源时出错:")));
    EXPECT_EQ(Fake.Messages[1].Icon, TMsgIcon::Error);
    // The failed creation adds no entry.
    EXPECT_EQ(List.Count(), 2);
}

struct TCategoryDeleteCase
{
    // Name of the case, used as the test name.
    const char* Name;
    // Whether the category entry is selected before the delete.
    bool Selected;
    // The answer the fake gives to the question.
    TMsgAnswer Answer;
    // Whether the category holds a resource, which the store refuses to delete with it.
    bool HasResources;
    // Whether the question must be asked and whether the category must end up gone.
    bool Asked, Removed;
};

class UIControlCategoryDeleteTest : public UIControlListTest,
                                    public ::testing::WithParamInterface<TCategoryDeleteCase>
{
};

TEST_P(UIControlCategoryDeleteTest, AsksAndDeletesOnlyWhatItMay)
{
    const TCategoryDeleteCase& C = GetParam();
    if (C.HasResources)
        Lib.AddResource(Guid(1), kCategory, QStringLiteral("猫"));
    LoadResCategoriesToListView(&List);
    ASSERT_EQ(List.Count(), 1);
    TKLOListItem* Item = List.Item(0);
    Item->SetSelected(C.Selected);
    // Queued so the fake can answer the confirmation question.
    Fake.Answers.push_back(C.Answer);

    DeleteResCategoryItem(Item);

    const int CategoriesLeft = Lib.Count(QStringLiteral("select count(*) from ResCategories"));
    EXPECT_EQ(List.Count(), C.Removed ? 0 : 1);
    EXPECT_EQ(CategoriesLeft, C.Removed ? 0 : 1);
    QStringList Expected;
    if (C.Asked)
        Expected << QStringLiteral("您真的要删除选择的类别吗？");
    // Asked, answered Yes and still holding resources: the store refuses, and its own text is
    // fetched directly to compare with the second message.
    if (C.Asked && C.HasResources && C.Answer == TMsgAnswer::Yes) {
        QString StoreText;
        ASSERT_FALSE(GetResCategoriesObject()->DeleteResCategory(kCategory, StoreText));
        Expected << StoreText;
        // value(1) gives a default message when none exists, so a missing message fails the check
        // without indexing out of range.
        EXPECT_EQ(Fake.Messages.value(1).Icon, TMsgIcon::Warning);
    }
    EXPECT_EQ(Fake.Texts(), Expected);
    // The question is asked with a Question icon and Yes and No buttons.
    if (C.Asked) {
        EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Question);
        EXPECT_EQ(Fake.Messages[0].Buttons, TMsgButtons::YesNo);
    }
}

// Four cases; each test instance is named after the case's Name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, UIControlCategoryDeleteTest,
    ::testing::Values(TCategoryDeleteCase{"NotSelected", false, TMsgAnswer::Yes, false, false, false},
                      TCategoryDeleteCase{"AnsweredNo", true, TMsgAnswer::No, false, true, false},
                      TCategoryDeleteCase{"Deleted", true, TMsgAnswer::Yes, false, true, true},
                      TCategoryDeleteCase{"StillHasResources", true, TMsgAnswer::Yes, true, true, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
