/*
 * Fills and updates the program's list views of resource categories, resources and a resource's
 * pictures, and draws their framed thumbnails. Resource and picture lists get their thumbnails
 * from TThumbnailMaker. It reads each distinct picture through the disk cache or
 * ReadLibraryPicture, on all cores when the fill mode allows, and uses the default picture's
 * thumbnails for any that fail. Resource and picture entries keep the index that the list's image
 * list returned when their thumbnail was added. Their Data holds a GUID string or a shared
 * TKLOResourceImageInfo, which ItemGuid and ItemImageInfo read back. Database failures are shown
 * with ShowPrompt, and list changes run inside a TUpdateGuard.
 */
#include "KLOUIControl.h"

#include "controls/KLOListView.h"
#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"
#include "data/KLOPictureFile.h"
#include "data/KLOThumbnailCache.h"
#include "platform/BusyCursor.h"
#include "platform/core/Guid.h"
#include "platform/Prompts.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentMap>

#include <cmath>
#include <optional>

namespace {

// Mark icon file names, read from GetImagesDir() by TIconCache.
const QString kStrangeIcon = QStringLiteral("ProgressInLearning_Strange.Ico");
const QString kConversantIcon = QStringLiteral("ProgressInLearning_Conversant.Ico");
const QString kIdleIcon = QStringLiteral("Resource_State_Idle.Ico");
const QString kStudingIcon = QStringLiteral("Resource_State_Studing.Ico");

// Thumbnail sizes of the report view and the frame widths the lists use.
constexpr int kSmallSize = 64;
constexpr int kSmallFrame = 1;
constexpr int kLargeFrame = 3;
// The side of a new resource's thumbnail before it is fitted to the list's image size.
constexpr int kNewResourceSize = 225;
// Raise when the thumbnails drawn here come out with other pixels for the
// same sizes, so that the cache no longer hands out the old ones.
constexpr int kThumbnailDrawing = 1;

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
    // EndUpdate runs in the destructor, so every return after the guard resumes painting. The
    // pointer must not be null, so callers check it first, and copying is deleted so that
    // EndUpdate runs only once.
    explicit TUpdateGuard(TKLOListView* ListView) : FListView(ListView) { FListView->BeginUpdate(); }
    ~TUpdateGuard() { FListView->EndUpdate(); }
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
    TKLOListView* FListView;
};

// What stands in when even the default picture cannot be read, so the entry
// still gets its frame.
QImage BlankPicture()
{
    // Framed, this single white pixel is scaled to fill the inside of the frame with white.
    QImage Image(1, 1, QImage::Format_RGB32);
    Image.fill(Qt::white);
    return Image;
}

// Stands in for any picture that cannot be shown.
QImage ReadDefaultPicture()
{
    QImage Image;
    QString Why;
    if (!ReadLibraryPicture(GetResourceImagesDir(), GetDefaultResImageFileName(), Image, Why))
        Image = BlankPicture();
    return Image;
}

// The mark icons, each read at most once per list operation.
class TIconCache
{
public:
    // A mark icon from the program's Images folder (null when it cannot be read).
    const QImage& Icon(const QString& Name)
    {
        // The reader is forced to ICO with detection off, so a file is decoded only as ICO. A
        // failed read is stored as a null image and is not tried again within this cache.
        auto It = FIcons.find(Name);
        if (It == FIcons.end()) {
            QImageReader Reader(GetImagesDir() + Name, "ico");
            Reader.setAutoDetectImageFormat(false);
            It = FIcons.insert(Name, Reader.read());
        }
        return *It;
    }

private:
    QHash<QString, QImage> FIcons;
};

// The framed thumbnail of a picture whose geometry is that of a W x H picture
// while its pixels come from Source, which may already be reduced.
QImage FramedThumbnail(int Width, int Height, int FrameWidth, const QImage& Source, int W, int H)
{
    // The whole image is filled grey first and the inside white, so the grey frame is FrameWidth
    // wide; with no frame the image is all white. The picture is then placed where
    // FramedThumbnailRect puts a W x H picture.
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
        // Source is scaled only when its size differs from the target, so an already reduced image
        // is drawn as it is.
        Painter.drawImage(Target.topLeft(), Source.size() == Target.size()
                                                ? Source
                                                : Source.scaled(Target.size(), Qt::IgnoreAspectRatio,
                                                                Qt::SmoothTransformation));
    }
    return Result;
}

// Both thumbnails of a resource's cover. The large one is drawn first and,
// when it is at least as big, serves as the source of the small one:
// shrinking a full picture twice would double the cost of every fill.
TThumbnails MakeResourceThumbnails(const QImage& Picture, const TThumbnailRecipe& R)
{
    // When LargeRect is empty, Reduced stays the full picture. Example: a 600x400 picture with 225
    // frame 3 and 64 frame 1 gives a large rect of 219x146 and a small one of 62x41, so the small
    // thumbnail is drawn from the 219x146 reduction.
    TThumbnails T;
    const int W = Picture.width();
    const int H = Picture.height();
    const QRect LargeRect = FramedThumbnailRect(R.Width, R.Height, R.FrameWidth, W, H);
    const QRect SmallRect = FramedThumbnailRect(R.SmallSize, R.SmallSize, R.SmallFrame, W, H);
    QImage Reduced = Picture;
    if (LargeRect.width() > 0 && LargeRect.height() > 0)
        Reduced = Picture.scaled(LargeRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    T.Large = FramedThumbnail(R.Width, R.Height, R.FrameWidth, Reduced, W, H);
    const bool ReducedIsEnough =
        Reduced.width() >= SmallRect.width() && Reduced.height() >= SmallRect.height();
    T.Small = FramedThumbnail(R.SmallSize, R.SmallSize, R.SmallFrame, ReducedIsEnough ? Reduced : Picture,
                              W, H);
    return T;
}

// A resource list's thumbnails, large with its frame and small for the report view.
TThumbnailRecipe ResourceRecipe(int Width, int Height)
{
    // Resource lists always carry the 64 small thumbnail, so their cache entries hold both images.
    return {kThumbnailDrawing, Width, Height, kLargeFrame, kSmallSize, kSmallFrame};
}

// A picture list's one thumbnail.
TThumbnailRecipe PictureRecipe(int Size, int FrameWidth)
{
    // SmallSize 0: no small thumbnail, and Small stays null as TThumbnailCache::Write requires.
    return {kThumbnailDrawing, Size, Size, FrameWidth, 0, 0};
}

// Thread-safe: QImage and QPainter on QImage only.
TThumbnails MakeThumbnails(const QImage& Picture, const TThumbnailRecipe& R)
{
    // MakeFramedThumbnail leaves Large as the unframed picture when it is null or the recipe's
    // size is not positive.
    if (R.SmallSize > 0)
        return MakeResourceThumbnails(Picture, R);
    TThumbnails T{Picture, QImage()};
    MakeFramedThumbnail(R.Width, R.Height, R.FrameWidth, &T.Large);
    return T;
}

// One setting for the process, changed only through SetThumbnailFillMode. DiskCache is read when a
// maker is built, Parallel at each Make.
TThumbnailFillMode& FillMode()
{
    static TThumbnailFillMode Mode;
    return Mode;
}

// Makes the thumbnails of one list operation: from the cache when it holds
// them, otherwise from the picture file, on every core; the default
// picture's for a name that leaves the folder or a file that is missing, not
// a regular file or no readable BMP.
class TThumbnailMaker
{
public:
    // When DiskCache is off the cache gets an empty folder and is off, so FromFile decodes every
    // picture.
    explicit TThumbnailMaker(const TThumbnailRecipe& Recipe)
        : FRecipe(Recipe), FFolder(GetResourceImagesDir()),
          FCache(FillMode().DiskCache ? GetThumbnailCacheDir() : QString())
    {
    }

    // The thumbnails of every named picture, in the order of the names.
    QList<TThumbnails> Make(const QStringList& Names)
    {
        // A picture named by several rows is made once.
        QHash<QString, qsizetype> SlotOf;
        // Each row gets the index of its name in Unique: names [a, b, a] give Unique [a, b] and
        // Slots [0, 1, 0].
        QStringList Unique;
        QList<qsizetype> Slots;
        Slots.reserve(Names.size());
        for (const QString& Name : Names) {
            auto It = SlotOf.constFind(Name);
            if (It == SlotOf.cend()) {
                It = SlotOf.insert(Name, Unique.size());
                Unique.append(Name);
            }
            Slots.append(*It);
        }

        QList<std::optional<TThumbnails>> Made;
        const auto FromFile = [this](const QString& Name) { return this->FromFile(Name); };
        // blockingMapped runs FromFile on Qt's global thread pool and waits for all of them;
        // results come back in Unique's order, so Slots still index them.
        if (FillMode().Parallel && Unique.size() > 1) {
            Made = QtConcurrent::blockingMapped<QList<std::optional<TThumbnails>>>(Unique, FromFile);
        } else {
            Made.reserve(Unique.size());
            for (const QString& Name : Unique)
                Made.append(FromFile(Name));
        }

        // When the default picture was one of the names and was made, later failures reuse it
        // instead of reading it again.
        const auto DefaultSlot = SlotOf.constFind(GetDefaultResImageFileName());
        if (!FDefault && DefaultSlot != SlotOf.cend() && Made[*DefaultSlot])
            FDefault = Made[*DefaultSlot];

        // The last row of a picture takes its thumbnails over, so that drawing
        // on them later copies nothing.
        QList<int> UsesLeft(Unique.size(), 0);
        // For Slots [0, 1, 0] this gives [2, 1]: the first a receives a copy and the second
        // receives the moved thumbnails, after which that optional is never read again.
        for (qsizetype Slot : Slots)
            ++UsesLeft[Slot];
        QList<TThumbnails> Result;
        Result.reserve(Names.size());
        for (qsizetype Slot : Slots) {
            std::optional<TThumbnails>& One = Made[Slot];
            // Each failed picture gets a copy of the default thumbnails.
            if (!One)
                Result.append(Default());
            else if (--UsesLeft[Slot] == 0)
                Result.append(std::move(*One));
            else
                Result.append(*One);
        }
        return Result;
    }

    // One picture on the calling thread, without the sharing and parallel work of Make.
    TThumbnails MakeOne(const QString& Name)
    {
        std::optional<TThumbnails> One = FromFile(Name);
        return One ? std::move(*One) : Default();
    }

private:
    // Runs on any thread.
    std::optional<TThumbnails> FromFile(const QString& Name) const
    {
        QImage Picture;
        QString Why;
        if (!FCache.IsOn()) {
            if (!ReadLibraryPicture(FFolder, Name, Picture, Why))
                return std::nullopt;
            return MakeThumbnails(Picture, FRecipe);
        }
        TPictureStamp Stamp;
        if (!StampLibraryPicture(FFolder, Name, Stamp))
            return std::nullopt;
        TThumbnails Thumbs;
        if (FCache.Read(FFolder, Name, Stamp, FRecipe, Thumbs))
            return Thumbs;
        if (!ReadLibraryPicture(FFolder, Name, Picture, Why))
            return std::nullopt;
        Thumbs = MakeThumbnails(Picture, FRecipe);
        // Kept only when the file stayed the same while it was read.
        TPictureStamp After;
        if (StampLibraryPicture(FFolder, Name, After) && After == Stamp)
            FCache.Write(FFolder, Name, Stamp, FRecipe, Thumbs);
        return Thumbs;
    }

    // Made once per maker. When even the default file fails, the blank picture is framed by the
    // same recipe, so every row gets thumbnails of the right size.
    const TThumbnails& Default()
    {
        if (!FDefault) {
            FDefault = FromFile(GetDefaultResImageFileName());
            if (!FDefault)
                FDefault = MakeThumbnails(BlankPicture(), FRecipe);
        }
        return *FDefault;
    }

    TThumbnailRecipe FRecipe;
    QString FFolder;
    TThumbnailCache FCache;
    std::optional<TThumbnails> FDefault;
};

// On a failed query the prompt is shown before the list is cleared, so the list keeps its entries.
// Every category uses image 0 and keeps its GUID string as Data.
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

// Progress and state values other than the two named ones draw no icon, and icons that could not
// be read are skipped.
void DrawTagIcons(QImage& Bitmap, int ProgressInLearning, int StateTag, TIconCache& Icons)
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
        const QImage& Icon = Icons.Icon(Name);
        if (!Icon.isNull())
            Painter.drawImage(At, Icon);
    };
    Draw(ProgressIcon, QPoint(4, 4));
    Draw(StateIcon, QPoint(37, 4));
}

// A failed tag query shows both marks as 0. The new thumbnails replace the images at the entry's
// existing index only when that index is inside each image list, and the small list is used only
// when the view has one.
void RefreshResource(TKLOListItem* Item, TThumbnailMaker& Maker, TIconCache& Icons)
{
    if (!Item)
        return;
    TKLOResource* Store = GetResourceObject();
    const QString Guid = ItemGuid(Item);
    QString ErrorMsg;
    const QString Cover = Store->GetResouceFirstPicFileName(Guid, ErrorMsg);
    TThumbnails Thumbs = Maker.MakeOne(Cover);

    int Progress = 0;
    int State = 0;
    if (!Store->GetResourceTag(Guid, Progress, State, ErrorMsg)) {
        Progress = 0;
        State = 0;
    }
    Item->SetSubItemText(1, ProgressText(Progress));
    Item->SetSubItemText(2, StateText(State));
    if (Cover != GetDefaultResImageFileName())
        DrawTagIcons(Thumbs.Large, Progress, State, Icons);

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

// One maker and one icon cache serve every selected entry. An entry is refreshed only when its
// store update succeeds, and failures are not reported.
void SetSelectedResourcesMark(TKLOListView* ListView, int Width, int Height, TMarkSetter Setter,
                              int Value)
{
    if (!ListView)
        return;
    TBusyCursor Busy;
    TUpdateGuard Guard(ListView);
    TThumbnailMaker Maker(ResourceRecipe(Width, Height));
    TIconCache Icons;
    for (TKLOListItem* Item : ListView->SelectedItems()) {
        QString ErrorMsg;
        if ((GetResourceObject()->*Setter)(ItemGuid(Item), Value, ErrorMsg))
            RefreshResource(Item, Maker, Icons);
    }
}

} // namespace

// Picture entries hold a shared record and not a string, so they give an empty GUID here.
QString ItemGuid(const TKLOListItem* Item)
{
    if (!Item)
        return {};
    const QVariant Data = Item->Data();
    return Data.typeId() == QMetaType::QString ? Data.toString() : QString();
}

// The record belongs to the shared pointer in the entry's Data; the raw pointer lasts only while
// that Data is unchanged.
TKLOResourceImageInfo* ItemImageInfo(const TKLOListItem* Item)
{
    if (!Item)
        return nullptr;
    const QVariant Data = Item->Data();
    if (Data.metaType() != QMetaType::fromType<std::shared_ptr<TKLOResourceImageInfo>>())
        return nullptr;
    return Data.value<std::shared_ptr<TKLOResourceImageInfo>>().get();
}

// Any value other than ProgressStrange shows the second text; StateText does the same for
// StateIdle.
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

// When the counts cannot be read, the sub-items keep their old text.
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

// When the store refuses the deletion, the entry stays in the list and the store's message is
// shown.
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

// Clearing Data also drops the shared record a picture entry holds, which is how
// FreeListItemsImageInfo frees them.
void FreeListItemsGuid(TKLOListView* ListView)
{
    if (!ListView)
        return;
    for (TKLOListItem* Item : ListView->Items())
        Item->SetData(QVariant());
}

// Rows are walked twice in the same sorted order, once to collect covers and once to add entries,
// so Row indexes Covers and Thumbs alike. The busy cursor lasts until the function returns.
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

    // The thumbnails of all rows are made together, then the entries added in order.
    Rows.SetSort(QStringLiteral("ResourceInsertIndex ASC"));
    QStringList Covers;
    for (Rows.First(); !Rows.Eof(); Rows.Next())
        Covers.append(Rows.AsString(QStringLiteral("ResourceFirstPicName")));
    TThumbnailMaker Maker(ResourceRecipe(ImageSize, ImageSize));
    QList<TThumbnails> Thumbs = Maker.Make(Covers);

    TIconCache Icons;
    const QString DefaultName = GetDefaultResImageFileName();
    qsizetype Row = 0;
    for (Rows.First(); !Rows.Eof(); Rows.Next(), ++Row) {
        const int Progress = Rows.AsInteger(QStringLiteral("ResourceProgressInLearning"));
        const int State = Rows.AsInteger(QStringLiteral("ResourceState"));
        // Each row's thumbnails are used once, so they are moved out rather than copied.
        TThumbnails Made = std::move(Thumbs[Row]);
        // The default cover gets no mark icons.
        if (Covers[Row] != DefaultName)
            DrawTagIcons(Made.Large, Progress, State, Icons);

        const int Index = Large->Add(Made.Large);
        if (Small)
            Small->Add(Made.Small);
        TKLOListItem* Item = ListView->AddItem(Rows.AsString(QStringLiteral("ResourceName")));
        Item->SetSubItemText(1, ProgressText(Progress));
        Item->SetSubItemText(2, StateText(State));
        Item->SetImageIndex(Index);
        Item->SetData(QVariant(Rows.AsString(QStringLiteral("ResourceGUID"))));
    }
}

// The new row names the default picture, and its thumbnails are drawn straight from that file
// without the maker or the disk cache. EditCaption then starts editing the new entry's name.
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
    // An empty list size means no size has been set, and the 225 thumbnail is then added as it is.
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

// A blank name or an entry without a GUID changes nothing.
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
    if (!Item)
        return;
    TThumbnailMaker Maker(ResourceRecipe(Width, Height));
    TIconCache Icons;
    RefreshResource(Item, Maker, Icons);
}

// Entries are walked backwards over a copy of the list, so removing one does not disturb the walk.
// A resource's picture rows are read before its data is deleted, so their files can still be
// found. On either failure the walk stops, and resources already deleted stay deleted. The default
// picture file is never removed, because other rows name it too.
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

// Names and thumbnails are collected first and made together by a picture-list maker, and each row
// then gets the large thumbnail at its own index.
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
    QStringList Names;
    for (Rows.First(); !Rows.Eof(); Rows.Next())
        Names.append(Rows.AsString(QStringLiteral("ResImageFileName")));
    TThumbnailMaker Maker(PictureRecipe(ImageSize, FrameWidth));
    const QList<TThumbnails> Thumbs = Maker.Make(Names);
    qsizetype Row = 0;
    for (Rows.First(); !Rows.Eof(); Rows.Next(), ++Row)
        AddResImageItem(Rows.AsString(QStringLiteral("ResImageID")),
                        Rows.AsString(QStringLiteral("ResImageCaption")), Names[Row],
                        Rows.AsString(QStringLiteral("ResImageVoiceFileName")), &Thumbs[Row].Large, ListView);
}

void AddResImageItem(const QString& ImageGuid, const QString& Caption, const QString& ImageFileName,
                     const QString& AudioFileName, const QImage* Thumbnail, TKLOListView* ListView)
{
    if (!ListView)
        return;
    // A null pointer still adds a null image, so the entry gets an index of its own.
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

// Fits a W x H picture inside the frame, centred on the shorter side. For 225x225 with frame 3 the
// inner size is 219x219. A 600x400 picture gives r 1.5 and h 146, so the rect is (3, 39, 219,
// 146); 400x600 gives (39, 3, 146, 219). A non-positive W or H gives an empty rect at the frame's
// corner, and nothing is drawn into it.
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

// The picture's own size supplies W and H; a null picture or a non-positive target size leaves
// Bitmap as it was.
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
    // A new icon cache for each call, so the icons are read again every time.
    TIconCache Icons;
    DrawTagIcons(*Bitmap, ProgressInLearning, StateTag, Icons);
}

void SetThumbnailFillMode(TThumbnailFillMode Mode)
{
    // A later DiskCache change applies to makers built afterwards; Parallel applies at their next
    // Make.
    FillMode() = Mode;
}

TThumbnailFillMode GetThumbnailFillMode()
{
    return FillMode();
}
