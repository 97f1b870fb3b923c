/*
 * Builds and runs a browser for the stored pictures of one resource. A thumbnail list sits on the
 * left, the selected picture is shown in a scroll area, and the picture's voice file plays when
 * one exists. SetResourceInfo fills the list and selects the first item, and the first showEvent
 * then loads that picture. Clicks and keyboard moves both end in lstvResImagesClick; the
 * FSelecting flag and a mouse-button check keep programmatic selection and mouse presses from
 * loading a picture twice. Rename, delete and set-cover act on the selected item through the
 * shared picture actions, and delete closes the player first.
 */
#include "ResourceImagesViewer.h"

#include "audio/MediaPlayer.h"
#include "controls/KLOImage.h"
#include "controls/KLOListView.h"
#include "data/KLODirs.h"
#include "data/KLOPictureFile.h"
#include "data/lists/KLOUIControl.h"
#include "management/PictureActions.h"
#include "management/WindowParts.h"
#include "platform/ErrorGuard.h"
#include "platform/ErrorReport.h"
#include "platform/Fonts.h"
#include "platform/WindowLook.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kBorder = 8;
constexpr int kToolBarHeight = 30;
constexpr int kToolButtonWidth = 115;
constexpr int kListWidth = 159;
constexpr int kGap = 4;

} // namespace

// Each side is divided by 3 before doubling: 1920×1080 gives 1280×720, and 1366×768 gives 910×512.
QSize ViewerWindowSize(QSize Screen)
{
    return QSize((Screen.width() / 3) * 2, (Screen.height() / 3) * 2);
}

TKLOResourceImagesViewerF::TKLOResourceImagesViewerF(QWidget* Parent) : QDialog(Parent)
{
    setWindowFlags(kToolWindowFlags);
    setFont(InterfaceFont(13));

    auto* Layout = NewBorderedLayout(this, kBorder);

    ToolBar1 = NewToolBar(this, kToolBarHeight);
    const auto Add = [this](const QString& Caption, const QString& Icon) {
        return AddToolButton(ToolBar1, Caption, Icon, kToolButtonWidth);
    };
    tbRename = Add(QStringLiteral("图片重命名(&E)"), QStringLiteral(":/icons/RenamePicture.png"));
    tbDelete = Add(QStringLiteral("删除图片(&D)"), QStringLiteral(":/icons/DeletePicture.png"));
    ToolBar1->addSeparator();
    tbSetCover = Add(QStringLiteral("设为封面(&D)"), QStringLiteral(":/icons/SetCover.png"));
    ToolBar1->addSeparator();
    tbExit = Add(QStringLiteral("退出(&E)"), QStringLiteral(":/icons/ExitWindow.png"));
    Layout->addWidget(ToolBar1);

    auto* Body = new QHBoxLayout;
    Body->setSpacing(kGap);
    lstvResImages = new TKLOListView(this);
    // Fixed width, since there is no splitter to resize the list.
    lstvResImages->setFixedWidth(kListWidth);
    lstvResImages->LargeImages()->SetSize(QSize(kViewerThumbnailSize, kViewerThumbnailSize));
    QFont Bold = font();
    Bold.setBold(true);
    lstvResImages->setFont(Bold);
    Body->addWidget(lstvResImages);

    ScrollBox1 = new QScrollArea(this);
    SetWhiteBackground(ScrollBox1);
    ScrollBox1->setAlignment(Qt::AlignCenter);
    // The picture control fills the area and centres its picture; a larger
    // picture makes it larger, and the area scrolls.
    ScrollBox1->setWidgetResizable(true);
    Image1 = new TKLOImage;
    ScrollBox1->setWidget(Image1); // takes ownership
    Body->addWidget(ScrollBox1, 1);
    Layout->addLayout(Body, 1);

    // Parented to the window, so the player is destroyed with it.
    MediaPlayer1 = new TMediaPlayer(this);

    connect(tbRename, &QToolButton::clicked, this, Guarded([this] { tbRenameClick(); }));
    connect(tbDelete, &QToolButton::clicked, this, Guarded([this] { tbDeleteClick(); }));
    connect(tbSetCover, &QToolButton::clicked, this, Guarded([this] { tbSetCoverClick(); }));
    connect(tbExit, &QToolButton::clicked, this, Guarded([this] { tbExitClick(); }));
    connect(lstvResImages, &TKLOListView::ItemClicked, this, Guarded([this] { lstvResImagesClick(); }));
    // The keyboard moves the selection without a click; a mouse press is
    // followed by its click, which does the work once.
    connect(lstvResImages, &TKLOListView::SelectionChanged, this, Guarded([this] {
                // FSelecting is set by SelectFirst, so its selection does not load the picture
                // from here.
                if (!FSelecting && QApplication::mouseButtons() == Qt::NoButton)
                    lstvResImagesClick();
            }));
    connect(lstvResImages, &TKLOListView::ItemEdited, this,
            Guarded([this](TKLOListItem* Item, const QString& Text) { lstvResImagesEdited(Item, Text); }));

    // Without a primary screen the window keeps its default size and is still centred.
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        resize(ViewerWindowSize(Screen->geometry().size()));
    CentreOnScreen(this);
}

TKLOResourceImagesViewerF::~TKLOResourceImagesViewerF() = default;

void TKLOResourceImagesViewerF::SetResourceInfo(const QString& ResourceGuid, const QString& ResourceName)
{
    FResourceGuid = ResourceGuid;
    setWindowTitle(QStringLiteral("浏览资源 [") + ResourceName + QStringLiteral("] 的图片"));
    LoadResImagesToListView(FResourceGuid, kViewerThumbnailSize, kFilledThumbnailFrame, lstvResImages);
    SelectFirst(); // shown, with its voice, when the window shows
}

void TKLOResourceImagesViewerF::SelectFirst()
{
    // An empty list leaves nothing selected.
    if (lstvResImages->Count() == 0)
        return;
    // Raised around the selection so the SelectionChanged handler ignores it; the picture is
    // loaded in showEvent instead.
    FSelecting = true;
    lstvResImages->Item(0)->SetSelected(true);
    FSelecting = false;
}

void TKLOResourceImagesViewerF::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Only the first show loads the picture; showing the window again after hiding it keeps the
    // current one.
    if (FShown)
        return;
    FShown = true;
    if (lstvResImages->Count() == 0)
        return;
    RunGuarded([this] {
        SelectFirst();
        lstvResImagesClick();
    });
}

void TKLOResourceImagesViewerF::UpdateButtons()
{
    // All three actions need a selected item and are disabled without one.
    const bool Selected = lstvResImages->Selected() != nullptr;
    tbRename->setEnabled(Selected);
    tbDelete->setEnabled(Selected);
    tbSetCover->setEnabled(Selected);
}

void TKLOResourceImagesViewerF::lstvResImagesClick()
{
    UpdateButtons();
    const TKLOResourceImageInfo* Info = ItemImageInfo(lstvResImages->Selected());
    // With no selection or no image info for it, the view is cleared.
    if (!Info) {
        ShowPicture(QImage());
        return;
    }
    const TKLOResourceImageInfo Picture = *Info; // the reports below run events
    QImage Shown;
    QString Why;
    // An unreadable picture clears the view before the report, so a stale picture is never left
    // beneath the message.
    if (!ReadLibraryPicture(GetResourceImagesDir(), Picture.ImageFileName, Shown, Why)) {
        ShowPicture(QImage());
        ShowErrorReport(Why);
        return;
    }
    ShowPicture(Shown);
    const QString Voice = FileInFolder(GetVoiceFilesDir(), Picture.ImageAudioFileName);
    // An empty voice name or a missing file plays nothing.
    if (!Voice.isEmpty() && QFileInfo(Voice).isFile())
        PlayVoice(Voice);
}

void TKLOResourceImagesViewerF::ShowPicture(const QImage& Picture)
{
    Image1->SetPicture(Picture);
    // Makes the control as large as the picture, so the resizable scroll area scrolls instead of
    // shrinking it; a null image resets this to 0×0.
    Image1->setMinimumSize(Picture.size());
}

void TKLOResourceImagesViewerF::PlayVoice(const QString& FileName)
{
    // Setting the file, opening and playing may each throw; every failure is reported except a
    // repeated missing sound device.
    try {
        MediaPlayer1->SetFileName(FileName);
        MediaPlayer1->Open();
        MediaPlayer1->Play();
    } catch (const TMediaPlayerError& E) {
        // Without a sound output every picture would say so again.
        if (E.Kind() == TMediaPlayerError::TKind::DeviceUnavailable) {
            if (FNoOutputReported)
                return;
            // Reported only the first time for each window; any other error is shown for every
            // picture.
            FNoOutputReported = true;
        }
        ShowErrorReport(E.Message());
    }
}

void TKLOResourceImagesViewerF::tbRenameClick()
{
    // Starts in-place editing, and the new text arrives through ItemEdited.
    if (TKLOListItem* Item = lstvResImages->Selected())
        lstvResImages->EditCaption(Item);
}

void TKLOResourceImagesViewerF::tbDeleteClick()
{
    // The callback closes the player so that it lets go of the voice file before deletion; a
    // failure to close is swallowed so the delete goes ahead.
    const bool Deleted = DeleteSelectedPicture(lstvResImages, [this] {
        try {
            MediaPlayer1->Close(); // the voice file is deleted next
        } catch (...) {
        }
    });
    // The view is cleared only when the delete leaves no item selected.
    if (Deleted && !lstvResImages->Selected()) {
        ShowPicture(QImage());
        UpdateButtons();
    }
}

void TKLOResourceImagesViewerF::tbSetCoverClick()
{
    SetSelectedPictureAsCover(FResourceGuid, lstvResImages);
}

void TKLOResourceImagesViewerF::tbExitClick()
{
    close();
}

void TKLOResourceImagesViewerF::lstvResImagesEdited(TKLOListItem* Item, const QString& NewCaption)
{
    StorePictureTitle(Item, NewCaption);
}
