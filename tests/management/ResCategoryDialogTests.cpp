// The category dialog and the new and modify flows on a category list.
#include "KLOArtwork.h"
#include "ManagementFixture.h"
#include "controls/KLOListView.h"
#include "data/DBAccessObjects.h"
#include "data/lists/KLOUIControl.h"
#include "platform/WindowLook.h"
#include "support/FakePrompts.h"
#include "support/TempLibrary.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {

// Tests the resource category property dialog on its own and the new and modify flows that open it
// over a list view filled from a temporary library. SetUp seeds one category, with a voice file
// and one resource, and loads it into the list. The fake prompts record every message box and the
// class of every dialog shown. Their OnDialog hook, filled by SaveCategoryName, answers the dialog
// in place of a user. Results are checked both in the list and in rows read back from the library,
// and store failures are forced with SQLite triggers that abort writes.
class ResCategoryDialogTest : public ::testing::Test
{
protected:
    // The assertions stop a test early if the temporary library is unusable or the list did not
    // load exactly the one seeded category, since later tests index Item(0) on that basis.
    void SetUp() override
    {
        InitArtworkResources();
        ASSERT_TRUE(Lib.IsValid());
        Lib.AddCategory(kAnimals, QStringLiteral("动物"), QStringLiteral("animals.wav"));
        Lib.AddResource(TestGuid(1), kAnimals, QStringLiteral("猫"));
        LoadResCategoriesToListView(&List);
        ASSERT_EQ(List.Count(), 1);
    }

    QString StoredName(const QString& Guid)
    {
        TKLODataSet Row = Lib.Query(QStringLiteral("select CategoryName from ResCategories where CategoryGUID = ?"),
                                    {Guid});
        return Row.IsEmpty() ? QStringLiteral("<none>") : Row.AsString(QStringLiteral("CategoryName"));
    }

    // GUID of the single seeded category; the modify and failure tests target it directly.
    const QString kAnimals = TestGuid(900);
    TTempLibrary Lib;
    TFakePrompts Fake;
    TKLOListView List;
};

} // namespace

TEST_F(ResCategoryDialogTest, OpensWithItsTextsAndTheSuggestedNameReadyToType)
{
    TKLOResCategoryPropertyForm Dialog;
    EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("新资源分类"));
    // Equal minimum and maximum sizes mean the dialog is fixed at 507 by 234.
    EXPECT_EQ(Dialog.minimumSize(), QSize(507, 234));
    EXPECT_EQ(Dialog.maximumSize(), QSize(507, 234));
    EXPECT_EQ(Dialog.palette().color(QPalette::Window), DialogBackgroundColor());
    EXPECT_EQ(Dialog.lblBand->text(),
              QStringLiteral("宝宝学习的资源太多，给资源分类管理，有助于快速找到资源，提高学习效率。"));
    EXPECT_EQ(Dialog.Image1->pixmap().size(), QSize(64, 64));
    EXPECT_EQ(Dialog.Label1->text(), QStringLiteral("类别名称："));
    EXPECT_EQ(Dialog.lblHint->text(), QStringLiteral("例如：动物类、水果类等。"));
    EXPECT_EQ(Dialog.lblHint->palette().color(QPalette::Window), QColor(255, 255, 225));
    EXPECT_EQ(Dialog.btnSave->text(), QStringLiteral("保存(&S)"));
    EXPECT_EQ(Dialog.btnCancel->text(), QStringLiteral("取消(&C)"));
    EXPECT_EQ(Dialog.btnSave->size(), QSize(100, 30));
    EXPECT_EQ(Dialog.btnCancel->size(), QSize(100, 30));
    EXPECT_LT(Dialog.btnSave->x(), Dialog.btnCancel->x());
    EXPECT_FALSE(Dialog.ClickOK);
    EXPECT_TRUE(Dialog.VoiceFileName().isEmpty());

    // Focus and selection are checked only after the window is shown and active, since focus
    // belongs to an active window.
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));
    EXPECT_EQ(QApplication::focusWidget(), Dialog.edtCategoryName);
    EXPECT_EQ(Dialog.edtCategoryName->text(), QStringLiteral("新类别"));
    // The whole suggested name is selected, so the first keystroke replaces it.
    EXPECT_EQ(Dialog.edtCategoryName->selectedText(), QStringLiteral("新类别"));
}

TEST_F(ResCategoryDialogTest, SavingRefusesOnlyBlankNames)
{
    struct
    {
        QString Name;
        bool Saved;
    } const Cases[] = {{"", false}, {"   ", false}, {" \t ", false}, {" 鸟 ", true}, {"鸟", true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name.toStdString());
        // Cleared for each case so that the size check below counts only this case's refusal.
        Fake.Messages.clear();
        TKLOResCategoryPropertyForm Dialog;
        Dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));
        Dialog.edtCategoryName->setText(C.Name);
        Dialog.btnCancel->setFocus(); // the refusal must bring the focus back
        Dialog.btnSave->click();
        EXPECT_EQ(Dialog.ClickOK, C.Saved);
        // An accepted dialog hides itself, while a refused one stays open for another try.
        EXPECT_EQ(Dialog.isVisible(), !C.Saved);
        if (C.Saved) {
            EXPECT_EQ(Dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(Fake.Messages.isEmpty());
            continue;
        }
        ASSERT_EQ(Fake.Messages.size(), 1);
        EXPECT_EQ(Fake.Messages[0].Text, QStringLiteral("分类名称不能为空，请输入！"));
        EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Information);
        EXPECT_EQ(Fake.Messages[0].Title, QStringLiteral("提示"));
        EXPECT_EQ(QApplication::focusWidget(), Dialog.edtCategoryName);
    }
}

TEST_F(ResCategoryDialogTest, CancelAndClosingLeaveClickOKUnset)
{
    const std::function<void(TKLOResCategoryPropertyForm&)> Ways[] = {
        [](TKLOResCategoryPropertyForm& D) { D.btnCancel->click(); },
        [](TKLOResCategoryPropertyForm& D) { D.close(); },
    };
    for (const auto& Leave : Ways) {
        TKLOResCategoryPropertyForm Dialog;
        Dialog.show();
        // A valid name is typed first, so the rejection comes from leaving the dialog and not from
        // the blank-name check.
        Dialog.edtCategoryName->setText(QStringLiteral("鸟"));
        Leave(Dialog);
        EXPECT_FALSE(Dialog.isVisible());
        EXPECT_EQ(Dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(Dialog.ClickOK);
    }
}

TEST_F(ResCategoryDialogTest, NewCategoryIsStoredAsTypedAndBecomesTheSelectedLastEntry)
{
    // The existing entry is selected first, so the later selection check proves the selection
    // moved to the new entry alone.
    List.Item(0)->SetSelected(true);
    Fake.OnDialog = SaveCategoryName(QStringLiteral(" 鸟类 "));
    CallNewResCategory(&List);

    EXPECT_EQ(Fake.DialogClasses, QStringList({"TKLOResCategoryPropertyForm"}));
    EXPECT_TRUE(Fake.Messages.isEmpty());
    ASSERT_EQ(List.Count(), 2);
    TKLOListItem* Added = List.Item(1);
    EXPECT_EQ(Added->Caption(), QStringLiteral(" 鸟类 "));
    // A new entry's three count columns are empty strings rather than zeros.
    EXPECT_EQ(Counts(Added), QStringList({"", "", ""}));
    EXPECT_EQ(Added->ImageIndex(), 0);
    EXPECT_EQ(List.SelectedItems(), QList<TKLOListItem*>({Added}));
    const QString Guid = ItemGuid(Added);
    // The generated GUID must be uppercase hex groups wrapped in braces.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
                    .match(Guid)
                    .hasMatch())
        << Guid.toStdString();
    EXPECT_EQ(StoredName(Guid), QStringLiteral(" 鸟类 "));
    // A new category gets an empty voice file name, matching the dialog's empty VoiceFileName.
    EXPECT_EQ(Lib.Count(QStringLiteral("select count(*) from ResCategories where CategoryGUID = ? "
                                       "and CategoryVoiceFileName = ''"),
                        {Guid}),
              1);

    // Cancelled, or with no list at all: nothing is stored.
    Fake.OnDialog = {};
    CallNewResCategory(&List);
    CallNewResCategory(nullptr);
    EXPECT_EQ(Fake.DialogClasses.size(), 2);
    EXPECT_EQ(List.Count(), 2);
    EXPECT_EQ(Lib.Count(QStringLiteral("select count(*) from ResCategories")), 2);
}

TEST_F(ResCategoryDialogTest, ModifyShowsTheNameAndKeepsTheVoiceFileName)
{
    // Nothing selected: no dialog.
    CallModifyResCategory(&List);
    CallModifyResCategory(nullptr);
    EXPECT_TRUE(Fake.DialogClasses.isEmpty());

    List.Item(0)->SetSelected(true);
    QString Shown;
    QString Caption;
    // Besides saving the new name, the hook records what the dialog showed before the change.
    Fake.OnDialog = SaveCategoryName(QStringLiteral("动物们"), [&](TKLOResCategoryPropertyForm& D) {
        Shown = D.edtCategoryName->text();
        Caption = D.windowTitle();
    });
    CallModifyResCategory(&List);

    EXPECT_TRUE(Fake.Messages.isEmpty());
    EXPECT_EQ(Shown, QStringLiteral("动物"));
    // The modify flow keeps the new-category window title.
    EXPECT_EQ(Caption, QStringLiteral("新资源分类"));
    EXPECT_EQ(List.Item(0)->Caption(), QStringLiteral("动物们"));
    EXPECT_EQ(Counts(List.Item(0)), QStringList({"1", "1", "0"}));
    EXPECT_EQ(StoredName(kAnimals), QStringLiteral("动物们"));
    // Renaming keeps the voice file name stored in SetUp.
    EXPECT_EQ(Lib.Count(QStringLiteral("select count(*) from ResCategories where CategoryGUID = ? "
                                       "and CategoryVoiceFileName = 'animals.wav'"),
                        {kAnimals}),
              1);
}

TEST_F(ResCategoryDialogTest, StoreFailuresAreShownAndChangeNothing)
{
    List.Item(0)->SetSelected(true);
    // Together the two triggers abort every insert and update on ResCategories with the same
    // message.
    Lib.Exec(QStringLiteral("create trigger NoNewCategories before insert on ResCategories "
                            "begin select raise(abort, '分类已锁定'); end"));
    Lib.Exec(QStringLiteral("create trigger NoRenamedCategories before update on ResCategories "
                            "begin select raise(abort, '分类已锁定'); end"));
    QString AppendText;
    QString UpdateText;
    // Calling the store directly captures the exact error text that each flow should append to its
    // own prefix; the false results confirm the triggers are active.
    ASSERT_FALSE(GetResCategoriesObject()->AppendResCategory(TestGuid(901), QStringLiteral("鸟"), {}, AppendText));
    ASSERT_FALSE(GetResCategoriesObject()->UpdateResCategory(kAnimals, QStringLiteral("鸟"), {}, UpdateText));

    struct
    {
        std::function<void(TKLOListView*)> Flow;
        QString Text;
    } const Cases[] = {
        {CallNewResCategory, QStringLiteral("添加资源分类时出错:") + AppendText},
        {CallModifyResCategory, QStringLiteral("修改资源类别时出错:") + UpdateText},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text.toStdString());
        Fake.Messages.clear();
        // The hook saves a valid name, so each flow gets past the dialog and reaches the failing
        // store.
        Fake.OnDialog = SaveCategoryName(QStringLiteral("鸟"));
        C.Flow(&List);
        ASSERT_EQ(Fake.Messages.size(), 1);
        EXPECT_EQ(Fake.Messages[0].Text, C.Text);
        EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Error);
        EXPECT_EQ(Fake.Messages[0].Title, QStringLiteral("提示"));
        // After a failure no entry is added, and both the caption and the stored name keep their
        // old value.
        ASSERT_EQ(List.Count(), 1);
        EXPECT_EQ(List.Item(0)->Caption(), QStringLiteral("动物"));
        EXPECT_EQ(StoredName(kAnimals), QStringLiteral("动物"));
    }
    // Confirms the captured text carries the trigger's message, so the expected texts do not rest
    // on an empty error string.
    EXPECT_TRUE(AppendText.contains(QStringLiteral("分类已锁定")));
}
