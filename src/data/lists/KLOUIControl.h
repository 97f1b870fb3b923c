#pragma once
// Puts stored data into list controls and carries list actions back to the
// stores: category lists with their counts, resource lists with framed
// thumbnails and mark icons, picture lists with their voice state.

#include <QImage>
#include <QMetaType>
#include <QRect>
#include <QString>

#include <memory>

class TKLOListView;
class TKLOListItem;

// What a picture list entry carries.
struct TKLOResourceImageInfo
{
    QString ImageGuid;
    QString ImageFileName;
    QString ImageAudioFileName;
};
Q_DECLARE_METATYPE(std::shared_ptr<TKLOResourceImageInfo>)

// Attached data of category and resource entries (empty once freed) and of
// picture entries (null once freed). The record is the entry's own: windows
// change its fields in place.
QString ItemGuid(const TKLOListItem* Item);
TKLOResourceImageInfo* ItemImageInfo(const TKLOListItem* Item);

// Texts of the marks in resource lists.
QString ProgressText(int ProgressInLearning);
QString StateText(int StateTag);
QString VoiceStateText(const QString& AudioFileName);

// Category lists.
void LoadResCategoriesToListView(TKLOListView* ListView);
void LoadStudingResCategoriesToListView(TKLOListView* ListView);
void RefreshResCategoryItem(TKLOListItem* Item);
void DeleteResCategoryItem(TKLOListItem* Item);
void FreeListItemsGuid(TKLOListView* ListView);

// Resource list.
void LoadResourcesToListView(const QString& CategoryGuid, int ImageSize, TKLOListView* ListView);
void AddNewResource(const QString& CategoryGuid, TKLOListView* ListView);
void RenameResourceItem(TKLOListItem* Item, const QString& NewName);
void SetSelectedResourcesProgressInLearning(TKLOListView* ListView, int Width, int Height,
                                            int NewProgressInLearning);
void SetSelectedResourcesStateTag(TKLOListView* ListView, int Width, int Height, int NewStateTag);
void RefreshResourceItem(int Width, int Height, TKLOListItem* Item);
void DeleteSelectedResources(TKLOListView* ListView);

// Pictures and thumbnails.
void LoadResImagesToListView(const QString& ResGuid, int ImageSize, int FrameWidth,
                             TKLOListView* ListView);
void AddResImageItem(const QString& ImageGuid, const QString& Caption, const QString& ImageFileName,
                     const QString& AudioFileName, const QImage* Thumbnail, TKLOListView* ListView);
void FreeListItemsImageInfo(TKLOListView* ListView);

// Where a W x H picture is drawn inside a Width x Height thumbnail with the
// given frame: aspect kept, centred across its shorter side.
QRect FramedThumbnailRect(int Width, int Height, int FrameWidth, int W, int H);
void MakeFramedThumbnail(int Width, int Height, int FrameWidth, QImage* Bitmap);
void DrawResourceTagIcons(QImage* Bitmap, int ProgressInLearning, int StateTag);

// How the fills make thumbnails. The program takes them from the thumbnail
// cache (data/KLOThumbnailCache.h) and makes the missing ones on every core;
// with both off, every picture is decoded in turn on the calling thread, the
// baseline the benchmarks measure against. Every mode shows the same pixels.
struct TThumbnailFillMode
{
    bool DiskCache = true;
    bool Parallel = true;
};
void SetThumbnailFillMode(TThumbnailFillMode Mode);
TThumbnailFillMode GetThumbnailFillMode();
