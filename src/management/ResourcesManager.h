#pragma once
// The resource manager: categories with their counts on the left, the chosen
// category's resources on the right as thumbnails or report rows, and the
// actions that create, rename, mark and delete them and open their pictures
// and voices. Every read and write goes through the list operations and the
// stores.

#include <QDialog>
#include <QPersistentModelIndex>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QVBoxLayout;
class TKLOListItem;
class TKLOListView;

// Edge of the square resource thumbnails on a screen of the given width:
// what is left beside the category list and the margins, in four columns.
int ResourceFaceImageSize(int ScreenWidth);
// Width of the band's wrapping hint in a window of the given width.
int BandHintWidth(int WindowWidth);
// The right-hand heading once a category is shown.
QString ResourcesHeadingText(const QString& CategoryName);
// The question before resources are deleted.
QString DeleteResourcesQuestion(int Count);

class TResourcesManagerF : public QDialog
{
    Q_OBJECT
public:
    explicit TResourcesManagerF(QWidget* Parent = nullptr);
    ~TResourcesManagerF() override;

    // The windows opened for one resource (its GUID and name). Tests replace
    // them to see which resource each action hands on.
    using TResourceCall = std::function<void(const QString& ResGuid, const QString& ResName)>;
    struct TResourceCalls
    {
        TResourceCall ResImageManage;       // pictures
        TResourceCall ResourceImagesViewer; // picture browser (double-click)
        TResourceCall ResourceAudioManager; // voices
    } ResourceCalls;

    // The category entry whose resources the right-hand list shows; invalid
    // until one is chosen, and again once that entry has been removed. Its
    // GUID stays.
    QPersistentModelIndex FCurrentResCategoryItem;
    QString FCurrentResCategoryGuid;
    int FResourceFaceImageWidthAndHeight = 0;
    // The entry FCurrentResCategoryItem names, or null.
    TKLOListItem* CurrentResCategoryItem() const;

    QLabel* Image1 = nullptr; // band picture
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr; // wraps with the window's width
    QLabel* Label3 = nullptr;
    QLabel* lblResLabHeading = nullptr;
    QLabel* lblResourcesHeading = nullptr;
    QToolBar* tbResLab = nullptr;
    QToolBar* tbResLabExchange = nullptr; // export and import, a row of their own
    QToolBar* tbResources = nullptr;
    TKLOListView* lstvResLab = nullptr;
    TKLOListView* lstvResources = nullptr;
    QMenu* pmResLab = nullptr;
    QMenu* pmResources = nullptr;

    QAction* acNewResourceCategory = nullptr;
    QAction* acModifyResourceCategory = nullptr;
    QAction* acDeleteResourceCategory = nullptr;
    QAction* acExportResCategory = nullptr;
    QAction* acImportResCategory = nullptr;
    QAction* acNewResource = nullptr;
    QAction* acEditName = nullptr;
    QAction* acDeleteResource = nullptr;
    QAction* acResourceImagesManage = nullptr;
    QAction* acRecordResourceVoice = nullptr;
    QAction* acSetToStrangeResource = nullptr;
    QAction* acSetToConversantResource = nullptr;
    QAction* acSetToIdleState = nullptr;
    QAction* acSetToStudingState = nullptr;
    QAction* acViewGigImage = nullptr;
    QAction* acViewList = nullptr;
    QAction* acSelectAll = nullptr;

    void FormCreate();
    void FormDestroy();
    void lstvResLabClick();
    void lstvResourcesClick();
    void lstvResourcesDblClick();
    void lstvResourcesEdited(TKLOListItem* Item, const QString& NewName);
    void acNewResourceCategoryExecute();
    void acModifyResourceCategoryExecute();
    void acDeleteResourceCategoryExecute();
    void acExportResCategoryExecute();
    void acImportResCategoryExecute();
    void acNewResourceExecute();
    void acEditNameExecute();
    void acDeleteResourceExecute();
    void acResourceImagesManageExecute();
    void acRecordResourceVoiceExecute();
    void acSetToStrangeResourceExecute();
    void acSetToConversantResourceExecute();
    void acSetToIdleStateExecute();
    void acSetToStudingStateExecute();
    void acViewGigImageExecute();
    void acViewListExecute();
    void acSelectAllExecute();

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildBand(QVBoxLayout* Layout);
    QWidget* BuildCategoryPanel();
    QWidget* BuildResourcePanel();
    void BuildActions();
    void UpdateCategoryButtons();
    void UpdateResourceButtons();
    void lstvResLabSelectionChanged();
    void lstvResLabItemClicked();
    // Opens a window for the first selected resource (in list order), then
    // shows its entry afresh when asked.
    void OpenForFirstSelected(const TResourceCall& Call, bool Refresh);
    using TMarkSetter = void (*)(TKLOListView*, int Width, int Height, int Value);
    void MarkSelectedResources(TMarkSetter Setter, int Value);

    // Set when the category selection changed since the last mouse press on
    // the list: the click that follows has then been handled already.
    bool FCategoryChangedSincePress = false;
};

// Opens the resource manager modally.
void CallResourcesManager();
