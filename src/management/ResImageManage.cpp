/*
 * Builds and runs the picture management dialog for one resource. SetResourceInfo stores the
 * resource, starts a web search for its name and fills the thumbnail list. Every new picture goes
 * to CropAndStorePicture with that GUID and name: a browser capture, a picked file, a dropped file
 * or a pasted image. Drops are handled by the dialog itself and, through event filters, on behalf
 * of the browser and each of its child widgets. Every close passes through done, which runs
 * FormClose and so calls ChooseCoverWhenNone.
 */
#include "ResImageManage.h"

#include "controls/KLOListView.h"
#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"
#include "data/lists/KLOUIControl.h"
#include "management/JpegLoader.h"
#include "management/PictureActions.h"
#include "management/PictureImport.h"
#include "management/WindowParts.h"
#include "platform/BusyCursor.h"
#include "platform/ErrorGuard.h"
#include "platform/ErrorReport.h"
#include "platform/Fonts.h"
#include "platform/Prompts.h"
#include "platform/WindowLook.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

constexpr int kBorder = 8;
constexpr int kTopBarHeight = 40;
constexpr QSize kSearchBoxSize(225, 36);
constexpr QSize kButtonSize(100, 32);
constexpr int kListWidth = 225;
constexpr int kSplitterWidth = 6;

QPushButton* AddButton(QWidget* Bar, int Left, const QString& Caption, const QString& Icon)
{
    // The bar owns the button, so it is destroyed together with the window.
    auto* Button = new QPushButton(QIcon(Icon), Caption, Bar);
    Button->setIconSize(QSize(24, 24));
    // Centred vertically in the bar, (40 − 32) / 2 = 4 pixels from its top.
    Button->setGeometry(QRect(QPoint(Left, (kTopBarHeight - kButtonSize.height()) / 2), kButtonSize));
    // Enter belongs to the search box, never to a button.
    Button->setAutoDefault(false);
    Button->setDefault(false);
    return Button;
}

// Search results open their pictures in new windows, which an embedded
// browser does not have; they open in the view itself instead, where they
// can be captured.
void OpenNewWindowsInPlace(QWebEnginePage* Page)
{
    // Injected at document creation into the page's main world and into every frame, so it is in
    // place before the page's own scripts can call window.open.
    QWebEngineScript Script;
    Script.setName(QStringLiteral("OpenInPlace"));
    Script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    Script.setWorldId(QWebEngineScript::MainWorld);
    Script.setRunsOnSubFrames(true);
    Script.setSourceCode(QStringLiteral(R"(
document.addEventListener('click', function (e) {
  var a = e.target && e.target.closest ? e.target.closest('a[target]') : null;
  if (a && a.target !== '_self' && a.target !== '_parent') a.target = '_top';
}, true);
window.open = function (url) { if (url) window.top.location.href = url; return window.top; };
)"));
    // Registered once for the page; it applies to every later load, including each new search.
    Page->scripts().insert(Script);
}

bool IsReturnKey(const QEvent* Event)
{
    // Called only after the event type has been checked as a key event, so the cast holds.
    const int Key = static_cast<const QKeyEvent*>(Event)->key();
    return Key == Qt::Key_Return || Key == Qt::Key_Enter;
}

} // namespace

TResImageManageF::TResImageManageF(QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("资源图片管理"));
    setWindowFlags(kToolWindowFlags);
    ApplyDialogLook(this);
    // Drops are accepted by the dialog; the browser's share of them is taken over in eventFilter.
    setAcceptDrops(true);

    auto* Layout = NewBorderedLayout(this, kBorder);

    auto* TopBar = new QWidget(this);
    TopBar->setFixedHeight(kTopBarHeight);
    edtSearchKey = new QLineEdit(TopBar);
    // Centred vertically in the bar, (40 − 36) / 2 = 2 pixels from its top.
    edtSearchKey->setGeometry(QRect(QPoint(0, (kTopBarHeight - kSearchBoxSize.height()) / 2), kSearchBoxSize));
    edtSearchKey->setFont(InterfaceFont(21));
    edtSearchKey->setPlaceholderText(QStringLiteral("输入要检索的图片名称，并按回车键。"));
    edtSearchKey->setToolTip(edtSearchKey->placeholderText());
    // Lets eventFilter catch Enter in the box and start a search.
    edtSearchKey->installEventFilter(this);
    // Left offsets are fixed pixel positions in the bar rather than a layout.
    btnSearch = AddButton(TopBar, 231, QStringLiteral("查找图片(&F)"), QStringLiteral(":/icons/SearchPicture.png"));
    btnCapture = AddButton(TopBar, 349, QStringLiteral("截取图片(&J)"), QStringLiteral(":/icons/CapturePicture.png"));
    btnOpenLocal =
        AddButton(TopBar, 449, QStringLiteral("打开本地(&O)"), QStringLiteral(":/icons/OpenLocalPicture.png"));
    btnDeletePicture =
        AddButton(TopBar, 568, QStringLiteral("删除图片(&D)"), QStringLiteral(":/icons/DeletePicture.png"));
    btnSetCover = AddButton(TopBar, 668, QStringLiteral("设为封面"), QStringLiteral(":/icons/SetCover.png"));
    Layout->addWidget(TopBar);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setHandleWidth(kSplitterWidth);
    Splitter1->setChildrenCollapsible(false);
    lstvResImages = new TKLOListView(Splitter1);
    lstvResImages->LargeImages()->SetSize(QSize(kManageThumbnailSize, kManageThumbnailSize));
    WebBrowser1 = new QWebEngineView(Splitter1);
    // Done before any URL is set, so the very first search page already gets the script.
    OpenNewWindowsInPlace(WebBrowser1->page());
    WebBrowser1->installEventFilter(this);
    // Filters the children that exist now; children the browser adds later are caught by
    // ChildAdded in eventFilter.
    for (QObject* Child : WebBrowser1->children())
        Child->installEventFilter(this);
    Splitter1->addWidget(lstvResImages);
    Splitter1->addWidget(WebBrowser1);
    // Only the browser stretches; 10000 asks it to take all the remaining width, which leaves the
    // list at kListWidth.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({kListWidth, 10000});
    Layout->addWidget(Splitter1, 1);

    connect(btnSearch, &QPushButton::clicked, this, Guarded([this] { btnSearchClick(); }));
    connect(btnCapture, &QPushButton::clicked, this, Guarded([this] { btnCaptureClick(); }));
    connect(btnOpenLocal, &QPushButton::clicked, this, Guarded([this] { btnOpenLocalClick(); }));
    connect(btnDeletePicture, &QPushButton::clicked, this, Guarded([this] { btnDeletePictureClick(); }));
    connect(btnSetCover, &QPushButton::clicked, this, Guarded([this] { btnSetCoverClick(); }));
    connect(lstvResImages, &TKLOListView::ItemEdited, this,
            Guarded([this](TKLOListItem* Item, const QString& Text) { lstvResImagesEdited(Item, Text); }));
    // Load failures switch the view to the offline page; every other status is ignored.
    connect(WebBrowser1->page(), &QWebEnginePage::loadingChanged, this,
            Guarded([this](const QWebEngineLoadingInfo& Info) { WebBrowserLoadingChanged(Info); }));
    // The search box and the title editor keep Ctrl+V for their text.
    auto* Paste = new QShortcut(QKeySequence::Paste, this);
    // The shortcut's context is the whole window, and a focused line edit claims Ctrl+V through
    // its shortcut override, so this fires only when no editor has the focus.
    connect(Paste, &QShortcut::activated, this, Guarded([this] { PastePicture(); }));

    SetMaximised(this);
}

TResImageManageF::~TResImageManageF() = default;

void TResImageManageF::SetResourceInfo(const QString& ResGuid, const QString& ResName)
{
    // Returns before anything is stored when either text is blank, so nothing is searched or
    // listed.
    if (IsBlankText(ResGuid) || IsBlankText(ResName))
        return;
    // The busy cursor lasts until the function returns and covers the list load.
    TBusyCursor Busy;
    FResGuid = ResGuid;
    FResName = ResName;
    edtSearchKey->setText(ResName);
    // Only starts the page load, which goes on asynchronously while the list fills.
    btnSearchClick();
    LoadResImagesToListView(FResGuid, kManageThumbnailSize, kFilledThumbnailFrame, lstvResImages);
}

void TResImageManageF::btnSearchClick()
{
    WebBrowser1->setUrl(ImageSearchAddress(edtSearchKey->text()));
}

void TResImageManageF::WebBrowserLoadingChanged(const QWebEngineLoadingInfo& Info)
{
    // Started and succeeded loads return here, including the load of the offline page.
    if (Info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
        return;
    const QUrl Offline = OfflineSearchPageAddress();
    if (Info.url().adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == Offline)
        return; // the page that says so is missing too: leave the browser's own
    WebBrowser1->setUrl(Offline);
}

void TResImageManageF::btnCaptureClick()
{
    // Rendered from the page itself, so nothing lying over the window is taken.
    const QRect Area = CaptureRect(WebBrowser1->size());
    QImage Shot;
    // A browser no larger than the margin gives an empty area; Shot then stays null and is still
    // passed on.
    if (!Area.isEmpty()) {
        Shot = WebBrowser1->grab(Area).toImage();
        // A grab on a high-DPI screen is in device pixels; a ratio of 1 makes the image's size
        // equal its pixel count for cropping.
        Shot.setDevicePixelRatio(1);
    }
    CropAndStorePicture(this, Shot, FResGuid, FResName, lstvResImages);
}

void TResImageManageF::btnOpenLocalClick()
{
    const QStringList Chosen = Prompts().OpenFileNames(
        kOpenPictureTitle, GetSpecialFolderDir(CSIDL_DESKTOP), QtFileFilter(kOpenPictureFilter), false);
    // A cancelled dialog returns an empty list; otherwise only the first chosen file is imported.
    if (Chosen.isEmpty())
        return;
    QImage Picture;
    QString Why;
    // On failure Why carries the message and no crop window opens.
    if (!LoadLocalPicture(Chosen.first(), Picture, Why)) {
        ShowErrorReport(Why);
        return;
    }
    CropAndStorePicture(this, Picture, FResGuid, FResName, lstvResImages);
}

void TResImageManageF::btnDeletePictureClick()
{
    DeleteSelectedPicture(lstvResImages);
}

void TResImageManageF::btnSetCoverClick()
{
    SetSelectedPictureAsCover(FResGuid, lstvResImages);
}

void TResImageManageF::lstvResImagesEdited(TKLOListItem* Item, const QString& NewCaption)
{
    StorePictureTitle(Item, NewCaption);
}

void TResImageManageF::PastePicture()
{
    // Clipboard contents are read the same way as a drop: local files first, otherwise an image.
    const TPictureDrop Pasted = PicturesOf(QGuiApplication::clipboard()->mimeData());
    if (!Pasted.IsEmpty())
        ImportPictures(Pasted);
}

void TResImageManageF::ImportPictures(const TPictureDrop& Drop)
{
    // Each file gets its own crop window or error report, so one failure does not stop the rest.
    for (const QString& File : Drop.Files) {
        QImage Picture;
        QString Why;
        if (LoadDroppedPicture(File, Picture, Why))
            CropAndStorePicture(this, Picture, FResGuid, FResName, lstvResImages);
        else
            ShowErrorReport(Why);
    }
    // A dropped or pasted image is size-checked like a file, and the message uses the fixed
    // clipboard name even when the image came from a drag.
    if (Drop.Files.isEmpty() && !Drop.Picture.isNull()) {
        QString Why;
        if (CheckPictureSize(Drop.Picture.size(), QStringLiteral("剪贴板中的图片"), Why))
            CropAndStorePicture(this, Drop.Picture, FResGuid, FResName, lstvResImages);
        else
            ShowErrorReport(Why);
    }
}

void TResImageManageF::FormClose()
{
    ChooseCoverWhenNone(FResGuid, lstvResImages);
}

void TResImageManageF::done(int Result)
{
    // Accept, reject, Esc and the close button all end in done, so FormClose runs before the
    // dialog finishes.
    RunGuarded([this] { FormClose(); });
    QDialog::done(Result);
}

bool TResImageManageF::eventFilter(QObject* Watched, QEvent* Event)
{
    // Acted on at key release; returning true stops that release from being delivered any further.
    if (Watched == edtSearchKey && Event->type() == QEvent::KeyRelease && IsReturnKey(Event)) {
        RunGuarded([this] { btnSearchClick(); });
        return true;
    }
    // The browser makes its drawing surface later; it must not open dropped files itself.
    if (Watched == WebBrowser1 && Event->type() == QEvent::ChildAdded)
        static_cast<QChildEvent*>(Event)->child()->installEventFilter(this);
    // The box, the browser and its children all pass drag events here first, so a drop anywhere is
    // handled by the dialog.
    if (HandleDragEvent(Event))
        return true;
    return QDialog::eventFilter(Watched, Event);
}

void TResImageManageF::dragEnterEvent(QDragEnterEvent* Event)
{
    // Drags that are not copies of pictures fall back to the default handling.
    if (!HandleDragEvent(Event))
        QDialog::dragEnterEvent(Event);
}

void TResImageManageF::dragMoveEvent(QDragMoveEvent* Event)
{
    if (!HandleDragEvent(Event))
        QDialog::dragMoveEvent(Event);
}

void TResImageManageF::dropEvent(QDropEvent* Event)
{
    if (!HandleDragEvent(Event))
        QDialog::dropEvent(Event);
}

bool TResImageManageF::HandleDragEvent(QEvent* Event)
{
    const QEvent::Type Type = Event->type();
    // The cast below is valid only for these three event types.
    if (Type != QEvent::DragEnter && Type != QEvent::DragMove && Type != QEvent::Drop)
        return false;
    auto* Drag = static_cast<QDropEvent*>(Event);
    // A drag that cannot be copied, or that carries neither an image nor a local file, is left
    // alone.
    if (!(Drag->possibleActions() & Qt::CopyAction) || !CarriesPictures(Drag->mimeData()))
        return false;
    // A copy, never a move: the file manager must keep the parent's file.
    Drag->setDropAction(Qt::CopyAction);
    Drag->accept();
    if (Type == QEvent::Drop) {
        // The drag source waits for the drop to end; the cropping window comes after.
        const TPictureDrop Dropped = PicturesOf(Drag->mimeData());
        // Queued, so ImportPictures runs only after the drop event has returned to the drag
        // source.
        QMetaObject::invokeMethod(
            this, [this, Dropped] { RunGuarded([&] { ImportPictures(Dropped); }); }, Qt::QueuedConnection);
    }
    return true;
}
