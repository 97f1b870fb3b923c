#include "KLOUIControl.h"

#include "controls/KLOListView.h"
#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"
#include "data/KLOPictureFile.h"
#include "platform/BusyCursor.h"
#include "platform/core/Guid.h"
#include "platform/Prompts.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <optional>

namespace {

const QString kStrangeIcon = QStringLiteral("ProgressInLearning_Strange.Ico");
const QString kConversantIcon = QStringLiteral("ProgressInLearning_Conversant.Ico");
const QString kIdleIcon = QStringLiteral("Resource_State_Idle.Ico");
const QString kStudingIcon = QStringLiteral("Resource_State_Studing.Ico");

// Thumbnail sizes of the report view and the frame widths the lists use.
constexpr int kSmallSize = 64;
constexpr int kSmallFrame = 1;
constexpr int kLargeFrame = 3;
constexpr int kNewResourceSize = 225;

int RoundHalfToEven(double X)
{
    const double Floor = std::floor(X);
    const double Frac = X - Floor;
    if (Frac > 0.5)
        return int(Floor) + 1;
    if (Frac < 0.5)
        return int(Floor);
    return std::fmod(Floor, 2.0) == 0.0 ? int(Floor) : int(Floor) + 1;
}

// Suspends a list's repainting for a scope.
class TUpdateGuard
{
public:
    explicit TUpdateGuard(TKLOListView* ListView) : FListView(ListView) { FListView->BeginUpdate(); }
    ~TUpdateGuard() { FListView->EndUpdate(); }
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
    TKLOListView* FListView;
};

// Stands in for any picture that cannot be shown; a blank square if even the
// default picture cannot be read, so the entry still gets its frame.
QImage ReadDefaultPicture()
{
    QImage Image;
    QString Why;
    if (!ReadLibraryPicture(GetResourceImagesDir(), GetDefaultResImageFileName(), Image, Why)) {
        Image = QImage(1, 1, QImage::Format_RGB32);
        Image.fill(Qt::white);
    }
    return Image;
}

// What one list operation reads more than once: the default picture and the
// mark icons are each decoded at most once per fill, not once per entry.
class TFillCache
{
public:
    // The picture file a row names, or the default picture when the name
    // leaves the folder or the file is missing, not a regular file or no
    // readable BMP.
    QImage Picture(const QString& FileName)
    {
        QImage Image;
        QString Why;
        if (ReadLibraryPicture(GetResourceImagesDir(), FileName, Image, Why))
            return Image;
        if (FDefault.isNull())
            FDefault = ReadDefaultPicture();
        return FDefault;
    }

    // A mark icon from the program's Images folder (null when it cannot be read).
    const QImage& Icon(const QString& Name)
    {
        auto It = FIcons.find(Name);
        if (It == FIcons.end()) {
            QImageReader Reader(GetImagesDir() + Name, "ico");
            Reader.setAutoDetectImageFormat(false);
            It = FIcons.insert(Name, Reader.read());
        }
        return *It;
    }

private:
    QImage FDefault;
    QHash<QString, QImage> FIcons;
};

// The framed thumbnail of a picture whose geometry is that of a W x H picture
// while its pixels come from Source, which may already be reduced.
QImage FramedThumbnail(int Width, int Height, int FrameWidth, const QImage& Source, int W, int H)
{
    QImage Result(Width, Height, QImage::Format_RGB32);
    Result.fill(QColor(127, 127, 127));
    const QRect Inner(FrameWidth, FrameWidth, Width - 2 * FrameWidth, Height - 2 * FrameWidth);
    if (FrameWidth <= 0)
        Result.fill(Qt::white);
    else if (!Inner.isEmpty())
        QPainter(&Result).fillRect(Inner, Qt::white);

    const QRect Target = FramedThumbnailRect(Width, Height, FrameWidth, W, H);
    if (Target.width() > 0 && Target.height() > 0) {
        QPainter Painter(&Result);
        Painter.drawImage(Target.topLeft(), Source.size() == Target.size()
                                                ? Source
                                                : Source.scaled(Target.size(), Qt::IgnoreAspectRatio,
                                                                Qt::SmoothTransformation));
    }
    return Result;
}

// Both thumbnails of one cover. The large one is drawn first and, when it is
// at least as big, serves as the source of the small one: shrinking a full
// picture twice would double the cost of every fill.
struct TThumbnails
{
    QImage Large;
    QImage Small;
};

TThumbnails MakeResourceThumbnails(const QImage& Picture, int Width, int Height)
{
    TThumbnails T;
    const int W = Picture.width();
    const int H = Picture.height();
    const QRect LargeRect = FramedThumbnailRect(Width, Height, kLargeFrame, W, H);
    const QRect SmallRect = FramedThumbnailRect(kSmallSize, kSmallSize, kSmallFrame, W, H);
    QImage Reduced = Picture;
    if (LargeRect.width() > 0 && LargeRect.height() > 0)
        Reduced = Picture.scaled(LargeRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    T.Large = FramedThumbnail(Width, Height, kLargeFrame, Reduced, W, H);
    const bool ReducedIsEnough =
        Reduced.width() >= SmallRect.width() && Reduced.height() >= SmallRect.height();
    T.Small = FramedThumbnail(kSmallSize, kSmallSize, kSmallFrame, ReducedIsEnough ? Reduced : Picture,
                              W, H);
    return T;
}

void LoadCategories(TKLOListView* ListView, bool StudingOnly)
{
    if (!ListView)
        return;
    TKLODataSet Rows;
    QString ErrorMsg;
    TKLOResCategories* Store = GetResCategoriesObject();
    const bool Ok = StudingOnly ? Store->QueryAllResCategoriesWithStudingInfo(&Rows, ErrorMsg)
                                : Store->QueryAllResCategories(&Rows, ErrorMsg);
    if (!Ok) {
        ShowPrompt(QStringLiteral("加载资源类别时出错:") + ErrorMsg, TMsgIcon::Error);
        return;
    }
    TUpdateGuard Guard(ListView);
    ListView->Clear();
    for (Rows.First(); !Rows.Eof(); Rows.Next()) {
        TKLOListItem* Item = ListView->AddItem(Rows.AsString(QStringLiteral("CategoryName")));
        Item->SetSubItemText(1, Rows.AsString(QStringLiteral("N1")));
        Item->SetSubItemText(2, Rows.AsString(QStringLiteral("N2")));
        Item->SetSubItemText(3, Rows.AsString(QStringLiteral("N3")));
        Item->SetImageIndex(0);
        Item->SetData(QVariant(Rows.AsString(QStringLiteral("CategoryGUID"))));
    }
}

using TMarkSetter = bool (TKLOResource::*)(QString, int, QString&);

void DrawTagIcons(QImage& Bitmap, int ProgressInLearning, int StateTag, TFillCache& Cache)
{
    if (Bitmap.isNull())
        return;
    QString ProgressIcon;
    if (ProgressInLearning == ProgressStrange)
        ProgressIcon = kStrangeIcon;
    else if (ProgressInLearning == ProgressConversant)
        ProgressIcon = kConversantIcon;
    QString StateIcon;
    if (StateTag == StateIdle)
        StateIcon = kIdleIcon;
    else if (StateTag == StateStuding)
        StateIcon = kStudingIcon;

    QPainter Painter(&Bitmap);
    const auto Draw = [&](const QString& Name, QPoint At) {
        if (Name.isEmpty())
            return;
        const QImage& Icon = Cache.Icon(Name);
        if (!Icon.isNull())
            Painter.drawImage(At, Icon);
    };
    Draw(ProgressIcon, QPoint(4, 4));
    Draw(StateIcon, QPoint(37, 4));
}

void RefreshResource(int Width, int Height, TKLOListItem* Item, TFillCache& Cache)
{
    if (!Item)
        return;
    TKLOResource* Store = GetResourceObject();
    const QString Guid = ItemGuid(Item);
    QString ErrorMsg;
    const QString Cover = Store->GetResouceFirstPicFileName(Guid, ErrorMsg);
    TThumbnails Thumbs = MakeResourceThumbnails(Cache.Picture(Cover), Width, Height);

    int Progress = 0;
    int State = 0;
    if (!Store->GetResourceTag(Guid, Progress, State, ErrorMsg)) {
        Progress = 0;
        State = 0;
    }
    Item->SetSubItemText(1, ProgressText(Progress));
    Item->SetSubItemText(2, StateText(State));
    if (Cover != GetDefaultResImageFileName())
        DrawTagIcons(Thumbs.Large, Progress, State, Cache);

    if (TKLOListView* ListView = Item->ListView()) {
        const int Index = Item->ImageIndex();
        TKLOImageList* Large = ListView->LargeImages();
        if (Index >= 0 && Index < Large->Count())
            Large->Replace(Index, Thumbs.Large);
        TKLOImageList* Small = ListView->SmallImages();
        if (Small && Index >= 0 && Index < Small->Count())
            Small->Replace(Index, Thumbs.Small);
    }
    Item->Update();
}

void SetSelectedResourcesMark(TKLOListView* ListView, int Width, int Height, TMarkSetter Setter,
                              int Value)
{
    if (!ListView)
        return;
    TBusyCursor Busy;
    TUpdateGuard Guard(ListView);
    TFillCache Cache;
    for (TKLOListItem* Item : ListView->SelectedItems()) {
        QString ErrorMsg;
        if ((GetResourceObject()->*Setter)(ItemGuid(Item), Value, ErrorMsg))
            RefreshResource(Width, Height, Item, Cache);
    }
}

} // namespace

QString ItemGuid(const TKLOListItem* Item)
{
    if (!Item)
        return {};
    const QVariant Data = Item->Data();
    return Data.typeId() == QMetaType::QString ? Data.toString() : QString();
}

TKLOResourceImageInfo* ItemImageInfo(const TKLOListItem* Item)
{
    if (!Item)
        return nullptr;
    const QVariant Data = Item->Data();
    if (Data.metaType() != QMetaType::fromType<std::shared_ptr<TKLOResourceImageInfo>>())
        return nullptr;
    return Data.value<std::shared_ptr<TKLOResourceImageInfo>>().get();
}

QString ProgressText(int ProgressInLearning)
{
    return ProgressInLearning == ProgressStrange ? QStringLiteral("陌生资源") : QStringLiteral("已熟记资源");
}

QString StateText(int StateTag)
{
    return StateTag == StateIdle ? QStringLiteral("闲置状态") : QStringLiteral("学习状态");
}

QString VoiceStateText(const QString& AudioFileName)
{
    return AudioFileName.isEmpty() ? QStringLiteral("未录音") : QStringLiteral("已录音，可播放");
}

void LoadResCategoriesToListView(TKLOListView* ListView) { LoadCategories(ListView, false); }

void LoadStudingResCategoriesToListView(TKLOListView* ListView) { LoadCategories(ListView, true); }

void RefreshResCategoryItem(TKLOListItem* Item)
{
    if (!Item)
        return;
    int N1 = 0, N2 = 0, N3 = 0;
    QString ErrorMsg;
    if (!GetResCategoriesObject()->GetResCategoryTotalInfo(ItemGuid(Item), N1, N2, N3, ErrorMsg))
        return;
    Item->SetSubItemText(1, QString::number(N1));
    Item->SetSubItemText(2, QString::number(N2));
    Item->SetSubItemText(3, QString::number(N3));
}

void DeleteResCategoryItem(TKLOListItem* Item)
{
    if (!Item || !Item->Selected())
        return;
    if (ShowPrompt(QStringLiteral("您真的要删除选择的类别吗？"), TMsgIcon::Question, TMsgButtons::YesNo)
        == TMsgAnswer::No)
        return;
    QString ErrorMsg;
    if (!GetResCategoriesObject()->DeleteResCategory(ItemGuid(Item), ErrorMsg)) {
        ShowPrompt(ErrorMsg, TMsgIcon::Warning);
        return;
    }
    Item->SetData(QVariant());
    if (TKLOListView* ListView = Item->ListView())
        ListView->RemoveItem(Item);
}

void FreeListItemsGuid(TKLOListView* ListView)
{
    if (!ListView)
        return;
    for (TKLOListItem* Item : ListView->Items())
        Item->SetData(QVariant());
}

void LoadResourcesToListView(const QString& CategoryGuid, int ImageSize, TKLOListView* ListView)
{
    if (!ListView)
        return;
    std::optional<TBusyCursor> Busy(std::in_place);
    TKLODataSet Rows;
    QString ErrorMsg;
    if (!GetResourceObject()->QueryAllResourcesOfACategory(CategoryGuid, &Rows, ErrorMsg)) {
        Busy.reset(); // the message is read with the normal pointer
        ShowPrompt(QStringLiteral("加载资源时出错:") + ErrorMsg, TMsgIcon::Error);
        return;
    }

    TUpdateGuard Guard(ListView);
    ListView->Clear();
    TKLOImageList* Large = ListView->LargeImages();
    TKLOImageList* Small = ListView->SmallImages();
    Large->Clear();
    Large->SetSize(QSize(ImageSize, ImageSize));
    if (Small)
        Small->Clear();

    TFillCache Cache;
    const QString DefaultName = GetDefaultResImageFileName();
    Rows.SetSort(QStringLiteral("ResourceInsertIndex ASC"));
    for (Rows.First(); !Rows.Eof(); Rows.Next()) {
        const QString Cover = Rows.AsString(QStringLiteral("ResourceFirstPicName"));
        const int Progress = Rows.AsInteger(QStringLiteral("ResourceProgressInLearning"));
        const int State = Rows.AsInteger(QStringLiteral("ResourceState"));

        TThumbnails Thumbs = MakeResourceThumbnails(Cache.Picture(Cover), ImageSize, ImageSize);
        if (Cover != DefaultName)
            DrawTagIcons(Thumbs.Large, Progress, State, Cache);

        const int Index = Large->Add(Thumbs.Large);
        if (Small)
            Small->Add(Thumbs.Small);
        TKLOListItem* Item = ListView->AddItem(Rows.AsString(QStringLiteral("ResourceName")));
        Item->SetSubItemText(1, ProgressText(Progress));
        Item->SetSubItemText(2, StateText(State));
        Item->SetImageIndex(Index);
        Item->SetData(QVariant(Rows.AsString(QStringLiteral("ResourceGUID"))));
    }
}

void AddNewResource(const QString& CategoryGuid, TKLOListView* ListView)
{
    if (!ListView)
        return;
    TKLOResource* Store = GetResourceObject();
    const QString Guid = NewGuidText();
    const QString Name = Store->GetNewResourceName();
    QString ErrorMsg;
    if (!Store->AppendResource(Guid, CategoryGuid, Name, GetDefaultResImageFileName(), ErrorMsg)) {
        ShowPrompt(QStringLiteral("添加资源时出错:") + ErrorMsg, TMsgIcon::Error);
        return;
    }

    QImage LargeThumb = ReadDefaultPicture();
    QImage SmallThumb = LargeThumb;
    MakeFramedThumbnail(kNewResourceSize, kNewResourceSize, kLargeFrame, &LargeThumb);
    MakeFramedThumbnail(kSmallSize, kSmallSize, kSmallFrame, &SmallThumb);
    // The list may have been filled at another size; shown at that size until
    // the entry is next refreshed.
    TKLOImageList* Large = ListView->LargeImages();
    if (Large->Size() != LargeThumb.size() && !Large->Size().isEmpty())
        LargeThumb = LargeThumb.scaled(Large->Size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int Index = Large->Add(LargeThumb);
    if (TKLOImageList* Small = ListView->SmallImages())
        Small->Add(SmallThumb);

    TKLOListItem* Item = ListView->AddItem(Name);
    Item->SetImageIndex(Index);
    Item->SetSubItemText(1, ProgressText(ProgressStrange));
    Item->SetSubItemText(2, StateText(StateStuding));
    Item->SetData(QVariant(Guid));
    ListView->EditCaption(Item);
}

void RenameResourceItem(TKLOListItem* Item, const QString& NewName)
{
    if (!Item)
        return;
    const QString Guid = ItemGuid(Item);
    if (IsBlankText(NewName) || IsBlankText(Guid))
        return;
    QString ErrorMsg;
    if (!GetResourceObject()->UpdateResourceName(Guid, NewName, ErrorMsg))
        ShowPrompt(ErrorMsg, TMsgIcon::Information);
}

void SetSelectedResourcesProgressInLearning(TKLOListView* ListView, int Width, int Height,
                                            int NewProgressInLearning)
{
    SetSelectedResourcesMark(ListView, Width, Height, &TKLOResource::UpdateResourceProgressInLearning,
                             NewProgressInLearning);
}

void SetSelectedResourcesStateTag(TKLOListView* ListView, int Width, int Height, int NewStateTag)
{
    SetSelectedResourcesMark(ListView, Width, Height, &TKLOResource::UpdateResourceStateTag,
                             NewStateTag);
}

void RefreshResourceItem(int Width, int Height, TKLOListItem* Item)
{
    TFillCache Cache;
    RefreshResource(Width, Height, Item, Cache);
}

void DeleteSelectedResources(TKLOListView* ListView)
{
    if (!ListView)
        return;
    TKLODataSet Pictures;
    std::optional<TBusyCursor> Busy(std::in_place);
    TUpdateGuard Guard(ListView);
    TKLOResource* Store = GetResourceObject();
    const QString DefaultName = GetDefaultResImageFileName();
    const QString VoiceDir = GetVoiceFilesDir();
    const QString ImageDir = GetResourceImagesDir();

    const QList<TKLOListItem*> Items = ListView->Items();
    for (auto It = Items.crbegin(); It != Items.crend(); ++It) {
        TKLOListItem* Item = *It;
        if (!Item->Selected())
            continue;
        const QString Guid = ItemGuid(Item);
        QString ErrorMsg;
        if (!Store->QueryAllImagesOfAResource(Guid, &Pictures, ErrorMsg)) {
            Busy.reset();
            ShowPrompt(QStringLiteral("查找资源[") + Item->Caption()
                           + QStringLiteral("]的图片失败，资源未删除，请重试！"),
                       TMsgIcon::Warning);
            return;
        }
        if (!Store->DeleteResource(Guid, ErrorMsg)) {
            Busy.reset();
            ShowPrompt(QStringLiteral("删除资源[") + Item->Caption()
                           + QStringLiteral("]的数据时失败，资源未删除，请重试！"),
                       TMsgIcon::Warning);
            return;
        }
        // Only names that stay inside their folders are deleted, whatever a row says.
        for (Pictures.First(); !Pictures.Eof(); Pictures.Next()) {
            const QString Voice =
                FileInFolder(VoiceDir, Pictures.AsString(QStringLiteral("ResImageVoiceFileName")));
            if (!Voice.isEmpty() && QFileInfo::exists(Voice))
                QFile::remove(Voice);
            const QString PictureName = Pictures.AsString(QStringLiteral("ResImageFileName"));
            const QString Picture = FileInFolder(ImageDir, PictureName);
            if (PictureName != DefaultName && !Picture.isEmpty() && QFileInfo::exists(Picture))
                QFile::remove(Picture);
        }
        Item->SetData(QVariant());
        ListView->RemoveItem(Item);
    }
}

void LoadResImagesToListView(const QString& ResGuid, int ImageSize, int FrameWidth,
                             TKLOListView* ListView)
{
    if (!ListView)
        return;
    TKLODataSet Rows;
    QString ErrorMsg;
    if (!GetResourceObject()->QueryAllImagesOfAResource(ResGuid, &Rows, ErrorMsg)) {
        ShowPrompt(QStringLiteral("加载资源的图片时出错:") + ErrorMsg, TMsgIcon::Error);
        return;
    }
    TUpdateGuard Guard(ListView);
    TFillCache Cache;
    for (Rows.First(); !Rows.Eof(); Rows.Next()) {
        const QString FileName = Rows.AsString(QStringLiteral("ResImageFileName"));
        QImage Thumb = Cache.Picture(FileName);
        MakeFramedThumbnail(ImageSize, ImageSize, FrameWidth, &Thumb);
        AddResImageItem(Rows.AsString(QStringLiteral("ResImageID")),
                        Rows.AsString(QStringLiteral("ResImageCaption")), FileName,
                        Rows.AsString(QStringLiteral("ResImageVoiceFileName")), &Thumb, ListView);
    }
}

void AddResImageItem(const QString& ImageGuid, const QString& Caption, const QString& ImageFileName,
                     const QString& AudioFileName, const QImage* Thumbnail, TKLOListView* ListView)
{
    if (!ListView)
        return;
    const int Index = ListView->LargeImages()->Add(Thumbnail ? *Thumbnail : QImage());
    TKLOListItem* Item = ListView->AddItem(Caption);
    Item->SetSubItemText(1, VoiceStateText(AudioFileName));
    Item->SetImageIndex(Index);
    auto Info = std::make_shared<TKLOResourceImageInfo>(
        TKLOResourceImageInfo{ImageGuid, ImageFileName, AudioFileName});
    Item->SetData(QVariant::fromValue(Info));
}

void FreeListItemsImageInfo(TKLOListView* ListView)
{
    // The records are shared pointers: dropping the entries' references frees them.
    FreeListItemsGuid(ListView);
}

QRect FramedThumbnailRect(int Width, int Height, int FrameWidth, int W, int H)
{
    const int a = Width - 2 * FrameWidth;
    const int c = Height - 2 * FrameWidth;
    if (W <= 0 || H <= 0)
        return QRect(FrameWidth, FrameWidth, 0, 0);
    if (W > H) {
        const double r = double(W) / double(H);
        const int h = RoundHalfToEven(c / r);
        return QRect(FrameWidth, (c - h) / 2 + FrameWidth, a, h);
    }
    if (H > W) {
        const double r = double(H) / double(W);
        const int w = RoundHalfToEven(a / r);
        return QRect((a - w) / 2 + FrameWidth, FrameWidth, w, c);
    }
    return QRect(FrameWidth, FrameWidth, a, c);
}

void MakeFramedThumbnail(int Width, int Height, int FrameWidth, QImage* Bitmap)
{
    if (!Bitmap || Bitmap->isNull() || Width <= 0 || Height <= 0)
        return;
    *Bitmap = FramedThumbnail(Width, Height, FrameWidth, *Bitmap, Bitmap->width(), Bitmap->height());
}

void DrawResourceTagIcons(QImage* Bitmap, int ProgressInLearning, int StateTag)
{
    if (!Bitmap)
        return;
    TFillCache Cache;
    DrawTagIcons(*Bitmap, ProgressInLearning, StateTag, Cache);
}
