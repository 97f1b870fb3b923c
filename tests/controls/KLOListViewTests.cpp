/*
 * Exercises TKLOListView as a shown widget. TFilled builds a four-entry, three-column list in
 * multi-select mode. Each test drives it through item calls, mouse and key clicks and view-style
 * switches, then checks the model, selection model, signals and painted pixels. ColoursIn samples
 * a grab of a viewport to tell which image was drawn in an entry's rectangle. OpenEditor flushes
 * pending events before looking for the in-place QLineEdit. Most checks rely on the icon and
 * report views reading one model and one selection model, so a change made in one view is checked
 * through the other.
 */
#include "controls/KLOListView.h"

#include "PaintCounter.h"
#include "platform/core/KLOError.h"
#include "support/FakePrompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

// Builds a uniformly coloured RGB32 picture, so the image drawn for an entry can be recognised by
// its exact colour in a grab.
QImage Solid(QSize Size, const QColor& C)
{
    QImage I(Size, QImage::Format_RGB32);
    I.fill(C);
    return I;
}

// A shown list of four entries "A".."D" with two sub-items each.
struct TFilled
{
    // Owned by the fixture, so the widget goes away when a test's TFilled leaves scope.
    std::unique_ptr<TKLOListView> List = std::make_unique<TKLOListView>();

    TFilled()
    {
        // The first test clicks the icon view at (490, 390) and expects no entry there, so this
        // size matters.
        List->resize(500, 400);
        // The widths are read back later: the report header's third section is expected to be 50.
        List->SetColumns({{QStringLiteral("名称"), 120}, {QStringLiteral("总数"), 40}, {QStringLiteral("陌生"), 50}});
        // Multi-select lets the selection tests hold several entries; the first test turns it off
        // and back on.
        List->SetMultiSelect(true);
        for (const char* Name : {"A", "B", "C", "D"}) {
            // Each entry gets sub-items and data derived from its caption, e.g. entry C holds
            // "C1", "C2" and data "c".
            TKLOListItem* Item = List->AddItem(QString::fromLatin1(Name));
            Item->SetSubItemText(1, QString::fromLatin1(Name) + QStringLiteral("1"));
            Item->SetSubItemText(2, QString::fromLatin1(Name) + QStringLiteral("2"));
            Item->SetData(QString::fromLatin1(Name).toLower());
        }
        // Shown and exposed before any test, so visualRect, grabs and mouse clicks act on laid-out
        // views. EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a
        // constructor.
        List->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(List.get()));
    }

    // A null pointer becomes "<null>", so a missing item shows in the failure message instead of
    // crashing the comparison.
    QStringList Captions(const QList<TKLOListItem*>& Items) const
    {
        QStringList Out;
        for (const TKLOListItem* Item : Items)
            Out << (Item ? Item->Caption() : QStringLiteral("<null>"));
        return Out;
    }

    // Centre of an entry's first-column cell in the given view, used as a click point in both icon
    // and report layouts.
    QPoint CentreOf(int Row, QAbstractItemView* View) const
    {
        return View->visualRect(List->Model()->index(Row, 0)).center();
    }
};

// Which of the given colours appear inside a rectangle of a widget's picture.
QList<QColor> ColoursIn(QWidget* Widget, const QRect& Area, const QList<QColor>& Candidates)
{
    // Converted to RGB32 so grabbed pixels compare exactly with the opaque colours made by Solid.
    const QImage Shot = Widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QList<QColor> Found;
    // Each candidate is searched until its first match. The result keeps the candidates' order,
    // not the order of appearance. Shot.valid skips parts of the rectangle that lie outside the
    // grab.
    for (const QColor& C : Candidates) {
        bool Seen = false;
        for (int Y = Area.top(); Y <= Area.bottom() && !Seen; ++Y)
            for (int X = Area.left(); X <= Area.right() && !Seen; ++X)
                Seen = Shot.valid(X, Y) && QColor(Shot.pixel(X, Y)) == C;
        if (Seen)
            Found << C;
    }
    return Found;
}

QLineEdit* OpenEditor(QAbstractItemView* View)
{
    // Pending events are processed first, so an editor requested just before has a chance to
    // appear; the result is null when no line edit is a child of the view.
    QApplication::processEvents();
    return View->findChild<QLineEdit*>();
}

} // namespace

TEST(KLOListView, EntriesSelectionAndViewsShareOneModel)
{
    // Checks that entries, columns and selection read the same through the item calls, the model
    // and both views.
    TFilled F;
    TKLOListView& L = *F.List;
    EXPECT_EQ(L.ColumnCount(), 3);
    EXPECT_EQ(L.Item(2)->SubItemText(2), QStringLiteral("C2"));
    EXPECT_EQ(L.Item(2)->Data().toString(), QStringLiteral("c"));
    EXPECT_EQ(L.Item(3)->ListView(), &L);
    EXPECT_EQ(L.ReportView()->header()->sectionSize(2), 50);
    EXPECT_EQ(L.Model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("总数"));

    // Selected in any order, reported in list order.
    L.Item(3)->SetSelected(true);
    // Selected as D then B, yet reported as B, D. Selected() gives the first one in list order,
    // entry 1.
    L.Item(1)->SetSelected(true);
    EXPECT_EQ(F.Captions(L.SelectedItems()), (QStringList{"B", "D"}));
    EXPECT_EQ(L.Selected(), L.Item(1));
    EXPECT_EQ(L.SelCount(), 2);

    // The report view shows the same selection over whole rows.
    L.SetViewStyle(TViewStyle::Report);
    EXPECT_EQ(L.CurrentView(), L.ReportView());
    // Column 2 of row 3 is selected too, so the selection covers whole rows and not only the
    // caption cell.
    EXPECT_TRUE(L.ReportView()->selectionModel()->isSelected(L.Model()->index(3, 2)));
    EXPECT_EQ(F.Captions(L.SelectedItems()), (QStringList{"B", "D"}));

    // A plain click selects one row; ctrl adds another; both are reported.
    QSignalSpy Changed(&L, &TKLOListView::SelectionChanged);
    QSignalSpy Clicked(&L, &TKLOListView::ItemClicked);
    // A plain click replaces the earlier B and D with C alone.
    QTest::mouseClick(L.ReportView()->viewport(), Qt::LeftButton, {}, F.CentreOf(2, L.ReportView()));
    EXPECT_EQ(F.Captions(L.SelectedItems()), (QStringList{"C"}));
    EXPECT_TRUE(L.SelectionModel()->isSelected(L.Model()->index(2, 2)));
    QTest::mouseClick(L.ReportView()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      F.CentreOf(0, L.ReportView()));
    EXPECT_EQ(F.Captions(L.SelectedItems()), (QStringList{"A", "C"}));
    // At least one change per click; more emissions are allowed.
    EXPECT_GE(Changed.count(), 2);
    // Exactly two clicks; the second carries the item under the click, A.
    ASSERT_EQ(Clicked.count(), 2);
    EXPECT_EQ(Clicked[1][0].value<TKLOListItem*>(), L.Item(0));

    L.SetViewStyle(TViewStyle::Icon);
    EXPECT_EQ(L.CurrentView(), L.IconView());
    EXPECT_EQ(F.Captions(L.SelectedItems()), (QStringList{"A", "C"}));
    // The far corner of the icon view holds no entry, so the click reports a null item.
    QTest::mouseClick(L.IconView()->viewport(), Qt::LeftButton, {}, QPoint(490, 390));
    EXPECT_EQ(Clicked.last()[0].value<TKLOListItem*>(), nullptr);
    QTest::mouseClick(L.IconView()->viewport(), Qt::LeftButton, {}, F.CentreOf(3, L.IconView()));
    EXPECT_EQ(Clicked.last()[0].value<TKLOListItem*>(), L.Item(3));
    // A click in the icon view selects column 2 as well, so the selection there also spans the
    // row.
    EXPECT_TRUE(L.SelectionModel()->isSelected(L.Model()->index(3, 2))); // the whole row

    // A single-selection list keeps at most one.
    L.SetMultiSelect(false);
    // After the switch to single selection, selecting C after A leaves only C.
    L.ClearSelection();
    L.Item(0)->SetSelected(true);
    L.Item(2)->SetSelected(true);
    EXPECT_EQ(F.Captions(L.SelectedItems()), (QStringList{"C"}));
    // SelectAll follows the mode: one entry in single selection, all four once multi-select is
    // back.
    L.SelectAll();
    EXPECT_EQ(L.SelCount(), 1);
    L.SetMultiSelect(true);
    L.SelectAll();
    EXPECT_EQ(L.SelCount(), 4);
}

TEST(KLOListView, RemoveAndClear)
{
    TFilled F;
    TKLOListView& L = *F.List;
    L.Item(3)->SetSelected(true);
    // Removing B shifts the later rows up: index 1 now holds C with its sub-items, and D reports
    // index 2.
    L.RemoveItem(L.Item(1));
    EXPECT_EQ(F.Captions(L.Items()), (QStringList{"A", "C", "D"}));
    EXPECT_EQ(L.Item(1)->SubItemText(1), QStringLiteral("C1"));
    EXPECT_EQ(L.Item(2)->Index(), 2);
    // D's selection survives the removal of another row.
    EXPECT_EQ(F.Captions(L.SelectedItems()), (QStringList{"D"}));
    // A null item is ignored and the count stays 3.
    L.RemoveItem(nullptr);
    EXPECT_EQ(L.Count(), 3);

    // Clear empties entries and selection but keeps the three columns.
    L.Clear();
    EXPECT_EQ(L.Count(), 0);
    EXPECT_EQ(L.Selected(), nullptr);
    EXPECT_EQ(L.ColumnCount(), 3);
    // An entry added after Clear starts with empty sub-items; setting only column 2 leaves column
    // 1 empty.
    TKLOListItem* Again = L.AddItem(QStringLiteral("E"));
    Again->SetSubItemText(2, QStringLiteral("E2"));
    EXPECT_EQ(Again->SubItemText(1), QString());
    EXPECT_EQ(Again->SubItemText(2), QStringLiteral("E2"));
}

TEST(KLOListView, EachViewDrawsTheEntryImageFromItsOwnList)
{
    TFilled F;
    TKLOListView& L = *F.List;
    // Two disjoint colour sets let a grab tell which image list a drawn image came from.
    const QList<QColor> Large{Qt::red, Qt::green, Qt::blue};
    const QList<QColor> Small{Qt::cyan, Qt::magenta, Qt::yellow};
    const QList<QColor> All = Large + Small;
    // 40 x 40 large images feed the icon view and 16 x 16 small ones the report view.
    L.LargeImages()->SetSize(QSize(40, 40));
    L.SetSmallImageSize(QSize(16, 16));
    for (int I = 0; I < 3; ++I) {
        L.LargeImages()->Add(Solid({40, 40}, Large[I]));
        L.SmallImages()->Add(Solid({16, 16}, Small[I]));
    }
    // Traced through: row 0 uses index 2, so blue in the icon view and yellow in the report view;
    // row 1 uses index 0, so red and cyan. Index 7 lies beyond the three images.
    const int Indexes[] = {2, 0, -1, 7}; // the last two have no image
    for (int R = 0; R < 4; ++R)
        L.Item(R)->SetImageIndex(Indexes[R]);
    // The icon view takes its icon size from the large list.
    EXPECT_EQ(L.IconView()->iconSize(), QSize(40, 40));
    // The focus frame tints what it covers: keep it on the entry without an image.
    L.SelectionModel()->setCurrentIndex(L.Model()->index(3, 0), QItemSelectionModel::NoUpdate);

    // Events are flushed before each grab, so a pending repaint of the current view lands first.
    const auto Shown = [&](int Row) {
        auto* View = static_cast<QAbstractItemView*>(L.CurrentView());
        QApplication::processEvents();
        return ColoursIn(View->viewport(), View->visualRect(L.Model()->index(Row, 0)), All);
    };
    using C = QList<QColor>;
    EXPECT_EQ(Shown(0), C{Qt::blue});
    EXPECT_EQ(Shown(1), C{Qt::red});
    EXPECT_EQ(Shown(2), C{});
    EXPECT_EQ(Shown(3), C{});
    L.SetViewStyle(TViewStyle::Report);
    EXPECT_EQ(Shown(0), C{Qt::yellow});
    EXPECT_EQ(Shown(1), C{Qt::cyan});
    EXPECT_EQ(Shown(2), C{});

    // A replaced image repaints the view and shows without touching the entry.
    TPaintCounter Counter;
    // The counter watches both viewports. Events are flushed and the count reset afterwards, so
    // only paints caused by the replacement are counted.
    for (QAbstractItemView* View : {static_cast<QAbstractItemView*>(L.IconView()),
                                    static_cast<QAbstractItemView*>(L.ReportView())})
        View->viewport()->installEventFilter(&Counter);
    QApplication::processEvents();
    Counter.Paints = 0;
    // Replacing small image 0 must repaint and turn row 1 magenta in the report view without any
    // call on the item.
    L.SmallImages()->Replace(0, Solid({16, 16}, Qt::magenta));
    QApplication::processEvents();
    EXPECT_GT(Counter.Paints, 0);
    EXPECT_EQ(Shown(1), C{Qt::magenta});
    L.SetViewStyle(TViewStyle::Icon);
    QApplication::processEvents();
    Counter.Paints = 0;
    // Likewise, large image 2, used by row 0, turns green in the icon view.
    L.LargeImages()->Replace(2, Solid({40, 40}, Qt::green));
    QApplication::processEvents();
    EXPECT_GT(Counter.Paints, 0);
    EXPECT_EQ(Shown(0), C{Qt::green});
}

// Report rows with big thumbnails: the report view draws the large images at
// their size, rows as high as the images, and follows changes of that list.
TEST(KLOListView, ReportViewCanDrawTheLargeImages)
{
    TFilled F;
    TKLOListView& L = *F.List;
    L.LargeImages()->SetSize(QSize(48, 48));
    L.SetSmallImageSize(QSize(16, 16));
    L.LargeImages()->Add(Solid({48, 48}, Qt::red));
    L.SmallImages()->Add(Solid({16, 16}, Qt::cyan));
    L.Item(0)->SetImageIndex(0);
    L.SetViewStyle(TViewStyle::Report);
    // With the flag set, the report view takes the large list's 48 x 48 icon size.
    L.SetReportUsesLargeImages(true);
    // The current index moves to row 3, so the focus frame does not tint row 0, which is the row
    // sampled.
    L.SelectionModel()->setCurrentIndex(L.Model()->index(3, 0), QItemSelectionModel::NoUpdate);

    QTreeView* Report = L.ReportView();
    const QList<QColor> All{Qt::red, Qt::cyan, Qt::green};
    const auto Shown = [&] {
        QApplication::processEvents();
        return ColoursIn(Report->viewport(), Report->visualRect(L.Model()->index(0, 0)), All);
    };
    EXPECT_EQ(Report->iconSize(), QSize(48, 48));
    // Row 0 is at least as high as the image, so the whole thumbnail fits.
    EXPECT_GE(Report->visualRect(L.Model()->index(0, 0)).height(), 48);
    EXPECT_EQ(Shown(), QList<QColor>{Qt::red});
    // The replacement shows in the report view without setting the flag again.
    L.LargeImages()->Replace(0, Solid({48, 48}, Qt::green));
    EXPECT_EQ(Shown(), QList<QColor>{Qt::green});

    // Turning the flag off returns to the small list: 16 x 16 and cyan.
    L.SetReportUsesLargeImages(false);
    EXPECT_EQ(Report->iconSize(), QSize(16, 16));
    EXPECT_EQ(Shown(), QList<QColor>{Qt::cyan});
}

TEST(KLOListView, CaptionEditingReportsChangesOnly)
{
    TFilled F;
    TKLOListView& L = *F.List;
    QSignalSpy Edited(&L, &TKLOListView::ItemEdited);
    struct TCase
    {
        TViewStyle Style;
        QString Typed;
        int Key;
        QString Caption; // afterwards
        bool Reported;
    };
    // Run in order on entry B: a change in the icon view, a change in the report view, the same
    // text again (caption unchanged, no signal), and Escape (typed text dropped, caption kept).
    const TCase Cases[] = {
        {TViewStyle::Icon, QStringLiteral("新名字"), Qt::Key_Return, QStringLiteral("新名字"), true},
        {TViewStyle::Report, QStringLiteral("报表"), Qt::Key_Return, QStringLiteral("报表"), true},
        {TViewStyle::Icon, QStringLiteral("报表"), Qt::Key_Return, QStringLiteral("报表"), false},
        {TViewStyle::Icon, QStringLiteral("取消"), Qt::Key_Escape, QStringLiteral("报表"), false},
    };
    for (const TCase& C : Cases) {
        // Cleared per case, so each count covers only that case's edit.
        Edited.clear();
        L.SetViewStyle(C.Style);
        L.EditCaption(L.Item(1));
        QLineEdit* Editor = OpenEditor(static_cast<QAbstractItemView*>(L.CurrentView()));
        ASSERT_NE(Editor, nullptr) << C.Typed.toStdString();
        Editor->setText(C.Typed);
        // Qt::Key turns the stored int back into the type keyClick takes.
        QTest::keyClick(Editor, Qt::Key(C.Key));
        QApplication::processEvents();
        EXPECT_EQ(L.Item(1)->Caption(), C.Caption) << C.Typed.toStdString();
        // ASSERT, so Edited[0] is never read when no signal came.
        ASSERT_EQ(Edited.count(), C.Reported ? 1 : 0) << C.Typed.toStdString();
        if (C.Reported) {
            EXPECT_EQ(Edited[0][0].value<TKLOListItem*>(), L.Item(1));
            EXPECT_EQ(Edited[0][1].toString(), C.Typed);
        }
    }
    // Sub-items are never edited in place.
    EXPECT_FALSE(L.Model()->index(1, 1).flags() & Qt::ItemIsEditable);
}

TEST(KLOListView, ThrowingEditHandlerIsReportedNotUnwoundThroughTheView)
{
    // Records prompt texts, which the test reads back through Texts().
    TFakePrompts Fake;
    TFilled F;
    TKLOListView& L = *F.List;
    // The handler throws from inside the ItemEdited emission.
    QObject::connect(&L, &TKLOListView::ItemEdited, &L,
                     [](TKLOListItem*, const QString&) { throw TKLOError(QStringLiteral("名字已被占用")); });
    L.EditCaption(L.Item(0));
    QLineEdit* Editor = OpenEditor(L.IconView());
    ASSERT_NE(Editor, nullptr);
    Editor->setText(QStringLiteral("重名"));
    QTest::keyClick(Editor, Qt::Key_Return);
    QApplication::processEvents();
    // Exactly one prompt, showing the error's message with a full stop appended.
    ASSERT_EQ(Fake.Texts(), QStringList{QStringLiteral("名字已被占用.")});
    // The new caption stays even though the handler threw.
    EXPECT_EQ(L.Item(0)->Caption(), QStringLiteral("重名"));
    EXPECT_EQ(OpenEditor(L.IconView()), nullptr) << "the editor closed normally";
    L.EditCaption(L.Item(1));
    EXPECT_NE(OpenEditor(L.IconView()), nullptr) << "and the view edits on";
}

TEST(KLOListView, EditKeyOpensEditorUnlessReadOnly)
{
    // A fresh list per mode, so one run's edit state does not carry into the next.
    for (const bool ReadOnly : {false, true}) {
        TFilled F;
        TKLOListView& L = *F.List;
        L.SetReadOnly(ReadOnly);
        L.Item(2)->SetSelected(true);
        // F2 edits the current index, so it is set to the selected entry C without touching the
        // selection.
        L.SelectionModel()->setCurrentIndex(L.Model()->index(2, 0), QItemSelectionModel::NoUpdate);
        L.IconView()->setFocus();
        QTest::keyClick(L.IconView(), Qt::Key_F2);
        EXPECT_EQ(OpenEditor(L.IconView()) != nullptr, !ReadOnly) << ReadOnly;
        L.SetViewStyle(TViewStyle::Report);
        // EditCaption is checked too, in the report view, so read-only must block both ways of
        // starting an edit.
        L.EditCaption(L.Item(3));
        EXPECT_EQ(OpenEditor(L.ReportView()) != nullptr, !ReadOnly) << ReadOnly;
    }
}

TEST(KLOListView, UpdatesSuspendedUntilOutermostEnd)
{
    TFilled F;
    TKLOListView& L = *F.List;
    // Nested BeginUpdate calls are counted, and only the outermost EndUpdate enables updates
    // again.
    L.BeginUpdate();
    L.BeginUpdate();
    EXPECT_FALSE(L.IconView()->updatesEnabled());
    L.EndUpdate();
    EXPECT_TRUE(L.Updating());
    EXPECT_FALSE(L.IconView()->updatesEnabled());
    L.EndUpdate();
    EXPECT_FALSE(L.Updating());
    EXPECT_TRUE(L.IconView()->updatesEnabled());
    // The extra EndUpdate leaves the count at zero, so the next BeginUpdate still suspends
    // updates.
    L.EndUpdate(); // unbalanced: no harm
    L.BeginUpdate();
    EXPECT_FALSE(L.IconView()->updatesEnabled());
    L.EndUpdate();
}
