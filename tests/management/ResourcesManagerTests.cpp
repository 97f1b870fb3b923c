// The resource manager against a throw-away library, driven through its
// actions, its lists and the scripted prompts.
#include "KLOArtwork.h"
#include "ManagementFixture.h"
#include "controls/KLOListView.h"
#include "data/DBAccessObjects.h"
#include "data/lists/KLOUIControl.h"
#include "management/PictureCaller.h"
#include "management/ResourcesManager.h"
#include "support/FakePrompts.h"
#include "support/TempLibrary.h"
#include "voice/VoiceCaller.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include <functional>
#include <memory>

namespace {

// Collects each item's caption in list order, so a whole list can be compared with one expected
// QStringList.
QStringList Captions(const TKLOListView* List)
{
    QStringList L;
    for (const TKLOListItem* Item : List->Items())
        L.append(Item->Caption());
    return L;
}

// Captions of a tool bar's or menu's entries in order, "|" for a separator.
QStringList Layout(const QWidget* Bar, bool Menu)
{
    QStringList L;
    for (const QAction* A : Bar->actions())
        L.append(A->isSeparator() ? QStringLiteral("|") : Menu ? A->text() : A->iconText());
    return L;
}

// Takes the centre of the item's rectangle in whichever view is current, icon or report, so a
// click lands on the entry in either style; the cast relies on CurrentView() being an item view.
QPoint CentreOf(const TKLOListView* List, const TKLOListItem* Item)
{
    const auto* View = static_cast<const QAbstractItemView*>(List->CurrentView());
    return View->visualRect(Item->index()).center();
}

// The click goes to the viewport rather than the view, because an item view receives its mouse
// events through its viewport.
void ClickAt(TKLOListView* List, QPoint At)
{
    auto* View = static_cast<QAbstractItemView*>(List->CurrentView());
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, At);
}

class ResourcesManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs before any form is built; the ASSERT ends the test at once if the throw-away
        // library could not be set up.
        InitArtworkResources();
        ASSERT_TRUE(Lib.IsValid());
    }

    // 动物 with four resources of every mark, 水果 with one, 空类 with none.
    void FillLibrary()
    {
        Lib.AddCategory(kAnimals, QStringLiteral("动物"));
        Lib.AddCategory(kFruit, QStringLiteral("水果"));
        Lib.AddCategory(kEmpty, QStringLiteral("空类"));
        // The four animals cover each pairing of progress and state (猫 strange and studying, 狗
        // memorised and idle, 鱼 strange and idle, 鸟 memorised and studying), which is why 动物
        // counts 4 in all, 2 strange and 2 memorised.
        Lib.AddResource(TestGuid(1), kAnimals, QStringLiteral("猫"), {}, ProgressStrange, StateStuding);
        Lib.AddResource(TestGuid(2), kAnimals, QStringLiteral("狗"), {}, ProgressConversant, StateIdle);
        Lib.AddResource(TestGuid(3), kAnimals, QStringLiteral("鱼"), {}, ProgressStrange, StateIdle);
        Lib.AddResource(TestGuid(4), kAnimals, QStringLiteral("鸟"), {}, ProgressConversant, StateStuding);
        // 苹果 takes AddResource's default marks; the later tests show it counting as one strange
        // resource.
        Lib.AddResource(TestGuid(5), kFruit, QStringLiteral("苹果"));
    }

    // Tests that click, press keys or open an inline editor pass Shown, since the views only get
    // real geometry once the window is exposed; EXPECT is used because a gtest ASSERT cannot sit
    // in a function that returns a value.
    std::unique_ptr<TResourcesManagerF> Open(bool Shown = false)
    {
        auto Form = std::make_unique<TResourcesManagerF>();
        if (Shown) {
            Form->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        }
        return Form;
    }

    // The eight actions that work on the selected resources; acNewResource, acSelectAll and the
    // view actions are left out because their enabled state does not follow the selection.
    static QList<QAction*> ResourceActions(const TResourcesManagerF& F)
    {
        return {F.acEditName,          F.acDeleteResource,        F.acResourceImagesManage,
                F.acRecordResourceVoice, F.acSetToStrangeResource, F.acSetToConversantResource,
                F.acSetToIdleState,    F.acSetToStudingState};
    }

    // How many of the resource actions are enabled (all or none is right).
    static int EnabledResourceActions(const TResourcesManagerF& F)
    {
        // The tests expect either 0 or 8, so any other count means the actions were enabled
        // unevenly.
        int N = 0;
        for (const QAction* A : ResourceActions(F))
            N += A->isEnabled() ? 1 : 0;
        return N;
    }

    // Counts rows in the database, not entries in the window, so it shows what was really stored.
    int ResourcesIn(const QString& Category)
    {
        return Lib.Count(QStringLiteral("select count(*) from Resources where CategoryGUID = ?"), {Category});
    }

    QString StoredResourceName(const QString& Guid)
    {
        TKLODataSet Row =
            Lib.Query(QStringLiteral("select ResourceName from Resources where ResourceGUID = ?"), {Guid});
        return Row.IsEmpty() ? QStringLiteral("<none>") : Row.AsString(QStringLiteral("ResourceName"));
    }

    // The category guids use numbers well away from the resource guids 1 to 6, so the two kinds
    // never collide.
    const QString kAnimals = TestGuid(900);
    const QString kFruit = TestGuid(901);
    const QString kEmpty = TestGuid(902);
    TTempLibrary Lib;
    TFakePrompts Fake;
};

} // namespace

TEST(ResourcesManagerArithmetic, ThumbnailsShareTheScreenWidthInFourColumns)
{
    const struct
    {
        int Screen, Edge;
    } Cases[] = {{1024, 135}, {1280, 199}, {1920, 359}, {1366, 221}, {800, 79}, {600, 64}, {100, 64}};
    for (const auto& C : Cases)
        EXPECT_EQ(ResourceFaceImageSize(C.Screen), C.Edge) << C.Screen;
    // 978 − 266 = 712, the same margin BandHintWrapsWithTheWindowWidth checks on the live label.
    EXPECT_EQ(BandHintWidth(978), 712);
    EXPECT_EQ(ResourcesHeadingText(QStringLiteral("动物")), QStringLiteral(" [动物]中的学习资源"));
    EXPECT_EQ(DeleteResourcesQuestion(3), QStringLiteral("您真的要删除所选择的 [3] 个资源吗？"));
}

// With an empty library there is no current category, so the headings fall back to their
// library-wide texts and no resource action is on.
TEST_F(ResourcesManagerTest, OpensEmptyWithoutCategoriesAndNewResourceDoesNothing)
{
    auto Form = Open();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("学习资源管理"));
    EXPECT_TRUE(Form->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Form->lstvResLab->Count(), 0);
    EXPECT_EQ(Form->lstvResources->Count(), 0);
    EXPECT_EQ(Form->CurrentResCategoryItem(), nullptr);
    EXPECT_TRUE(Form->FCurrentResCategoryGuid.isEmpty());
    EXPECT_EQ(Form->lblResLabHeading->text(), QStringLiteral("  资源库"));
    EXPECT_EQ(Form->lblResourcesHeading->text(), QStringLiteral("  资源库中的资源"));
    EXPECT_TRUE(Form->acNewResourceCategory->isEnabled());
    EXPECT_FALSE(Form->acModifyResourceCategory->isEnabled());
    EXPECT_FALSE(Form->acDeleteResourceCategory->isEnabled());
    EXPECT_TRUE(Form->acNewResource->isEnabled());
    EXPECT_EQ(EnabledResourceActions(*Form), 0);
    EXPECT_TRUE(Form->acViewGigImage->isChecked());
    EXPECT_FALSE(Form->acViewList->isChecked());
    EXPECT_EQ(Form->lstvResources->ViewStyle(), TViewStyle::Icon);

    // acNewResource is enabled but has no category to add to, and acModifyResourceCategory is
    // disabled; together the two triggers must leave the database, the list and the prompts
    // untouched.
    Form->acNewResource->trigger();
    Form->acModifyResourceCategory->trigger();
    EXPECT_EQ(Lib.Count(QStringLiteral("select count(*) from Resources")), 0);
    EXPECT_EQ(Form->lstvResources->Count(), 0);
    EXPECT_TRUE(Fake.Messages.isEmpty());
    EXPECT_TRUE(Fake.DialogClasses.isEmpty());
}

TEST_F(ResourcesManagerTest, OpensOnTheFirstCategoryWithItsResources)
{
    FillLibrary();
    auto Form = Open();
    ASSERT_EQ(Captions(Form->lstvResLab), QStringList({"动物", "水果", "空类"}));
    TKLOListItem* First = Form->lstvResLab->Item(0);
    // The expected counts follow the category columns total, strange, memorised, checked in
    // ActionsTheirTextsIconsAndPlaces.
    EXPECT_EQ(Counts(First), QStringList({"4", "2", "2"}));
    EXPECT_EQ(Form->lstvResLab->SelectedItems(), QList<TKLOListItem*>({First}));
    EXPECT_EQ(Form->CurrentResCategoryItem(), First);
    EXPECT_EQ(Form->FCurrentResCategoryGuid, kAnimals);
    EXPECT_EQ(Form->lblResourcesHeading->text(), QStringLiteral(" [动物]中的学习资源"));
    EXPECT_EQ(Captions(Form->lstvResources), QStringList({"猫", "狗", "鱼", "鸟"}));
    // Row 1 is 狗, so column 1 shows its memorised progress and column 2 its idle state.
    EXPECT_EQ(Form->lstvResources->Item(1)->SubItemText(1), QStringLiteral("已熟记资源"));
    EXPECT_EQ(Form->lstvResources->Item(1)->SubItemText(2), QStringLiteral("闲置状态"));
    EXPECT_TRUE(Form->acModifyResourceCategory->isEnabled());
    EXPECT_TRUE(Form->acDeleteResourceCategory->isEnabled());
    // Opening selects the first category but no resource, so the resource actions stay off.
    EXPECT_EQ(EnabledResourceActions(*Form), 0);

    // The edge is worked out from the real primary screen, so the test holds at any resolution;
    // the report view's small images stay at 64 and the category icons at 32.
    const int Edge = ResourceFaceImageSize(QGuiApplication::primaryScreen()->geometry().width());
    EXPECT_EQ(Form->FResourceFaceImageWidthAndHeight, Edge);
    EXPECT_EQ(Form->lstvResources->LargeImages()->Size(), QSize(Edge, Edge));
    EXPECT_EQ(Form->lstvResources->SmallImages()->Size(), QSize(64, 64));
    EXPECT_EQ(Form->lstvResLab->SmallImages()->Image(0).size(), QSize(32, 32));
    EXPECT_TRUE(Fake.Messages.isEmpty());
}

// iconText is what the tool bars show and text is the menu caption with its mnemonic; the two 删除
// actions share a tool caption but are separate actions.
TEST_F(ResourcesManagerTest, ActionsTheirTextsIconsAndPlaces)
{
    auto Form = Open();
    struct
    {
        QAction* Action;
        QString Tool, Menu;
    } const Cases[] = {
        {Form->acNewResourceCategory, "新类别", "新类别(&N)"},
        {Form->acModifyResourceCategory, "修改", "修改(&M)"},
        {Form->acDeleteResourceCategory, "删除", "删除(&D)"},
        {Form->acExportResCategory, "导出类别…", "导出类别(&E)…"},
        {Form->acImportResCategory, "导入类别…", "导入类别(&I)…"},
        {Form->acNewResource, "新资源", "新资源(&N)"},
        {Form->acEditName, "重命名", "重命名(&E)"},
        {Form->acDeleteResource, "删除", "删除(&D)"},
        {Form->acResourceImagesManage, "添加图片", "添加图片(&I)"},
        {Form->acRecordResourceVoice, "语音管理", "语音管理(&R)"},
        {Form->acSetToStrangeResource, "标记为陌生资源", "标记为陌生资源(&M)"},
        {Form->acSetToConversantResource, "标记为熟记资源", "标记为熟记资源(&S)"},
        {Form->acSetToIdleState, "闲置状态", "闲置状态(&Z)"},
        {Form->acSetToStudingState, "学习状态", "学习状态(&X)"},
        {Form->acViewGigImage, "缩略图视图", "缩略图视图"},
        {Form->acViewList, "列表视图", "列表视图"},
        {Form->acSelectAll, "全选", "全选(&A)"},
    };
    QList<QImage> Icons;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Menu.toStdString());
        EXPECT_EQ(C.Action->iconText(), C.Tool);
        EXPECT_EQ(C.Action->text(), C.Menu);
        // Each icon is drawn at 16 by 16 and kept as an image so the loop below can compare
        // pixels.
        const QPixmap Icon = C.Action->icon().pixmap(16, 16);
        ASSERT_FALSE(Icon.isNull());
        EXPECT_EQ(Icon.size(), QSize(16, 16));
        Icons.append(Icon.toImage());
    }
    // Each action has its own icon.
    for (int I = 0; I < Icons.size(); ++I)
        for (int J = I + 1; J < Icons.size(); ++J)
            EXPECT_NE(Icons[I], Icons[J]) << Cases[I].Menu.toStdString() << " / " << Cases[J].Menu.toStdString();

    // Both lists are built from the actions each bar or menu holds, with "|" for a separator; the
    // resource menu ends with 全选 and has no view actions, while the tool bar has the view actions
    // and no 全选.
    EXPECT_EQ(Layout(Form->tbResLab, false), QStringList({"新类别", "|", "修改", "|", "删除"}));
    EXPECT_EQ(Layout(Form->tbResLabExchange, false), QStringList({"导出类别…", "导入类别…"}));
    EXPECT_EQ(Layout(Form->tbResources, false),
              QStringList({"新资源", "重命名", "删除", "|", "添加图片", "语音管理", "|", "标记为陌生资源",
                           "标记为熟记资源", "|", "闲置状态", "学习状态", "|", "缩略图视图", "列表视图"}));
    EXPECT_EQ(Layout(Form->pmResLab, true),
              QStringList({"新类别(&N)", "|", "修改(&M)", "删除(&D)", "|", "导出类别(&E)…", "导入类别(&I)…"}));
    EXPECT_EQ(Layout(Form->pmResources, true),
              QStringList({"新资源(&N)", "|", "重命名(&E)", "删除(&D)", "|", "添加图片(&I)", "语音管理(&R)", "|",
                           "标记为陌生资源(&M)", "标记为熟记资源(&S)", "|", "闲置状态(&Z)", "学习状态(&X)", "|",
                           "全选(&A)"}));

    // The lists' columns and manners.
    const QStandardItemModel* Cats = Form->lstvResLab->Model();
    QStringList CatColumns;
    // Each column is read as its header text followed by its width in the report view.
    for (int C = 0; C < Form->lstvResLab->ColumnCount(); ++C)
        CatColumns.append(Cats->headerData(C, Qt::Horizontal).toString() + QStringLiteral(" ")
                          + QString::number(Form->lstvResLab->ReportView()->columnWidth(C)));
    EXPECT_EQ(CatColumns, QStringList({"名称 120", "总数 40", "陌生 40", "熟记 40"}));
    EXPECT_EQ(Form->lstvResLab->ViewStyle(), TViewStyle::Report);
    // Categories are single-select and read-only, with no inline rename; resources allow several
    // at once and editing in place, which the rename tests rely on.
    EXPECT_FALSE(Form->lstvResLab->MultiSelect());
    EXPECT_TRUE(Form->lstvResLab->ReadOnly());
    EXPECT_TRUE(Form->lstvResources->MultiSelect());
    EXPECT_FALSE(Form->lstvResources->ReadOnly());
}

TEST_F(ResourcesManagerTest, ResourceActionsFollowClicksAndSelectionChanges)
{
    FillLibrary();
    // Shown, because this test clicks on real item positions.
    auto Form = Open(true);
    TKLOListView* Resources = Form->lstvResources;

    // Row 2 is 鱼; one click selects it alone and turns all eight resource actions on.
    ClickAt(Resources, CentreOf(Resources, Resources->Item(2)));
    EXPECT_EQ(Resources->SelectedItems(), QList<TKLOListItem*>({Resources->Item(2)}));
    EXPECT_EQ(EnabledResourceActions(*Form), 8);

    // A click on empty space leaves nothing selected.
    const QRect Last = Resources->IconView()->visualRect(Resources->Item(3)->index());
    // The click goes 5 pixels in from the viewport's bottom-right corner; the ASSERT after it
    // checks that the last entry does not cover that corner, so the click really fell on blank
    // space.
    ClickAt(Resources, QPoint(Resources->IconView()->viewport()->width() - 5,
                              Resources->IconView()->viewport()->height() - 5));
    ASSERT_FALSE(Last.contains(Resources->IconView()->viewport()->rect().bottomRight()));
    EXPECT_EQ(Resources->SelCount(), 0);
    EXPECT_EQ(EnabledResourceActions(*Form), 0);

    // Select all, ClearSelection and SetSelected change the selection without the mouse, and the
    // actions still follow, so the enabling tracks selection changes rather than clicks alone.
    Form->acSelectAll->trigger();
    EXPECT_EQ(Resources->SelCount(), 4);
    EXPECT_EQ(EnabledResourceActions(*Form), 8);
    Resources->ClearSelection();
    EXPECT_EQ(EnabledResourceActions(*Form), 0);
    Resources->Item(0)->SetSelected(true);
    EXPECT_EQ(EnabledResourceActions(*Form), 8);
}

TEST_F(ResourcesManagerTest, CategoryChosenByMouseOrKeyboardIsShownOnceAndBecomesCurrent)
{
    FillLibrary();
    auto Form = Open(true);
    TKLOListView* Cats = Form->lstvResLab;
    // A resource is selected first so the test can see the selection dropped when the category
    // changes.
    Form->lstvResources->Item(0)->SetSelected(true);
    // Counts the rows inserted into the resources model; filling 动物 inserts 4, one for each of its
    // resources.
    QSignalSpy Filled(Form->lstvResources->Model(), &QAbstractItemModel::rowsInserted);

    // The keyboard moves to 水果: shown at once, resource actions off again.
    Cats->ReportView()->setFocus();
    QTest::keyClick(Cats->ReportView(), Qt::Key_Down);
    EXPECT_EQ(Form->CurrentResCategoryItem(), Cats->Item(1));
    EXPECT_EQ(Form->FCurrentResCategoryGuid, kFruit);
    EXPECT_EQ(Form->lblResourcesHeading->text(), QStringLiteral(" [水果]中的学习资源"));
    EXPECT_EQ(Captions(Form->lstvResources), QStringList({"苹果"}));
    EXPECT_EQ(EnabledResourceActions(*Form), 0);

    // A click on another category fills the list once; a click on the shown
    // one fills it again.
    Filled.clear();
    ClickAt(Cats, CentreOf(Cats, Cats->Item(0)));
    EXPECT_EQ(Form->FCurrentResCategoryGuid, kAnimals);
    EXPECT_EQ(Filled.count(), 4);
    Filled.clear();
    ClickAt(Cats, CentreOf(Cats, Cats->Item(0)));
    EXPECT_EQ(Filled.count(), 4);
    EXPECT_EQ(Captions(Form->lstvResources), QStringList({"猫", "狗", "鱼", "鸟"}));

    // A new resource goes where the list shows.
    Form->acNewResource->trigger();
    EXPECT_EQ(ResourcesIn(kAnimals), 5);
    EXPECT_EQ(ResourcesIn(kFruit), 1);
}

TEST_F(ResourcesManagerTest, NewAndModifiedCategoryThroughTheWindow)
{
    FillLibrary();
    auto Form = Open();
    // SaveCategoryName comes from the fixture and scripts the category dialog to accept with that
    // name.
    Fake.OnDialog = SaveCategoryName(QStringLiteral("鸟类"));
    Form->acNewResourceCategory->trigger();
    ASSERT_EQ(Form->lstvResLab->Count(), 4);
    // The new category is appended as the fourth entry and becomes current, with blank count cells
    // rather than zeros.
    TKLOListItem* Added = Form->lstvResLab->Item(3);
    EXPECT_EQ(Added->Caption(), QStringLiteral("鸟类"));
    EXPECT_EQ(Counts(Added), QStringList({"", "", ""}));
    EXPECT_EQ(Form->CurrentResCategoryItem(), Added);
    EXPECT_EQ(Form->FCurrentResCategoryGuid, ItemGuid(Added));
    EXPECT_EQ(Form->lblResourcesHeading->text(), QStringLiteral(" [鸟类]中的学习资源"));
    EXPECT_EQ(Form->lstvResources->Count(), 0);
    EXPECT_TRUE(Form->acModifyResourceCategory->isEnabled());

    Fake.OnDialog = SaveCategoryName(QStringLiteral("飞鸟"));
    Form->acModifyResourceCategory->trigger();
    EXPECT_EQ(Added->Caption(), QStringLiteral("飞鸟"));
    // One dialog per action: the new category and the rename.
    EXPECT_EQ(Fake.DialogClasses.size(), 2);
    EXPECT_TRUE(Fake.Messages.isEmpty());
}

TEST_F(ResourcesManagerTest, ExportedCategoryImportsAsANewSelectedEntryWithItsCounts)
{
    // The form opened here is a temporary that is destroyed at the end of this statement; with no
    // category there is nothing to export.
    EXPECT_FALSE(Open()->acExportResCategory->isEnabled()); // no category to export
    FillLibrary();
    auto Form = Open();
    EXPECT_TRUE(Form->acExportResCategory->isEnabled());
    EXPECT_TRUE(Form->acImportResCategory->isEnabled());
    QTemporaryDir Shared;
    ASSERT_TRUE(Shared.isValid());
    const QString File = Shared.filePath(QStringLiteral("动物.xszlib"));
    // The save prompt answers with this path, and the open prompt below answers with the same
    // file.
    Fake.SaveAnswers.push_back(File);
    Form->acExportResCategory->trigger(); // 动物, the first, is selected
    ASSERT_TRUE(QFileInfo(File).isFile());

    Fake.OpenAnswers.push_back({File});
    Form->acImportResCategory->trigger();
    ASSERT_EQ(Form->lstvResLab->Count(), 4);
    TKLOListItem* Added = Form->lstvResLab->Item(3);
    // 动物 already exists, so the imported copy is named "动物 (2)" and keeps the source's counts 4,
    // 2, 2.
    EXPECT_EQ(Added->Caption(), QStringLiteral("动物 (2)"));
    EXPECT_EQ(Counts(Added), QStringList({"4", "2", "2"}));
    EXPECT_EQ(Form->CurrentResCategoryItem(), Added);
    EXPECT_EQ(Form->lblResourcesHeading->text(), QStringLiteral(" [动物 (2)]中的学习资源"));
    // A freshly opened form shows 动物, so the imported category must hold resources with the same
    // names in the same order.
    EXPECT_EQ(Captions(Form->lstvResources), Captions(Open()->lstvResources));
    ASSERT_EQ(Fake.Messages.size(), 2);
    EXPECT_EQ(Fake.Messages[1].Text, QStringLiteral("已导入类别“动物 (2)”，共 4 个资源。"));

    // Cancelled: the list stays as it is.
    Form->acImportResCategory->trigger();
    EXPECT_EQ(Form->lstvResLab->Count(), 4);
    EXPECT_EQ(Form->CurrentResCategoryItem(), Added);
}

TEST_F(ResourcesManagerTest, CategoryWithResourcesIsNotDeletedAnEmptyOneIs)
{
    FillLibrary();
    auto Form = Open();
    QString Refusal;
    // Asking the data object directly gives the refusal text the window must show after its
    // confirmation.
    ASSERT_FALSE(GetResCategoriesObject()->DeleteResCategory(kAnimals, Refusal));

    // The confirmation is answered so the deletion is tried; it is refused, the text is shown as a
    // warning and all three categories stay.
    Form->acDeleteResourceCategory->trigger();
    ASSERT_EQ(Fake.Messages.size(), 2);
    EXPECT_EQ(Fake.Messages[0].Text, QStringLiteral("您真的要删除选择的类别吗？"));
    EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Question);
    EXPECT_EQ(Fake.Messages[0].Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(Fake.Messages[1].Text, Refusal);
    EXPECT_EQ(Fake.Messages[1].Icon, TMsgIcon::Warning);
    EXPECT_EQ(Fake.Messages[1].Title, QStringLiteral("提示"));
    EXPECT_EQ(Form->lstvResLab->Count(), 3);

    // 空类 chosen and deleted: the resource side stays as it was.
    Form->lstvResLab->Item(2)->SetSelected(true);
    ASSERT_EQ(Form->lblResourcesHeading->text(), QStringLiteral(" [空类]中的学习资源"));
    Fake.Messages.clear();
    Form->acDeleteResourceCategory->trigger();
    EXPECT_EQ(Fake.Texts(), QStringList({"您真的要删除选择的类别吗？"}));
    EXPECT_EQ(Captions(Form->lstvResLab), QStringList({"动物", "水果"}));
    // The count is read from the database too, so the deletion is stored as well as shown.
    EXPECT_EQ(Lib.Count(QStringLiteral("select count(*) from ResCategories")), 2);
    EXPECT_FALSE(Form->acModifyResourceCategory->isEnabled());
    EXPECT_FALSE(Form->acDeleteResourceCategory->isEnabled());
    // After the deletion no category is current and the category actions are off, yet the heading
    // and FCurrentResCategoryGuid still name 空类.
    EXPECT_EQ(Form->lblResourcesHeading->text(), QStringLiteral(" [空类]中的学习资源"));
    EXPECT_EQ(Form->CurrentResCategoryItem(), nullptr);
    EXPECT_EQ(Form->FCurrentResCategoryGuid, kEmpty);

    // With no category chosen a new resource has nowhere to go.
    Form->acNewResource->trigger();
    EXPECT_EQ(Lib.Count(QStringLiteral("select count(*) from Resources")), 5);
}

TEST_F(ResourcesManagerTest, CountsOfADeletedCurrentCategoryAreNotRefreshedElsewhere)
{
    FillLibrary();
    auto Form = Open();
    // 动物's resources vanish behind the window's back, so it can be deleted
    // while its list still shows them; 水果 gains one it does not show yet.
    Lib.Exec(QStringLiteral("delete from Resources where CategoryGUID = ?"), {kAnimals});
    Lib.AddResource(TestGuid(6), kFruit, QStringLiteral("梨"));
    // 动物 is now empty in the database, so this deletion is not refused.
    Form->acDeleteResourceCategory->trigger();
    ASSERT_EQ(Captions(Form->lstvResLab), QStringList({"水果", "空类"}));

    // The resource list still shows the deleted category's entries; deleting 猫 from it removes the
    // entry.
    Form->lstvResources->Item(0)->SetSelected(true);
    Form->acDeleteResource->trigger();
    EXPECT_EQ(Captions(Form->lstvResources), QStringList({"狗", "鱼", "鸟"}));
    // 水果 really holds two resources now, so its unchanged "1" shows the delete recounted nothing
    // outside the deleted category.
    EXPECT_EQ(Counts(Form->lstvResLab->Item(0)), QStringList({"1", "1", "0"}));
}

TEST_F(ResourcesManagerTest, NewResourceIsNamedAndItsNameTypedAtOnce)
{
    FillLibrary();
    auto Form = Open(true);
    // Events are processed so the inline editor that the new resource opens has time to appear.
    Form->acNewResource->trigger();
    QApplication::processEvents();

    EXPECT_EQ(ResourcesIn(kAnimals), 5);
    ASSERT_EQ(Form->lstvResources->Count(), 5);
    TKLOListItem* Added = Form->lstvResources->Item(4);
    // The new entry is named 新资源1 and starts strange and studying.
    EXPECT_EQ(Added->Caption(), QStringLiteral("新资源1"));
    EXPECT_EQ(Added->SubItemText(1), QStringLiteral("陌生资源"));
    EXPECT_EQ(Added->SubItemText(2), QStringLiteral("学习状态"));
    auto* Editor = Form->lstvResources->IconView()->findChild<QLineEdit*>();
    ASSERT_NE(Editor, nullptr);
    EXPECT_EQ(Editor->text(), QStringLiteral("新资源1"));
    Editor->setText(QStringLiteral("兔子"));
    QTest::keyClick(Editor, Qt::Key_Return);
    QApplication::processEvents(); // the name is stored once the editor closes
    EXPECT_EQ(StoredResourceName(ItemGuid(Added)), QStringLiteral("兔子"));
    // Counts wait for the next opening.
    EXPECT_EQ(Counts(Form->lstvResLab->Item(0)), QStringList({"4", "2", "2"}));
    EXPECT_TRUE(Fake.Messages.isEmpty());
}

TEST_F(ResourcesManagerTest, RenameEditsTheFirstSelectedAndStoresOnlyNonBlankNames)
{
    FillLibrary();
    auto Form = Open(true);
    TKLOListView* Resources = Form->lstvResources;
    // Row 3 is selected before row 1, yet the editor must open on row 1, the first selected in
    // list order.
    Resources->Item(3)->SetSelected(true);
    Resources->Item(1)->SetSelected(true);
    // The trigger makes the database refuse the name 狼, and the direct call below captures the
    // exact message that refusal produces.
    Lib.Exec(QStringLiteral("create trigger NoWolves before update of ResourceName on Resources "
                            "when new.ResourceName = '狼' begin select raise(abort, '不许叫狼'); end"));
    QString Refusal;
    ASSERT_FALSE(GetResourceObject()->UpdateResourceName(TestGuid(2), QStringLiteral("狼"), Refusal));

    struct
    {
        QString Typed, Stored;
        QStringList Messages;
    } const Cases[] = {
        {" 小狗 ", " 小狗 ", {}},
        {"   ", " 小狗 ", {}},
        {"狼", " 小狗 ", {Refusal}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Typed.toStdString());
        Fake.Messages.clear();
        Form->acEditName->trigger();
        QApplication::processEvents();
        auto* Editor = Resources->IconView()->findChild<QLineEdit*>();
        ASSERT_NE(Editor, nullptr);
        EXPECT_EQ(Resources->IconView()->currentIndex().row(), 1);
        Editor->setText(C.Typed);
        QTest::keyClick(Editor, Qt::Key_Return);
        QApplication::processEvents(); // the editor goes
        // The entry keeps whatever was typed in every case, whether or not the name was stored.
        EXPECT_EQ(Resources->Item(1)->Caption(), C.Typed);
        EXPECT_EQ(StoredResourceName(TestGuid(2)), C.Stored);
        EXPECT_EQ(Fake.Texts(), C.Messages);
        if (!Fake.Messages.isEmpty()) {
            // A refused rename is reported with the information icon.
            EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Information);
        }
    }
}

TEST_F(ResourcesManagerTest, DeleteAsksWithTheCountAndRefreshesTheCategoryCounts)
{
    FillLibrary();
    auto Form = Open();
    TKLOListView* Resources = Form->lstvResources;
    // With nothing selected the action must not even ask.
    Form->acDeleteResource->trigger(); // nothing selected: no question
    EXPECT_TRUE(Fake.Messages.isEmpty());

    // Rows 0, 1 and 3 are 猫, 狗 and 鸟, so the question names 3.
    for (int Row : {0, 1, 3})
        Resources->Item(Row)->SetSelected(true);
    // Answering No must keep both the list and the database as they were.
    Fake.Answers = {TMsgAnswer::No};
    Form->acDeleteResource->trigger();
    ASSERT_EQ(Fake.Messages.size(), 1);
    EXPECT_EQ(Fake.Messages[0].Text, QStringLiteral("您真的要删除所选择的 [3] 个资源吗？"));
    EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Question);
    EXPECT_EQ(Fake.Messages[0].Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(Fake.Messages[0].Title, QStringLiteral("提示"));
    EXPECT_EQ(Resources->Count(), 4);
    EXPECT_EQ(ResourcesIn(kAnimals), 4);

    // The scripted answers are used up, and the deletion goes ahead, leaving only 鱼.
    Form->acDeleteResource->trigger();
    EXPECT_EQ(Captions(Resources), QStringList({"鱼"}));
    EXPECT_EQ(ResourcesIn(kAnimals), 1);
    // 鱼 is strange, so 动物 now counts 1, 1, 0; 水果 counts the same from its own 苹果.
    EXPECT_EQ(Counts(Form->lstvResLab->Item(0)), QStringList({"1", "1", "0"}));
    EXPECT_EQ(Counts(Form->lstvResLab->Item(1)), QStringList({"1", "1", "0"}));
    EXPECT_EQ(EnabledResourceActions(*Form), 0);
}

TEST_F(ResourcesManagerTest, MarksChangeEverySelectedEntryAndNothingElse)
{
    FillLibrary();
    struct
    {
        // A pointer to a form member, so each case can pick its action on a form opened later in
        // the loop.
        QAction* TResourcesManagerF::*Action;
        int Column;
        QString Text;
        QString Sql; // count of the two marked rows that now carry the mark
    } const Cases[] = {
        {&TResourcesManagerF::acSetToConversantResource, 1, "已熟记资源", "ResourceProgressInLearning = 9"},
        {&TResourcesManagerF::acSetToStrangeResource, 1, "陌生资源", "ResourceProgressInLearning = 0"},
        {&TResourcesManagerF::acSetToIdleState, 2, "闲置状态", "ResourceState = 0"},
        {&TResourcesManagerF::acSetToStudingState, 2, "学习状态", "ResourceState = 1"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text.toStdString());
        // Each case opens a new form, but the library is shared, so a case starts from the marks
        // the one before it left; the cases alternate so each one changes the pair.
        auto Form = Open();
        TKLOListView* Resources = Form->lstvResources;
        // 猫 (strange, studying) and 狗 (memorised, idle): a mixed pair.
        Resources->Item(0)->SetSelected(true);
        Resources->Item(1)->SetSelected(true);
        // The two unselected entries are recorded before the action so the test can show they are
        // left alone.
        const QStringList Untouched = {Resources->Item(2)->SubItemText(C.Column),
                                       Resources->Item(3)->SubItemText(C.Column)};
        const QStringList CountsBefore = Counts(Form->lstvResLab->Item(0));
        (Form.get()->*C.Action)->trigger();
        EXPECT_EQ(Resources->Item(0)->SubItemText(C.Column), C.Text);
        EXPECT_EQ(Resources->Item(1)->SubItemText(C.Column), C.Text);
        EXPECT_EQ((QStringList{Resources->Item(2)->SubItemText(C.Column), Resources->Item(3)->SubItemText(C.Column)}),
                  Untouched);
        // The Sql strings name the stored values each mark must leave on both selected rows.
        EXPECT_EQ(Lib.Count(QStringLiteral("select count(*) from Resources where ResourceGUID in (?, ?) and ")
                                + C.Sql,
                            {TestGuid(1), TestGuid(2)}),
                  2);
        EXPECT_EQ(Counts(Form->lstvResLab->Item(0)), CountsBefore) << "counts wait for the next opening";
        EXPECT_TRUE(Fake.Messages.isEmpty());
    }
}

TEST_F(ResourcesManagerTest, ViewActionsSwitchTheListAndTheirCheckMarks)
{
    FillLibrary();
    auto Form = Open(true);
    TKLOListView* Resources = Form->lstvResources;
    // The list view switches to the report view, whose icons are 64 by 64, and the two view
    // actions stay mutually exclusive.
    Form->acViewList->trigger();
    EXPECT_EQ(Resources->ViewStyle(), TViewStyle::Report);
    EXPECT_EQ(Resources->CurrentView(), Resources->ReportView());
    EXPECT_TRUE(Form->acViewList->isChecked());
    EXPECT_FALSE(Form->acViewGigImage->isChecked());
    EXPECT_EQ(Resources->ReportView()->iconSize(), QSize(64, 64));
    QStringList Columns;
    for (int C = 0; C < Resources->ColumnCount(); ++C)
        Columns.append(Resources->Model()->headerData(C, Qt::Horizontal).toString() + QStringLiteral(" ")
                       + QString::number(Resources->ReportView()->columnWidth(C)));
    EXPECT_EQ(Columns, QStringList({"资源名称 300", "学习进度 250", "状态 250"}));

    Form->acViewGigImage->trigger();
    EXPECT_EQ(Resources->ViewStyle(), TViewStyle::Icon);
    EXPECT_TRUE(Form->acViewGigImage->isChecked());
    EXPECT_FALSE(Form->acViewList->isChecked());
}

TEST_F(ResourcesManagerTest, PicturesVoicesAndBrowserOpenForTheFirstSelectedResource)
{
    FillLibrary();
    // A 40 by 40 blue image is written into the library, and its name is later set as a resource's
    // first picture.
    const QString Blue = Lib.WriteResourceImage(QStringLiteral("blue.Bmp"), QSize(40, 40), QColor(0, 0, 220));
    auto Form = Open(true);
    TKLOListView* Resources = Form->lstvResources;
    const int Edge = Form->FResourceFaceImageWidthAndHeight;
    // Samples the centre pixel of an entry's thumbnail, which shows whether the entry has been
    // redrawn with a new cover.
    const auto CentreColour = [&](int Row) {
        return QColor(Resources->LargeImages()->Image(Resources->Item(Row)->ImageIndex()).pixel(Edge / 2, Edge / 2));
    };
    // 鱼's thumbnail before any change gives the plain colour to compare with.
    const QColor Plain = CentreColour(2);

    QStringList Calls;
    // Each window gives its resource the blue cover, as the picture windows may.
    const auto Record = [&](const QString& Which) {
        // Which is copied into the inner lambda because the outer call's parameter no longer
        // exists by the time the form calls it.
        return [&, Which](const QString& Guid, const QString& Name) {
            Calls.append(Which + QStringLiteral(" ") + Guid + QStringLiteral(" ") + Name);
            Lib.Exec(QStringLiteral("update Resources set ResourceFirstPicName = ? where ResourceGUID = ?"),
                     {Blue, Guid});
        };
    };
    // These replace the form's launchers, so no window opens and each call is logged instead.
    Form->ResourceCalls.ResImageManage = Record(QStringLiteral("pictures"));
    Form->ResourceCalls.ResourceImagesViewer = Record(QStringLiteral("browser"));
    Form->ResourceCalls.ResourceAudioManager = Record(QStringLiteral("voices"));

    // Nothing selected: nothing opens.
    Form->acResourceImagesManage->trigger();
    Form->acRecordResourceVoice->trigger();
    EXPECT_TRUE(Calls.isEmpty());

    // Selected last to first; the first in list order (鱼) is the one.
    Resources->Item(3)->SetSelected(true);
    Resources->Item(2)->SetSelected(true);
    Form->acRecordResourceVoice->trigger();
    EXPECT_EQ(Calls, QStringList({"voices " + TestGuid(3) + " 鱼"}));
    EXPECT_EQ(CentreColour(2), Plain) << "the voice manager refreshes nothing";

    // After the picture manager the form redraws the entry, so its centre turns blue.
    Form->acResourceImagesManage->trigger();
    EXPECT_EQ(Calls.last(), "pictures " + TestGuid(3) + " 鱼");
    EXPECT_EQ(CentreColour(2), QColor(0, 0, 220)) << "the entry shows its new cover";

    // A double-click opens the browser for the entry clicked, then refreshes it.
    Resources->ClearSelection();
    EXPECT_EQ(CentreColour(0), Plain);
    // What a window system sends for a double-click.
    QWidget* Viewport = Resources->IconView()->viewport();
    const QPoint At = CentreOf(Resources, Resources->Item(0));
    // A single click, then the double-click, then a release, the sequence a window system sends,
    // so the view receives a true double-click.
    QTest::mouseClick(Viewport, Qt::LeftButton, {}, At);
    QTest::mouseDClick(Viewport, Qt::LeftButton, {}, At);
    QTest::mouseRelease(Viewport, Qt::LeftButton, {}, At);
    EXPECT_EQ(Calls.last(), "browser " + TestGuid(1) + " 猫");
    EXPECT_EQ(CentreColour(0), QColor(0, 0, 220));
    // Voices, pictures and browser: the single click before the double-click opened nothing extra.
    EXPECT_EQ(Calls.size(), 3);
}

TEST_F(ResourcesManagerTest, ActionsOpenTheFeatureWindowsTheVoiceManagerForTheFirstSelected)
{
    // SDL_AUDIODRIVER=dummy lets SDL start audio without a sound device.
    qputenv("SDL_AUDIODRIVER", "dummy"); // nothing is played here
    FillLibrary();
    auto Form = Open();
    // The defaults are the features' own launchers.
    using TLauncher = void (*)(const QString&, const QString&);
    const struct
    {
        const TResourcesManagerF::TResourceCall& Call;
        TLauncher Launcher;
    } Defaults[] = {{Form->ResourceCalls.ResImageManage, &CallResImageManage},
                    {Form->ResourceCalls.ResourceImagesViewer, &CallResourceImagesViewer},
                    {Form->ResourceCalls.ResourceAudioManager, &CallResourceAudioManager}};
    for (const auto& D : Defaults) {
        // std::function::target gives a pointer only when the stored callable is exactly this
        // function-pointer type, so a null here means the default is something else.
        ASSERT_NE(D.Call.target<TLauncher>(), nullptr);
        EXPECT_EQ(*D.Call.target<TLauncher>(), D.Launcher);
    }

    QString Caption;
    // The fake runs this instead of showing the dialog; rejecting it closes the voice manager at
    // once.
    Fake.OnDialog = [&](QDialog& D) {
        Caption = D.windowTitle();
        return int(QDialog::Rejected);
    };
    Form->lstvResources->Item(3)->SetSelected(true);
    Form->lstvResources->Item(1)->SetSelected(true);
    Form->acRecordResourceVoice->trigger();
    EXPECT_EQ(Fake.DialogClasses, QStringList({"TKLOResourceAudioManagerF"}));
    // Rows 3 and 1 are selected, and the caption names 狗, row 1, the first in list order.
    EXPECT_EQ(Caption, QStringLiteral("资源 [狗] 的语音管理"));
}

TEST_F(ResourcesManagerTest, BandHintWrapsWithTheWindowWidth)
{
    auto Form = Open(true);
    // Maximised windows ignore resize, so the window is first returned to its normal state.
    Form->setWindowState(Qt::WindowNoState);
    for (int Width : {978, 1200, 1500}) {
        Form->resize(Width, 600);
        // The label keeps a 266-pixel margin: 978 gives 712, 1200 gives 934 and 1500 gives 1234.
        EXPECT_EQ(Form->Label2->width(), Width - 266);
    }
    EXPECT_TRUE(Form->Label2->wordWrap());
    EXPECT_EQ(Form->Label2->pos(), QPoint(233, 35));
}

TEST_F(ResourcesManagerTest, CallResourcesManagerRunsTheWindowModally)
{
    FillLibrary();
    QString Heading;
    // The fake hands over every dialog as a QDialog, so the cast picks out the manager and reads
    // its heading while it is up.
    Fake.OnDialog = [&](QDialog& D) {
        if (auto* Form = dynamic_cast<TResourcesManagerF*>(&D))
            Heading = Form->lblResourcesHeading->text();
        return int(QDialog::Accepted);
    };
    // The window runs as a dialog through the fake, which records its class name.
    CallResourcesManager();
    EXPECT_EQ(Fake.DialogClasses, QStringList({"TResourcesManagerF"}));
    EXPECT_EQ(Heading, QStringLiteral(" [动物]中的学习资源"));
}
