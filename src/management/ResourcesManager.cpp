/*
 * Builds the resource manager dialog: a band of hints at the top, then a fixed-width category
 * column beside a stretching resource column. One action table feeds both tool bars and both
 * context menus. BuildActions must run before the panels are built, because AddActions turns any
 * still-null action pointer into a separator. Choosing a category, whether by click, by keyboard
 * or by the first selection in FormCreate, goes through lstvResLabClick, which reloads the
 * right-hand list. A flag set on selection change and cleared on each mouse press keeps one click
 * from loading that list twice. Resource actions hand the first selected resource's GUID and name
 * to the replaceable ResourceCalls and then redraw its entry.
 */
#include "ResourcesManager.h"

#include "CategoryFileActions.h"
#include "KLOResCategoryProperty.h"
#include "PictureCaller.h"
#include "WindowParts.h"
#include "controls/KLOListView.h"
#include "data/DBAccessObjects.h"
#include "data/lists/KLOUIControl.h"
#include "platform/ErrorGuard.h"
#include "platform/Fonts.h"
#include "platform/Prompts.h"
#include "platform/WindowLook.h"
#include "voice/VoiceCaller.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used only by ResourceFaceImageSize, together with kThumbnailMargins and kThumbnailColumns.
constexpr int kCategoryListWidth = 262;
// Fixed width of the whole left column, which holds the heading, both category tool bars and the
// category list.
constexpr int kCategoryPanelWidth = 270;
constexpr int kThumbnailColumns = 4;
constexpr int kThumbnailMargins = 220;
// The band picture is placed at x 3 and is this wide, so it ends at x 229; the band text starts at
// kBandTextLeft, 233.
constexpr int kBandPictureWidth = 226;
// Room kept right of the wrapping hint: a 978-wide window gives BandHintWidth 978 - 226 - 40 =
// 712.
constexpr int kBandHintMargin = 40;
// The band picture is 81 high and is centred vertically: (108 - 81) / 2 = 13 from the top.
constexpr int kBandHeight = 108;
constexpr int kBandTextLeft = 233;
constexpr int kHeadingHeight = 24;
// Serves as the outer margin of the dialog and as the spacing between the band and the panels, and
// between the two panels.
constexpr int kBorder = 4;
// Thumbnails never get smaller than the pictures of the report view.
constexpr int kSmallestThumbnail = 64;

// Background of both panel headings; their text is drawn white on it.
const QColor kHeadingColour(129, 97, 87);

// A QLabel paints its palette's Window colour only with auto-fill on, so without
// setAutoFillBackground the heading stays transparent.
QLabel* MakeHeading(const QString& Text, QWidget* Parent)
{
    auto* Heading = new QLabel(Text, Parent);
    Heading->setFixedHeight(kHeadingHeight);
    Heading->setAutoFillBackground(true);
    QPalette Palette = Heading->palette();
    Palette.setColor(QPalette::Window, kHeadingColour);
    Palette.setColor(QPalette::WindowText, Qt::white);
    Heading->setPalette(Palette);
    return Heading;
}

// The tool bar is fixed in place and cannot be torn off. Its buttons show the action's iconText
// beside a 16 x 16 icon.
QToolBar* MakeToolBar(QWidget* Parent)
{
    auto* Bar = new QToolBar(Parent);
    Bar->setMovable(false);
    Bar->setFloatable(false);
    Bar->setIconSize(QSize(16, 16));
    Bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Tight buttons, so the whole resource bar fits beside the category list
    // on common screens.
    Bar->setStyleSheet(QStringLiteral("QToolButton { padding: 1px 1px; margin: 0px; }"));
    return Bar;
}

// Adds actions in order; a null entry is a separator.
void AddActions(QWidget* Target, std::initializer_list<QAction*> Actions)
{
    // If Target is neither a QToolBar nor a QMenu, null entries are skipped silently and only the
    // real actions are added.
    for (QAction* Action : Actions) {
        if (Action)
            Target->addAction(Action);
        else if (auto* Bar = qobject_cast<QToolBar*>(Target))
            Bar->addSeparator();
        else if (auto* Menu = qobject_cast<QMenu*>(Target))
            Menu->addSeparator();
    }
}

// The selection stays plainly visible while another control has the focus.
void KeepSelectionVisible(QWidget* View)
{
    // Copies the Active highlight colours into the Inactive group, so the selection looks the same
    // whether or not the view has the focus.
    QPalette Palette = View->palette();
    for (const QPalette::ColorRole Role : {QPalette::Highlight, QPalette::HighlightedText})
        Palette.setColor(QPalette::Inactive, Role, Palette.color(QPalette::Active, Role));
    View->setPalette(Palette);
}

// The menu is both what pops up and the connection's context object, so the connection ends when
// the menu is destroyed.
void ShowContextMenuOf(TKLOListView* List, QMenu* Menu)
{
    List->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(List, &QWidget::customContextMenuRequested, Menu,
                     [List, Menu](const QPoint& Pos) { Menu->popup(List->mapToGlobal(Pos)); });
}

} // namespace

// For example, a 1920-wide screen gives (1920 - 262 - 220) / 4 = 359, with integer division
// dropping the half. A 1024 screen gives 135. A 480 screen gives -2 / 4 = 0, which is raised to
// 64.
int ResourceFaceImageSize(int ScreenWidth)
{
    return std::max(kSmallestThumbnail,
                    (ScreenWidth - kCategoryListWidth - kThumbnailMargins) / kThumbnailColumns);
}

// For a window narrower than 266 the result is negative; no lower bound is applied here.
int BandHintWidth(int WindowWidth)
{
    return WindowWidth - kBandPictureWidth - kBandHintMargin;
}

// The leading space is there to match the two-space indent of the other heading texts.
QString ResourcesHeadingText(const QString& CategoryName)
{
    return QStringLiteral(" [") + CategoryName + QStringLiteral("]中的学习资源");
}

QString DeleteResourcesQuestion(int Count)
{
    return QStringLiteral("您真的要删除所选择的 [") + QString::number(Count) + QStringLiteral("] 个资源吗？");
}

// The default ResourceCalls point at the real windows; because they are plain fields, they can be
// swapped after construction. FormCreate runs last, once every widget and action exists. It is
// wrapped in RunGuarded, as each signal handler is wrapped in Guarded.
TResourcesManagerF::TResourcesManagerF(QWidget* Parent) : QDialog(Parent)
{
    ResourceCalls.ResImageManage = &CallResImageManage;
    ResourceCalls.ResourceImagesViewer = &CallResourceImagesViewer;
    ResourceCalls.ResourceAudioManager = &CallResourceAudioManager;
    setWindowTitle(QStringLiteral("学习资源管理"));
    setWindowFlags(kToolWindowFlags);
    ApplyDialogLook(this);
    setFont(InterfaceFont(14));

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    Layout->setSpacing(kBorder);
    BuildBand(Layout);
    BuildActions();
    auto* Panels = new QHBoxLayout;
    Panels->setSpacing(kBorder);
    Panels->addWidget(BuildCategoryPanel());
    Panels->addWidget(BuildResourcePanel(), 1);
    Layout->addLayout(Panels, 1);

    // Starting size only; SetMaximised then resizes the window to the primary screen's available
    // area whenever a primary screen exists.
    resize(978, 500);
    SetMaximised(this);
    CentreOnScreen(this);
    RunGuarded([this] { FormCreate(); });
}

// This runs before Qt deletes the child widgets, so both lists still exist while their items'
// GUIDs are freed.
TResourcesManagerF::~TResourcesManagerF()
{
    FormDestroy();
}

// Inside the band, widgets are placed by absolute geometry rather than by a layout. Only Label2's
// width follows the window, through resizeEvent.
void TResourcesManagerF::BuildBand(QVBoxLayout* Layout)
{
    auto* Band = new QFrame(this);
    Band->setObjectName(QStringLiteral("Band"));
    Band->setStyleSheet(QStringLiteral("QFrame#Band { border: 1px solid rgb(128, 128, 128); }"));
    Band->setFixedHeight(kBandHeight);
    Image1 = new QLabel(Band);
    Image1->setGeometry(3, (kBandHeight - 81) / 2, kBandPictureWidth, 81);
    Image1->setPixmap(QPixmap(QStringLiteral(":/pictures/ManagerBanner.png")));
    Label1 = new QLabel(QStringLiteral("管理好“小石子”的学习资源，有助于提高宝宝的学习效率！"), Band);
    Label1->setGeometry(kBandTextLeft, 9, 700, 22);
    QFont Bold = Label1->font();
    Bold.setBold(true);
    Label1->setFont(Bold);
    Label2 = new QLabel(
        QStringLiteral("闲置的资源不能进行学习或复习。要让一个资源参与“学习”，请将资源标记为“陌生”资源，"
                       "并设置为“学习”状态；要让一个资源参与“复习”或“考一考”，请将资源标记为“熟记”资源，"
                       "并设置为“学习”状态。"),
        Band);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // This width comes from the dialog's width at build time, which is before resize(978, 500).
    // resizeEvent corrects it on every later resize.
    Label2->setGeometry(kBandTextLeft, 35, BandHintWidth(width()), 42);
    Label3 = new QLabel(
        QStringLiteral("您也可以点击“新资源”按钮，添加新的资源，并给新资源添加图片，录制语音。"), Band);
    Label3->setGeometry(kBandTextLeft, 79, 700, 22);
    Layout->addWidget(Band);
}

QWidget* TResourcesManagerF::BuildCategoryPanel()
{
    auto* Panel = new QWidget(this);
    Panel->setFixedWidth(kCategoryPanelWidth);
    auto* Column = new QVBoxLayout(Panel);
    Column->setContentsMargins(0, 0, 0, 0);
    Column->setSpacing(0);
    lblResLabHeading = MakeHeading(QStringLiteral("  资源库"), Panel);
    tbResLab = MakeToolBar(Panel);
    // The nullptr entries become tool bar separators.
    AddActions(tbResLab, {acNewResourceCategory, nullptr, acModifyResourceCategory, nullptr,
                          acDeleteResourceCategory});
    // The category tool bar is too narrow for five buttons with their captions.
    tbResLabExchange = MakeToolBar(Panel);
    AddActions(tbResLabExchange, {acExportResCategory, acImportResCategory});

    lstvResLab = new TKLOListView(Panel);
    lstvResLab->SetColumns({{QStringLiteral("名称"), 120},
                            {QStringLiteral("总数"), 40},
                            {QStringLiteral("陌生"), 40},
                            {QStringLiteral("熟记"), 40}});
    // A report view with single selection and no in-place editing, so at most one category is ever
    // current.
    lstvResLab->SetViewStyle(TViewStyle::Report);
    lstvResLab->SetMultiSelect(false);
    lstvResLab->SetReadOnly(true);
    lstvResLab->SetSmallImageSize(QSize(32, 32));
    lstvResLab->SmallImages()->Add(QImage(QStringLiteral(":/icons/Category.png")));
    KeepSelectionVisible(lstvResLab->ReportView());
    // The list has separate report and icon views, so both viewports are filtered. eventFilter
    // uses their mouse presses to clear FCategoryChangedSincePress.
    lstvResLab->ReportView()->viewport()->installEventFilter(this);
    lstvResLab->IconView()->viewport()->installEventFilter(this);

    pmResLab = new QMenu(this);
    AddActions(pmResLab, {acNewResourceCategory, nullptr, acModifyResourceCategory, acDeleteResourceCategory,
                          nullptr, acExportResCategory, acImportResCategory});
    ShowContextMenuOf(lstvResLab, pmResLab);

    // Both signals lead to lstvResLabClick. The two wrappers and the flag decide which of them
    // actually loads the list for a given click.
    connect(lstvResLab, &TKLOListView::SelectionChanged, this,
            Guarded([this] { lstvResLabSelectionChanged(); }));
    connect(lstvResLab, &TKLOListView::ItemClicked, this, Guarded([this] { lstvResLabItemClicked(); }));

    Column->addWidget(lblResLabHeading);
    Column->addWidget(tbResLab);
    Column->addWidget(tbResLabExchange);
    Column->addWidget(lstvResLab, 1);
    return Panel;
}

QWidget* TResourcesManagerF::BuildResourcePanel()
{
    auto* Panel = new QWidget(this);
    auto* Column = new QVBoxLayout(Panel);
    Column->setContentsMargins(0, 0, 0, 0);
    Column->setSpacing(0);
    lblResourcesHeading = MakeHeading(QStringLiteral("  资源库中的资源"), Panel);
    tbResources = MakeToolBar(Panel);
    AddActions(tbResources, {acNewResource, acEditName, acDeleteResource, nullptr, acResourceImagesManage,
                             acRecordResourceVoice, nullptr, acSetToStrangeResource,
                             acSetToConversantResource, nullptr, acSetToIdleState, acSetToStudingState,
                             nullptr, acViewGigImage, acViewList});

    lstvResources = new TKLOListView(Panel);
    lstvResources->SetColumns({{QStringLiteral("资源名称"), 300},
                               {QStringLiteral("学习进度"), 250},
                               {QStringLiteral("状态"), 250}});
    // Multi-select lets the delete and mark actions work on many resources at once. The
    // open-window actions use only the first selected one.
    lstvResources->SetMultiSelect(true);
    lstvResources->SetReadOnly(false);
    lstvResources->SetSmallImageSize(QSize(64, 64));
    // Starts as thumbnails, which matches acViewGigImage being checked at the end of BuildActions.
    lstvResources->SetViewStyle(TViewStyle::Icon);

    pmResources = new QMenu(this);
    AddActions(pmResources, {acNewResource, nullptr, acEditName, acDeleteResource, nullptr,
                             acResourceImagesManage, acRecordResourceVoice, nullptr, acSetToStrangeResource,
                             acSetToConversantResource, nullptr, acSetToIdleState, acSetToStudingState,
                             nullptr, acSelectAll});
    ShowContextMenuOf(lstvResources, pmResources);

    connect(lstvResources, &TKLOListView::SelectionChanged, this, Guarded([this] { UpdateResourceButtons(); }));
    connect(lstvResources, &TKLOListView::ItemClicked, this, Guarded([this] { lstvResourcesClick(); }));
    connect(lstvResources, &TKLOListView::ItemDoubleClicked, this,
            Guarded([this] { lstvResourcesDblClick(); }));
    // An in-place rename is passed on as the item and its new caption.
    connect(lstvResources, &TKLOListView::ItemEdited, this,
            Guarded([this](TKLOListItem* Item, const QString& NewName) { lstvResourcesEdited(Item, NewName); }));

    Column->addWidget(lblResourcesHeading);
    Column->addWidget(tbResources);
    Column->addWidget(lstvResources, 1);
    return Panel;
}

// Each row creates one QAction and stores it in the member that the row's pointer-to-member names,
// so the panels must be built after this. Actions whose state depends on a selection start
// disabled until UpdateCategoryButtons or UpdateResourceButtons enables them.
void TResourcesManagerF::BuildActions()
{
    using THandler = void (TResourcesManagerF::*)();
    struct TActionRow
    {
        // Member that receives the created action; it is assigned through this->*Field.
        QAction* TResourcesManagerF::*Field;
        const char* ToolCaption;
        const char* MenuCaption; // null: shown on the tool bar only
        const char* Icon;
        bool Enabled;
        THandler Execute;
    };
    using F = TResourcesManagerF;
    // The rows are built once and shared by every dialog, because they hold only member pointers
    // and literals.
    static const TActionRow Rows[] = {
        {&F::acNewResourceCategory, "新类别", "新类别(&N)", "NewCategory", true,
         &F::acNewResourceCategoryExecute},
        {&F::acModifyResourceCategory, "修改", "修改(&M)", "ModifyCategory", false,
         &F::acModifyResourceCategoryExecute},
        {&F::acDeleteResourceCategory, "删除", "删除(&D)", "DeleteCategory", false,
         &F::acDeleteResourceCategoryExecute},
        {&F::acExportResCategory, "导出类别…", "导出类别(&E)…", "ExportCategory", false,
         &F::acExportResCategoryExecute},
        {&F::acImportResCategory, "导入类别…", "导入类别(&I)…", "ImportCategory", true,
         &F::acImportResCategoryExecute},
        {&F::acNewResource, "新资源", "新资源(&N)", "NewResource", true, &F::acNewResourceExecute},
        {&F::acEditName, "重命名", "重命名(&E)", "RenameResource", false, &F::acEditNameExecute},
        {&F::acDeleteResource, "删除", "删除(&D)", "DeleteResource", false, &F::acDeleteResourceExecute},
        {&F::acResourceImagesManage, "添加图片", "添加图片(&I)", "AddPictures", false,
         &F::acResourceImagesManageExecute},
        {&F::acRecordResourceVoice, "语音管理", "语音管理(&R)", "VoiceManage", false,
         &F::acRecordResourceVoiceExecute},
        {&F::acSetToStrangeResource, "标记为陌生资源", "标记为陌生资源(&M)", "MarkStrange", false,
         &F::acSetToStrangeResourceExecute},
        {&F::acSetToConversantResource, "标记为熟记资源", "标记为熟记资源(&S)", "MarkConversant", false,
         &F::acSetToConversantResourceExecute},
        {&F::acSetToIdleState, "闲置状态", "闲置状态(&Z)", "StateIdle", false, &F::acSetToIdleStateExecute},
        {&F::acSetToStudingState, "学习状态", "学习状态(&X)", "StateStuding", false,
         &F::acSetToStudingStateExecute},
        {&F::acViewGigImage, "缩略图视图", nullptr, "ViewThumbnails", true, &F::acViewGigImageExecute},
        {&F::acViewList, "列表视图", nullptr, "ViewList", true, &F::acViewListExecute},
        {&F::acSelectAll, "全选", "全选(&A)", "SelectAll", true, &F::acSelectAllExecute},
    };
    // Every row is connected the same way, so adding an action means adding one row here, a member
    // in the header and a handler.
    for (const TActionRow& Row : Rows) {
        const QString ToolCaption = QString::fromUtf8(Row.ToolCaption);
        auto* Action = new QAction(
            QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(Row.Icon) + QStringLiteral(".png")),
            Row.MenuCaption ? QString::fromUtf8(Row.MenuCaption) : ToolCaption, this);
        // With ToolButtonTextBesideIcon, the tool bar shows iconText, so tool buttons never show
        // the mnemonic form.
        Action->setIconText(ToolCaption); // what the tool bar shows
        Action->setEnabled(Row.Enabled);
        // The handler is copied into a local so the lambda can capture it by value; it cannot
        // capture the loop's row reference.
        const THandler Execute = Row.Execute;
        connect(Action, &QAction::triggered, this, Guarded([this, Execute] { (this->*Execute)(); }));
        this->*Row.Field = Action;
    }

    // The exclusive group keeps exactly one of the two view actions checked.
    auto* Views = new QActionGroup(this);
    Views->setExclusive(true);
    for (QAction* View : {acViewGigImage, acViewList}) {
        View->setCheckable(true);
        Views->addAction(View);
    }
    acViewGigImage->setChecked(true);
}

// Returns null while FCurrentResCategoryItem is invalid, both before any category is chosen and
// after that entry has been removed.
TKLOListItem* TResourcesManagerF::CurrentResCategoryItem() const
{
    return lstvResLab->ItemFromIndex(FCurrentResCategoryItem);
}

// Without a primary screen the size is worked out for a 1024-wide screen, which gives 135. The
// thumbnail size is set before anything is loaded, so every entry uses it.
void TResourcesManagerF::FormCreate()
{
    FCurrentResCategoryItem = QPersistentModelIndex();
    FCurrentResCategoryGuid.clear();
    const QScreen* Screen = QGuiApplication::primaryScreen();
    FResourceFaceImageWidthAndHeight = ResourceFaceImageSize(Screen ? Screen->geometry().width() : 1024);
    lstvResources->LargeImages()->SetSize(
        QSize(FResourceFaceImageWidthAndHeight, FResourceFaceImageWidthAndHeight));

    LoadResCategoriesToListView(lstvResLab);
    // Selecting the first runs the same handling as a click.
    lstvResLab->SelectAndShow(lstvResLab->Item(0));
}

// Each list item holds a GUID that must be freed before the items go away; the resource list does
// the same in lstvResLabClick before each reload.
void TResourcesManagerF::FormDestroy()
{
    FreeListItemsGuid(lstvResLab);
    FreeListItemsGuid(lstvResources);
}

// New-category and import are never disabled here. They do not need a selected category.
void TResourcesManagerF::UpdateCategoryButtons()
{
    const bool Chosen = lstvResLab->Selected() != nullptr;
    acModifyResourceCategory->setEnabled(Chosen);
    acDeleteResourceCategory->setEnabled(Chosen);
    acExportResCategory->setEnabled(Chosen);
}

// New-resource, select-all and the two view actions are left alone. They stay enabled whether or
// not anything is selected.
void TResourcesManagerF::UpdateResourceButtons()
{
    const bool Chosen = lstvResources->Selected() != nullptr;
    for (QAction* Action : {acEditName, acDeleteResource, acResourceImagesManage, acRecordResourceVoice,
                            acSetToStrangeResource, acSetToConversantResource, acSetToIdleState,
                            acSetToStudingState})
        Action->setEnabled(Chosen);
}

// The buttons are updated first, so that even with no selection the category actions are disabled.
// In that case the right-hand list and the current category stay as they were. Otherwise the old
// items' GUIDs are freed before the new category's resources load, and the resource buttons are
// re-read for the fresh list.
void TResourcesManagerF::lstvResLabClick()
{
    UpdateCategoryButtons();
    TKLOListItem* Item = lstvResLab->Selected();
    if (!Item)
        return;
    FCurrentResCategoryItem = QPersistentModelIndex(Item->index());
    FCurrentResCategoryGuid = ItemGuid(Item);
    lblResourcesHeading->setText(ResourcesHeadingText(Item->Caption()));
    FreeListItemsGuid(lstvResources);
    LoadResourcesToListView(FCurrentResCategoryGuid, FResourceFaceImageWidthAndHeight, lstvResources);
    UpdateResourceButtons();
}

void TResourcesManagerF::lstvResLabSelectionChanged()
{
    // A category chosen with the keyboard is shown at once, as a clicked one is.
    FCategoryChangedSincePress = true;
    lstvResLabClick();
}

// Trace of a press on a new category: eventFilter clears the flag, the selection change sets it
// and loads the list, and then this handler clears it and returns. Trace of a click on the
// category already selected: no selection change happens, the flag stays false, and the list is
// reloaded.
void TResourcesManagerF::lstvResLabItemClicked()
{
    // The press of this click changed the selection, which loaded the list.
    if (FCategoryChangedSincePress) {
        FCategoryChangedSincePress = false;
        return;
    }
    lstvResLabClick();
}

// The press is only observed here; the base call lets it reach the list as usual.
bool TResourcesManagerF::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonPress
        && (Watched == lstvResLab->ReportView()->viewport() || Watched == lstvResLab->IconView()->viewport()))
        FCategoryChangedSincePress = false;
    return QDialog::eventFilter(Watched, Event);
}

void TResourcesManagerF::lstvResourcesClick()
{
    UpdateResourceButtons();
}

// A double-click opens the picture browser for the first selected resource and redraws its entry
// afterwards.
void TResourcesManagerF::lstvResourcesDblClick()
{
    OpenForFirstSelected(ResourceCalls.ResourceImagesViewer, true);
}

// The list has already shown the new caption; RenameResourceItem takes the item and that name.
void TResourcesManagerF::lstvResourcesEdited(TKLOListItem* Item, const QString& NewName)
{
    RenameResourceItem(Item, NewName);
}

// Nothing happens with no selected resource or with an empty std::function. The persistent index
// is taken before the call because the window may change the list. It follows moved rows and
// becomes invalid if the row goes, and a null ItemFromIndex result skips the refresh.
void TResourcesManagerF::OpenForFirstSelected(const TResourceCall& Call, bool Refresh)
{
    TKLOListItem* Item = lstvResources->Selected();
    if (!Item || !Call)
        return;
    const QPersistentModelIndex Index(Item->index());
    Call(ItemGuid(Item), Item->Caption());
    // The window may have changed the cover; the entry is found again in
    // case the list changed meanwhile.
    if (TKLOListItem* Shown = Refresh ? lstvResources->ItemFromIndex(Index) : nullptr)
        RefreshResourceItem(FResourceFaceImageWidthAndHeight, FResourceFaceImageWidthAndHeight, Shown);
}

// The button states are read again because the call may change the list's selection.
void TResourcesManagerF::acNewResourceCategoryExecute()
{
    CallNewResCategory(lstvResLab);
    UpdateCategoryButtons();
}

void TResourcesManagerF::acModifyResourceCategoryExecute()
{
    CallModifyResCategory(lstvResLab);
}

void TResourcesManagerF::acDeleteResourceCategoryExecute()
{
    DeleteResCategoryItem(lstvResLab->Selected());
    UpdateCategoryButtons();
}

void TResourcesManagerF::acExportResCategoryExecute()
{
    if (TKLOListItem* Item = lstvResLab->Selected())
        ExportCategoryToFile(ItemGuid(Item), Item->Caption());
}

void TResourcesManagerF::acImportResCategoryExecute()
{
    // ImportCategoryFromFile fills Name alongside the returned GUID.
    QString Name;
    const QString Guid = ImportCategoryFromFile(&Name);
    // An empty GUID means no category was imported; in that case the list is left untouched.
    if (Guid.isEmpty())
        return;
    // Selecting the new entry shows its resources.
    RefreshResCategoryItem(AddResCategoryEntry(lstvResLab, Guid, Name));
}

void TResourcesManagerF::acNewResourceExecute()
{
    // Always into the category the list shows, and only while one is chosen.
    if (!lstvResLab->Selected() || FCurrentResCategoryGuid.isEmpty())
        return;
    AddNewResource(FCurrentResCategoryGuid, lstvResources);
}

void TResourcesManagerF::acEditNameExecute()
{
    if (TKLOListItem* Item = lstvResources->Selected())
        lstvResources->EditCaption(Item);
}

void TResourcesManagerF::acDeleteResourceExecute()
{
    const int Count = lstvResources->SelCount();
    if (Count == 0)
        return;
    // Only the No answer stops here; any other answer goes on to delete.
    if (ShowPrompt(DeleteResourcesQuestion(Count), TMsgIcon::Question, TMsgButtons::YesNo) == TMsgAnswer::No)
        return;
    DeleteSelectedResources(lstvResources);
    // Nothing to refresh once the shown category's entry is gone.
    RefreshResCategoryItem(CurrentResCategoryItem());
    UpdateResourceButtons();
}

// Like a double-click, this redraws the entry after the window closes, so a new cover picture
// shows.
void TResourcesManagerF::acResourceImagesManageExecute()
{
    OpenForFirstSelected(ResourceCalls.ResImageManage, true);
}

void TResourcesManagerF::acRecordResourceVoiceExecute()
{
    // Refresh is false, so the entry is not redrawn after the voice window closes.
    OpenForFirstSelected(ResourceCalls.ResourceAudioManager, false);
}

// The square thumbnail edge is passed as both width and height. Nothing is called unless at least
// one resource is selected.
void TResourcesManagerF::MarkSelectedResources(TMarkSetter Setter, int Value)
{
    if (lstvResources->Selected())
        Setter(lstvResources, FResourceFaceImageWidthAndHeight, FResourceFaceImageWidthAndHeight, Value);
}

void TResourcesManagerF::acSetToStrangeResourceExecute()
{
    // Strange and conversant set the learning progress through one setter. Idle and studying set
    // the state tag through another.
    MarkSelectedResources(SetSelectedResourcesProgressInLearning, ProgressStrange);
}

void TResourcesManagerF::acSetToConversantResourceExecute()
{
    MarkSelectedResources(SetSelectedResourcesProgressInLearning, ProgressConversant);
}

void TResourcesManagerF::acSetToIdleStateExecute()
{
    MarkSelectedResources(SetSelectedResourcesStateTag, StateIdle);
}

void TResourcesManagerF::acSetToStudingStateExecute()
{
    MarkSelectedResources(SetSelectedResourcesStateTag, StateStuding);
}

// The action is checked here too, so the checked view matches even when this runs without a
// trigger.
void TResourcesManagerF::acViewGigImageExecute()
{
    acViewGigImage->setChecked(true);
    lstvResources->SetViewStyle(TViewStyle::Icon);
}

void TResourcesManagerF::acViewListExecute()
{
    acViewList->setChecked(true);
    lstvResources->SetViewStyle(TViewStyle::Report);
}

void TResourcesManagerF::acSelectAllExecute()
{
    lstvResources->SelectAll();
}

void TResourcesManagerF::resizeEvent(QResizeEvent* Event)
{
    QDialog::resizeEvent(Event);
    // Only the width is recalculated; Label2 keeps its height and its place in the band.
    Label2->resize(BandHintWidth(width()), Label2->height());
}

void CallResourcesManager()
{
    // The form lives on the stack. ExecDialog returns once it closes, and the destructor then runs
    // FormDestroy.
    TResourcesManagerF Form;
    Prompts().ExecDialog(Form);
}
