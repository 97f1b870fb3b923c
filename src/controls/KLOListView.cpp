/*
 * Provides one list of entries that can be shown two ways: an icon-mode QListView or a QTreeView
 * with report columns. Only one of them is visible at a time, through a QStackedLayout. Both views
 * use the same QStandardItemModel and QItemSelectionModel, so entries, selection and the current
 * entry carry over when the style changes. Each entry is a TKLOListItem in column 0, and its
 * sub-items sit in the later columns of the same row. A delegate paints each entry's image by
 * looking up the index stored in the entry in one of two TKLOImageList objects. When a list emits
 * Changed, the views either relayout or repaint, and view signals are re-emitted as entry-level
 * signals.
 */
#include "KLOListView.h"

#include "platform/ErrorGuard.h"

#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QListView>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace {

// Column-0 items keep their image-list index and the caller's attached value under these roles,
// separate from the display text.
constexpr int kImageIndexRole = Qt::UserRole + 1;
constexpr int kDataRole = Qt::UserRole + 2;

// Draws each entry's image from one of the owner's image lists, so that the
// entries keep only an index and a changed image list shows at once.
class TImageListDelegate : public QStyledItemDelegate
{
public:
    // Large makes the delegate always use the large list, as the icon view needs. The report view
    // passes false and checks ReportUsesLargeImages at every paint.
    TImageListDelegate(TKLOListView* Owner, bool Large)
        : QStyledItemDelegate(Owner), FOwner(Owner), FLarge(Large)
    {
    }

    void setModelData(QWidget* Editor, QAbstractItemModel* Model,
                      const QModelIndex& Index) const override
    {
        // The caption is read before and after the editor's value is written, so an edit that
        // leaves the text unchanged emits nothing.
        const QString Before = Index.data(Qt::EditRole).toString();
        QStyledItemDelegate::setModelData(Editor, Model, Index);
        const QString After = Index.data(Qt::EditRole).toString();
        // The window's handler stores the name; whatever it throws must not
        // unwind through the view's editor handling.
        if (After != Before)
            RunGuarded([&] { Q_EMIT FOwner->ItemEdited(FOwner->ItemFromIndex(Index), After); });
    }

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override
    {
        QStyledItemDelegate::initStyleOption(Option, Index);
        // Only the first column shows an image; sub-item columns keep the default look.
        if (Index.column() != 0)
            return;
        const TKLOImageList* Images = FLarge || FOwner->ReportUsesLargeImages() ? FOwner->LargeImages()
                                                                                 : FOwner->SmallImages();
        // Until the report view has a small image list, it draws no images.
        if (!Images)
            return;
        // An index of -1, or any other index outside the list, gives a null pixmap and so an empty
        // icon that still takes up the image's space.
        const QPixmap Picture = Images->Pixmap(Index.data(kImageIndexRole).toInt());
        // Entries without an image keep the image's room, so captions line up.
        Option->features |= QStyleOptionViewItem::HasDecoration;
        Option->decorationSize = Images->Size();
        Option->icon = Picture.isNull() ? QIcon() : QIcon(Picture);
    }

private:
    TKLOListView* FOwner;
    bool FLarge;
};

// A view that reports the release of every click, on an entry or not, after
// it has changed the selection.
template <class TBase>
class TClickReportingView : public TBase
{
public:
    using TBase::TBase;
    // An empty function means the view reports no releases.
    std::function<void(QPoint)> OnRelease;

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        // The base handler runs first, so the selection has already changed when OnRelease is
        // called. The point is in viewport coordinates, which is what indexAt expects.
        TBase::mouseReleaseEvent(Event);
        if (OnRelease && Event->button() == Qt::LeftButton)
            OnRelease(Event->position().toPoint());
    }
};

// Editing starts on the edit key or on a click on an entry that is already selected; SetReadOnly
// replaces these triggers with none.
constexpr auto kEditTriggers = QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked;

} // namespace

// ---------------------------------------------------------------- TKLOImageList

TKLOImageList::TKLOImageList(QSize Size, QObject* Parent) : QObject(Parent), FSize(Size) {}

void TKLOImageList::SetSize(QSize Size)
{
    FSize = Size;
    // A new size empties the list, and Clear emits Changed, so views refresh with the new size.
    Clear();
}

int TKLOImageList::Add(const QImage& Image)
{
    // FPixmaps is either empty, before the first paint, or exactly as long as FImages; the null
    // placeholder keeps the two lengths equal.
    FImages.append(Image);
    if (!FPixmaps.isEmpty())
        FPixmaps.append(QPixmap()); // made when first drawn
    Q_EMIT Changed();
    // For example, the third image added gets index 2.
    return int(FImages.size()) - 1;
}

void TKLOImageList::Replace(int Index, const QImage& Image)
{
    // Out-of-range indexes are ignored and emit no Changed.
    if (Index < 0 || Index >= FImages.size())
        return;
    FImages[Index] = Image;
    // Only this index's cached pixmap is dropped; it is rebuilt the next time it is painted.
    if (Index < FPixmaps.size())
        FPixmaps[Index] = QPixmap();
    Q_EMIT Changed();
}

QImage TKLOImageList::Image(int Index) const
{
    if (Index < 0 || Index >= FImages.size())
        return QImage();
    return FImages[Index];
}

QPixmap TKLOImageList::Pixmap(int Index) const
{
    if (Index < 0 || Index >= FImages.size())
        return QPixmap();
    // When the cache length differs from the image count, as on the first paint, it is rebuilt
    // whole with null entries that fill in one by one.
    if (FPixmaps.size() != FImages.size())
        FPixmaps = QList<QPixmap>(FImages.size());
    QPixmap& Cached = FPixmaps[Index];
    // A null image never gets a cached pixmap, so the check runs again on every paint.
    if (Cached.isNull() && !FImages[Index].isNull())
        Cached = QPixmap::fromImage(FImages[Index]);
    return Cached;
}

void TKLOImageList::Clear()
{
    FImages.clear();
    FPixmaps.clear();
    Q_EMIT Changed();
}

// ---------------------------------------------------------------- TKLOListItem

TKLOListItem::TKLOListItem(const QString& Caption) : QStandardItem(Caption)
{
    // Captions can be edited in place; entries cannot be dragged or dropped onto.
    setEditable(true);
    setDragEnabled(false);
    setDropEnabled(false);
    // -1 marks an entry without an image, because Pixmap returns a null pixmap for it.
    QStandardItem::setData(-1, kImageIndexRole);
}

TKLOListView* TKLOListItem::ListView() const
{
    // The model is created with the list view as its parent, so the parent leads back to the
    // owning view. An item outside any model, or in a model with another parent, gives null.
    return model() ? qobject_cast<TKLOListView*>(model()->parent()) : nullptr;
}

QString TKLOListItem::SubItemText(int Column) const
{
    // Column 0 or any lower number means the caption itself.
    if (Column <= 0)
        return text();
    if (!model())
        return QString();
    const QStandardItem* Sub = model()->item(row(), Column);
    return Sub ? Sub->text() : QString();
}

void TKLOListItem::SetSubItemText(int Column, const QString& Text)
{
    if (Column <= 0) {
        setText(Text);
        return;
    }
    QStandardItemModel* M = model();
    if (!M)
        return;
    // Writing past the last column widens the model and rechecks which report columns are shown,
    // so a sub-item beyond the declared columns stays hidden.
    if (Column >= M->columnCount()) {
        M->setColumnCount(Column + 1);
        if (TKLOListView* View = ListView())
            View->UpdateColumnsShown();
    }
    if (QStandardItem* Sub = M->item(row(), Column)) {
        Sub->setText(Text);
        return;
    }
    // Sub-items are created only when first written and cannot be edited in place.
    auto* Sub = new QStandardItem(Text);
    Sub->setEditable(false);
    Sub->setDragEnabled(false);
    Sub->setDropEnabled(false);
    M->setItem(row(), Column, Sub);
}

int TKLOListItem::ImageIndex() const
{
    return QStandardItem::data(kImageIndexRole).toInt();
}

void TKLOListItem::SetImageIndex(int Index)
{
    QStandardItem::setData(Index, kImageIndexRole);
}

QVariant TKLOListItem::Data() const
{
    return QStandardItem::data(kDataRole);
}

void TKLOListItem::SetData(const QVariant& Data)
{
    QStandardItem::setData(Data, kDataRole);
}

bool TKLOListItem::Selected() const
{
    const TKLOListView* View = ListView();
    // The check uses the shared selection model, so it gives the same answer in both views; an
    // item that belongs to no view is never selected.
    return View && View->SelectionModel()->isSelected(index());
}

void TKLOListItem::SetSelected(bool Selected)
{
    const TKLOListView* View = ListView();
    if (!View)
        return;
    // A single-selection list keeps one entry selected at most.
    const auto Command = !Selected            ? QItemSelectionModel::Deselect
                         : View->MultiSelect() ? QItemSelectionModel::Select
                                               : QItemSelectionModel::ClearAndSelect;
    // Rows makes the selection cover every column of the entry's row, matching the views'
    // whole-row selection.
    View->SelectionModel()->select(index(), Command | QItemSelectionModel::Rows);
}

void TKLOListItem::Update()
{
    // The data-changed notice makes both views repaint the entry, and the delegate then reads its
    // image index again.
    emitDataChanged();
}

// ---------------------------------------------------------------- TKLOListView

TKLOListView::TKLOListView(QWidget* Parent)
    : QWidget(Parent),
      FModel(new QStandardItemModel(0, 1, this)),
      FSelection(new QItemSelectionModel(FModel, this)),
      FLargeImages(new TKLOImageList(QSize(32, 32), this))
{
    // Both views are built on the same model and selection model.
    auto* Icons = new TClickReportingView<QListView>(this);
    FIconView = Icons;
    Icons->setModel(FModel);
    Icons->setSelectionModel(FSelection);
    Icons->setViewMode(QListView::IconMode);
    Icons->setFlow(QListView::LeftToRight);
    Icons->setWrapping(true);
    Icons->setResizeMode(QListView::Adjust);
    Icons->setMovement(QListView::Static);
    Icons->setWordWrap(true);
    Icons->setSpacing(6);
    Icons->setSelectionRectVisible(true);
    Icons->setDragEnabled(false);
    // The icon view's icon size always follows the large image list's size.
    Icons->setIconSize(FLargeImages->Size());
    Icons->setItemDelegate(new TImageListDelegate(this, true));

    auto* Report = new TClickReportingView<QTreeView>(this);
    FReportView = Report;
    Report->setModel(FModel);
    Report->setSelectionModel(FSelection);
    Report->setRootIsDecorated(false);
    Report->setItemsExpandable(false);
    Report->setUniformRowHeights(true);
    Report->setAllColumnsShowFocus(true);
    Report->setItemDelegate(new TImageListDelegate(this, false));

    for (QAbstractItemView* View : {static_cast<QAbstractItemView*>(FIconView),
                                    static_cast<QAbstractItemView*>(FReportView)}) {
        View->setSelectionBehavior(QAbstractItemView::SelectRows);
        View->setSelectionMode(QAbstractItemView::SingleSelection);
        View->setEditTriggers(kEditTriggers);
        // The double-click handler is connected through Guarded, like the other handlers here; it
        // turns the index into its entry, or null.
        connect(View, &QAbstractItemView::doubleClicked, this, Guarded([this](const QModelIndex& Index) {
                    Q_EMIT ItemDoubleClicked(ItemFromIndex(Index));
                }));
    }
    // A release over empty space gives an invalid index, so ItemClicked is emitted with null.
    const auto Released = [this](QAbstractItemView* View, QPoint Pos) {
        RunGuarded([&] { Q_EMIT ItemClicked(ItemFromIndex(View->indexAt(Pos))); });
    };
    // Each view passes itself, so indexAt is asked of the view that was actually clicked.
    Icons->OnRelease = [=](QPoint Pos) { Released(Icons, Pos); };
    Report->OnRelease = [=](QPoint Pos) { Released(Report, Pos); };

    connect(FSelection, &QItemSelectionModel::selectionChanged, this,
            Guarded([this] { Q_EMIT SelectionChanged(); }));
    // The icon view relayouts only when the large list's size changed; otherwise a repaint is
    // enough to show the new pixmaps. The report view follows only when it draws the large images.
    connect(FLargeImages, &TKLOImageList::Changed, this, [this] {
        if (FIconView->iconSize() != FLargeImages->Size())
            FIconView->setIconSize(FLargeImages->Size());
        else
            FIconView->viewport()->update();
        if (FReportUsesLargeImages)
            ReportImagesChanged();
    });

    FStack = new QStackedLayout(this);
    FStack->setContentsMargins(0, 0, 0, 0);
    FStack->addWidget(FIconView);
    FStack->addWidget(FReportView);
    // The icon view is shown first, matching the initial Icon value of FViewStyle.
    FStack->setCurrentWidget(FIconView);
}

TKLOListView::~TKLOListView() = default;

void TKLOListView::SetColumns(const QList<TListColumn>& Columns)
{
    FColumns = Columns;
    // The column count only grows and is never below 1, so sub-items beyond the new columns are
    // kept. For example, with 4 model columns and 2 declared columns the model keeps 4, and
    // columns 2 and 3 are hidden.
    FModel->setColumnCount(std::max<int>(FModel->columnCount(), std::max<int>(1, int(Columns.size()))));
    for (int C = 0; C < Columns.size(); ++C)
        FModel->setHeaderData(C, Qt::Horizontal, Columns[C].Caption);
    UpdateColumnsShown();
    // Widths are set after hiding, and only for the declared columns.
    for (int C = 0; C < Columns.size(); ++C)
        FReportView->setColumnWidth(C, Columns[C].Width);
}

void TKLOListView::UpdateColumnsShown()
{
    // Sub-items beyond the declared columns are kept but not shown.
    const int Shown = std::max<int>(1, int(FColumns.size()));
    // Every model column is checked, including those added later by SetSubItemText.
    for (int C = 0; C < FModel->columnCount(); ++C)
        FReportView->setColumnHidden(C, C >= Shown);
}

int TKLOListView::ColumnCount() const
{
    // Counts the declared columns, not the model's columns.
    return int(FColumns.size());
}

QWidget* TKLOListView::CurrentView() const
{
    return FStack->currentWidget();
}

void TKLOListView::SetViewStyle(TViewStyle Style)
{
    if (Style == FViewStyle)
        return;
    FViewStyle = Style;
    QAbstractItemView* View =
        Style == TViewStyle::Icon ? static_cast<QAbstractItemView*>(FIconView) : FReportView;
    FStack->setCurrentWidget(View);
    // If there is a current entry, it is scrolled into the newly shown view.
    if (FSelection->currentIndex().isValid())
        View->scrollTo(FSelection->currentIndex());
}

void TKLOListView::SetMultiSelect(bool Multi)
{
    FMultiSelect = Multi;
    // ExtendedSelection lets Ctrl and Shift clicks pick several entries; both views always get the
    // same mode.
    const auto Mode = Multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    FIconView->setSelectionMode(Mode);
    FReportView->setSelectionMode(Mode);
}

void TKLOListView::SetReadOnly(bool ReadOnly)
{
    FReadOnly = ReadOnly;
    const auto Triggers = ReadOnly ? QAbstractItemView::NoEditTriggers : kEditTriggers;
    FIconView->setEditTriggers(Triggers);
    FReportView->setEditTriggers(Triggers);
}

void TKLOListView::SetSmallImageSize(QSize Size)
{
    // The small list is created on the first call, together with its Changed connection. Later
    // calls resize it, which also empties it.
    if (!FSmallImages) {
        FSmallImages = new TKLOImageList(Size, this);
        connect(FSmallImages, &TKLOImageList::Changed, this, [this] {
            if (!FReportUsesLargeImages)
                ReportImagesChanged();
        });
    } else {
        FSmallImages->SetSize(Size);
    }
    // The report view takes the small size only while it draws small images.
    if (!FReportUsesLargeImages)
        FReportView->setIconSize(Size);
}

void TKLOListView::SetReportUsesLargeImages(bool Value)
{
    // There is no early return, so setting the same value still refreshes the report view.
    FReportUsesLargeImages = Value;
    ReportImagesChanged();
}

void TKLOListView::ReportImagesChanged()
{
    const TKLOImageList* Images = FReportUsesLargeImages ? FLargeImages : FSmallImages;
    // With no list the size is an empty QSize.
    const QSize Size = Images ? Images->Size() : QSize();
    // A changed icon size relayouts the rows; an unchanged size needs only a repaint.
    if (FReportView->iconSize() != Size)
        FReportView->setIconSize(Size);
    else
        FReportView->viewport()->update();
}

int TKLOListView::Count() const
{
    return FModel->rowCount();
}

TKLOListItem* TKLOListView::Item(int Index) const
{
    if (Index < 0 || Index >= FModel->rowCount())
        return nullptr;
    // The static cast relies on every row's first item having been created by AddItem.
    return static_cast<TKLOListItem*>(FModel->item(Index, 0));
}

QList<TKLOListItem*> TKLOListView::Items() const
{
    QList<TKLOListItem*> All;
    All.reserve(Count());
    for (int R = 0; R < Count(); ++R)
        All.append(Item(R));
    return All;
}

TKLOListItem* TKLOListView::ItemFromIndex(const QModelIndex& Index) const
{
    // An index from any column maps to its row's entry; an index from another model gives null.
    if (!Index.isValid() || Index.model() != FModel)
        return nullptr;
    return Item(Index.row());
}

TKLOListItem* TKLOListView::ItemAt(const QPoint& ViewportPos) const
{
    // Only the visible view is asked, so the point must be in that view's viewport coordinates.
    const auto* View = static_cast<const QAbstractItemView*>(CurrentView());
    return ItemFromIndex(View->indexAt(ViewportPos));
}

TKLOListItem* TKLOListView::AddItem(const QString& Caption)
{
    auto* Entry = new TKLOListItem(Caption);
    // The model owns the new item; the returned pointer stays valid until its row is removed.
    FModel->appendRow(Entry);
    return Entry;
}

void TKLOListView::RemoveItem(TKLOListItem* Item)
{
    // removeRow deletes the item, so the pointer must not be used afterwards. An item from another
    // list is ignored.
    if (Item && Item->model() == FModel)
        FModel->removeRow(Item->row());
}

void TKLOListView::Clear()
{
    // Every item is deleted along with its row.
    FModel->removeRows(0, FModel->rowCount());
}

QList<TKLOListItem*> TKLOListView::SelectedItems() const
{
    QList<TKLOListItem*> Chosen;
    // Rows are scanned in order, so the result follows list order, not the order in which entries
    // were selected.
    for (int R = 0; R < Count(); ++R)
        if (FSelection->isSelected(FModel->index(R, 0)))
            Chosen.append(Item(R));
    return Chosen;
}

TKLOListItem* TKLOListView::Selected() const
{
    for (int R = 0; R < Count(); ++R)
        if (FSelection->isSelected(FModel->index(R, 0)))
            return Item(R);
    return nullptr;
}

int TKLOListView::SelCount() const
{
    // Builds the whole selected list only to count it.
    return int(SelectedItems().size());
}

void TKLOListView::SelectAll()
{
    // A single-selection list never selects all, and an empty list has nothing to select.
    if (!FMultiSelect || Count() == 0)
        return;
    // One range from the first cell to the last row's last column covers every entry.
    const QItemSelection All(FModel->index(0, 0),
                             FModel->index(Count() - 1, FModel->columnCount() - 1));
    FSelection->select(All, QItemSelectionModel::Select);
}

void TKLOListView::ClearSelection()
{
    FSelection->clearSelection();
}

void TKLOListView::BeginUpdate()
{
    // For example, Begin, Begin, End keeps repainting off, and the second End turns it back on. An
    // End without a matching Begin is ignored.
    if (FUpdateCount++ == 0)
        setUpdatesEnabled(false);
}

void TKLOListView::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0)
        setUpdatesEnabled(true);
}

void TKLOListView::EditCaption(TKLOListItem* Item)
{
    // Does nothing for a read-only list, a null entry or an entry of another list.
    if (FReadOnly || !Item || Item->model() != FModel)
        return;
    auto* View = static_cast<QAbstractItemView*>(CurrentView());
    const QModelIndex Index = Item->index();
    // The entry becomes current without touching the selection, is scrolled into view, and is
    // opened for editing in the visible view. edit() with only an index opens the editor whatever
    // the edit triggers are.
    FSelection->setCurrentIndex(Index, QItemSelectionModel::NoUpdate);
    View->scrollTo(Index);
    View->edit(Index);
}

void TKLOListView::SelectAndShow(TKLOListItem* Item)
{
    if (!Item || Item->model() != FModel)
        return;
    // Current first: whoever the selection change reaches sees it already.
    FSelection->setCurrentIndex(Item->index(), QItemSelectionModel::NoUpdate);
    // In a single-selection list this replaces the previous selection.
    Item->SetSelected(true);
    static_cast<QAbstractItemView*>(CurrentView())->scrollTo(Item->index());
}
