#pragma once
// The list control of the program's windows: one set of entries (a caption and
// text sub-items, an image index and attached data) shown either as large
// icons or as report rows with columns, with single or multiple selection and
// in-place editing of captions. Images come from two image lists addressed by
// index: the large one for the icon view, the small one for the report view.

#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QStandardItem>
#include <QVariant>
#include <QWidget>

class QItemSelectionModel;
class QListView;
class QModelIndex;
class QStackedLayout;
class QStandardItemModel;
class QTreeView;
class TKLOListView;

// Pictures of one size, addressed by index.
class TKLOImageList : public QObject
{
    Q_OBJECT
public:
    explicit TKLOImageList(QSize Size = QSize(32, 32), QObject* Parent = nullptr);

    QSize Size() const { return FSize; }
    int Width() const { return FSize.width(); }
    int Height() const { return FSize.height(); }
    void SetSize(QSize Size); // also clears, as a change of size does for an image list
    int Count() const { return int(FImages.size()); }
    int Add(const QImage& Image); // gives the new image's index
    void Replace(int Index, const QImage& Image);
    QImage Image(int Index) const; // null image outside the list
    QPixmap Pixmap(int Index) const; // the same, ready for painting
    void Clear();

Q_SIGNALS:
    void Changed();

private:
    QSize FSize;
    QList<QImage> FImages;
    mutable QList<QPixmap> FPixmaps; // made on first paint, dropped on change
};

// One entry: the first column's item of its row.
class TKLOListItem : public QStandardItem
{
public:
    explicit TKLOListItem(const QString& Caption);

    TKLOListView* ListView() const;
    int Index() const { return row(); }
    QString Caption() const { return text(); }
    void SetCaption(const QString& Caption) { setText(Caption); }
    // Column 1 is the first sub-item, as the report view shows it.
    QString SubItemText(int Column) const;
    void SetSubItemText(int Column, const QString& Text);
    int ImageIndex() const;
    void SetImageIndex(int Index);
    QVariant Data() const;
    void SetData(const QVariant& Data);
    bool Selected() const;
    void SetSelected(bool Selected);
    // Redraws the entry, for example after its image was replaced.
    void Update();
};

enum class TViewStyle { Icon, Report };

struct TListColumn
{
    QString Caption;
    int Width = 100;
};

class TKLOListView : public QWidget
{
    Q_OBJECT
public:
    explicit TKLOListView(QWidget* Parent = nullptr);
    ~TKLOListView() override;

    // Look and behaviour.
    void SetColumns(const QList<TListColumn>& Columns);
    int ColumnCount() const;
    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle Style);
    void SetMultiSelect(bool Multi);
    bool MultiSelect() const { return FMultiSelect; }
    void SetReadOnly(bool ReadOnly); // no in-place editing of captions
    bool ReadOnly() const { return FReadOnly; }

    TKLOImageList* LargeImages() const { return FLargeImages; }
    // Null until SetSmallImageSize gives the list a small image list.
    TKLOImageList* SmallImages() const { return FSmallImages; }
    void SetSmallImageSize(QSize Size);
    // The report view draws the large images too, as a list whose one image
    // list serves both views (report rows with big thumbnails).
    void SetReportUsesLargeImages(bool Value);
    bool ReportUsesLargeImages() const { return FReportUsesLargeImages; }

    // Entries.
    int Count() const;
    TKLOListItem* Item(int Index) const;
    QList<TKLOListItem*> Items() const;
    TKLOListItem* AddItem(const QString& Caption); // appended at the end
    void RemoveItem(TKLOListItem* Item);
    void Clear(); // removes every entry; attached data goes with it
    QList<TKLOListItem*> SelectedItems() const; // in list order
    TKLOListItem* Selected() const; // the first selected entry, or null
    int SelCount() const;
    void SelectAll();
    void ClearSelection();

    // Suspends repainting while the list is filled; nests.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return FUpdateCount > 0; }

    // Starts in-place editing of an entry's caption; ItemEdited follows when
    // the user finishes.
    void EditCaption(TKLOListItem* Item);
    // Makes an entry the current one, selects it and scrolls it into view.
    void SelectAndShow(TKLOListItem* Item);

    // The views, for windows that add context menus and for tests that click.
    QListView* IconView() const { return FIconView; }
    QTreeView* ReportView() const { return FReportView; }
    QWidget* CurrentView() const;
    QStandardItemModel* Model() const { return FModel; }
    QItemSelectionModel* SelectionModel() const { return FSelection; }
    // The entry of a model index of either view, or null.
    TKLOListItem* ItemFromIndex(const QModelIndex& Index) const;
    // The entry under a point of the current view's viewport, or null.
    TKLOListItem* ItemAt(const QPoint& ViewportPos) const;

Q_SIGNALS:
    void ItemEdited(TKLOListItem* Item, const QString& NewCaption);
    void SelectionChanged();
    void ItemClicked(TKLOListItem* Item); // Item is null for a click on empty space
    void ItemDoubleClicked(TKLOListItem* Item);

private:
    friend class TKLOListItem;
    void UpdateColumnsShown();
    void ReportImagesChanged();

    QStandardItemModel* FModel = nullptr;
    QItemSelectionModel* FSelection = nullptr;
    QList<TListColumn> FColumns;
    QListView* FIconView = nullptr;
    QTreeView* FReportView = nullptr;
    QStackedLayout* FStack = nullptr;
    TKLOImageList* FLargeImages = nullptr;
    TKLOImageList* FSmallImages = nullptr;
    TViewStyle FViewStyle = TViewStyle::Icon;
    bool FReadOnly = false;
    bool FMultiSelect = false;
    bool FReportUsesLargeImages = false;
    int FUpdateCount = 0;
};
