/*
 * Carries out picture-list actions against the resource store and keeps the list in step with it.
 * A list entry is added or removed only after its store call succeeded, and library files are
 * removed only after their record is gone. Store errors come back through an ErrorMsg string and
 * are shown with ShowPrompt, except when storing a title and when choosing a cover automatically,
 * where they are dropped.
 */
#include "PictureActions.h"

#include "controls/KLOListView.h"
#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"
#include "data/lists/KLOUIControl.h"
#include "management/ImageCut.h"
#include "platform/core/Guid.h"
#include "platform/Prompts.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// A file of the library named by a record, removed when it is there; a
// failure leaves it without a word.
void RemoveLibraryFile(const QString& Folder, const QString& Name)
{
    // An empty path, or one that is missing or is a folder, is left alone.
    const QString Path = FileInFolder(Folder, Name);
    if (!Path.isEmpty() && QFileInfo(Path).isFile())
        QFile::remove(Path);
}

} // namespace

QString CoverFailedText(const QString& ErrorMsg)
{
    return QStringLiteral("设置封面失败：[") + ErrorMsg + QStringLiteral("]！");
}

bool CropAndStorePicture(QWidget* Owner, const QImage& Source, const QString& ResGuid,
                         const QString& Title, TKLOListView* List)
{
    // Owned here, so the window is destroyed on return instead of living on as a child of Owner.
    const auto CutForm = std::make_unique<TImageCutF>(Owner);
    CutForm->SetSourceImage(Source);
    Prompts().ExecDialog(*CutForm);
    if (!CutForm->ToSaveImage())
        return false;

    const QString ImageGuid = NewGuidText();
    QImage Cropped;
    CutForm->GetCutedImage(Cropped);
    QString FileName;
    QString ErrorMsg;
    if (!GetResourceObject()->AddResourceImage(ResGuid, ImageGuid, Title, &Cropped, FileName, ErrorMsg)) {
        ShowPrompt(kStorePictureFailedText + ErrorMsg, TMsgIcon::Error);
        return false;
    }
    // Cropped is handed on for the thumbnail only after the store call, so the store receives the
    // full crop.
    MakeFramedThumbnail(kManageThumbnailSize, kManageThumbnailSize, kAddedThumbnailFrame, &Cropped);
    AddResImageItem(ImageGuid, Title, FileName, QString(), &Cropped, List);
    return true;
}

bool DeleteSelectedPicture(TKLOListView* List, const std::function<void()>& BeforeFiles)
{
    // A null list counts as no selection and gets the same prompt.
    TKLOListItem* Item = List ? List->Selected() : nullptr;
    if (!Item) {
        ShowPrompt(kNothingSelectedText, TMsgIcon::Information);
        return false;
    }
    // Only an explicit No stops the deletion.
    if (ShowPrompt(kDeletePictureQuestion, TMsgIcon::Question, TMsgButtons::YesNo) == TMsgAnswer::No)
        return false;
    const TKLOResourceImageInfo* Info = ItemImageInfo(Item);
    if (!Info)
        return false;
    // Copied because RemoveItem below takes the item, and with it the record Info points to, while
    // its file names are still needed.
    const TKLOResourceImageInfo Picture = *Info;

    // The record goes first: while it stands, its files must stay.
    QString ErrorMsg;
    if (!GetResourceObject()->DeleteImageOfAResource(Picture.ImageGuid, ErrorMsg)) {
        ShowPrompt(kDeletePictureFailedText + ErrorMsg, TMsgIcon::Warning);
        return false;
    }
    // Runs after the record is deleted but before the entry and files go.
    if (BeforeFiles)
        BeforeFiles();
    List->RemoveItem(Item); // its record goes with it
    // The default picture stands in for every missing picture; it stays.
    if (Picture.ImageFileName != GetDefaultResImageFileName())
        RemoveLibraryFile(GetResourceImagesDir(), Picture.ImageFileName);
    RemoveLibraryFile(GetVoiceFilesDir(), Picture.ImageAudioFileName);
    return true;
}

void SetSelectedPictureAsCover(const QString& ResGuid, TKLOListView* List)
{
    if (!List || List->Count() == 0)
        return;
    const TKLOResourceImageInfo* Info = ItemImageInfo(List->Selected());
    if (!Info)
        return;
    QString ErrorMsg;
    // The cover is recorded by the picture's file name, not by its Guid.
    if (GetResourceObject()->UpdateResouceFirstPicName(ResGuid, Info->ImageFileName, ErrorMsg))
        ShowPrompt(kCoverSetText, TMsgIcon::Information);
    else
        ShowPrompt(CoverFailedText(ErrorMsg), TMsgIcon::Warning);
}

void StorePictureTitle(TKLOListItem* Item, const QString& NewTitle)
{
    const TKLOResourceImageInfo* Info = ItemImageInfo(Item);
    if (!Info)
        return;
    QString ErrorMsg;
    // The result is ignored; the list keeps the typed title either way.
    GetResourceObject()->UpdateImageTitle(Info->ImageGuid, NewTitle, ErrorMsg);
}

void ChooseCoverWhenNone(const QString& ResGuid, TKLOListView* List)
{
    if (!List || List->Count() == 0)
        return;
    QString ErrorMsg;
    if (GetResourceObject()->IsResourceHasFirstPic(ResGuid, ErrorMsg))
        return;
    // The first entry in list order, Item(0), becomes the cover.
    if (const TKLOResourceImageInfo* First = ItemImageInfo(List->Item(0)))
        GetResourceObject()->UpdateResouceFirstPicName(ResGuid, First->ImageFileName, ErrorMsg);
}
