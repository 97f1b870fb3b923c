#pragma once
// What both picture windows do with a resource's picture list: store a
// cropped picture, delete the selected picture with its files, make it the
// cover, store an edited title, and pick a cover when the resource has none.

#include <QImage>
#include <QString>

#include <functional>

class QWidget;
class TKLOListItem;
class TKLOListView;

// Thumbnails: filled lists use a 1-pixel frame, a picture just added a 3-pixel one.
inline constexpr int kManageThumbnailSize = 160;
inline constexpr int kViewerThumbnailSize = 96;
inline constexpr int kFilledThumbnailFrame = 1;
inline constexpr int kAddedThumbnailFrame = 3;

inline const QString kStorePictureFailedText = QStringLiteral("保存资源的图片时出错:");
inline const QString kNothingSelectedText = QStringLiteral("请先在左边的图像列表中选择一个图像，再重试。");
inline const QString kDeletePictureQuestion = QStringLiteral("您真的要删除选定的图片吗？");
inline const QString kDeletePictureFailedText = QStringLiteral("删除图片时失败：");
inline const QString kCoverSetText = QStringLiteral("选择的图片设置为封面成功！");
QString CoverFailedText(const QString& ErrorMsg);

// Runs a picture through a new cropping window (owned by Owner's window for
// its modal run) and, when the parent saves, stores the crop for the resource
// with Title and appends its entry to List. Failures are shown. True when a
// picture was stored.
bool CropAndStorePicture(QWidget* Owner, const QImage& Source, const QString& ResGuid,
                         const QString& Title, TKLOListView* List);

// Deletes the selected picture: asks, deletes the record, then (after
// BeforeFiles, which lets the browser close its player) removes the entry and
// the picture's and voice's files. Without a selection it says so. True when
// the picture was deleted.
bool DeleteSelectedPicture(TKLOListView* List, const std::function<void()>& BeforeFiles = {});

// Makes the selected picture the resource's cover and says how it went.
void SetSelectedPictureAsCover(const QString& ResGuid, TKLOListView* List);

// Stores an edited title as typed; a failure is not shown.
void StorePictureTitle(TKLOListItem* Item, const QString& NewTitle);

// When the list has pictures and the resource has no usable cover, the first
// picture becomes its cover; errors are ignored.
void ChooseCoverWhenNone(const QString& ResGuid, TKLOListView* List);
