/*
 * Builds the category dialog by hand at fixed pixel positions: a white band with an icon and a
 * wrapped explanation, a sunken rule, the name field above a light-yellow example box, and Save
 * and Cancel at the bottom right. btnSaveClick sets ClickOK and closes only for a name that is not
 * blank, and both flows read ClickOK after the modal run rather than the dialog's result.
 * CallNewResCategory stores a category under a fresh Guid; CallModifyResCategory fills the dialog
 * from the selected entry and the stored voice file name. In both flows the list changes only
 * after the store call succeeded.
 */
#include "KLOResCategoryProperty.h"

#include "controls/KLOListView.h"
#include "data/DBAccessObjects.h"
#include "data/lists/KLOUIControl.h"
#include "platform/core/Guid.h"
#include "platform/Prompts.h"
#include "platform/WindowLook.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kDialogWidth = 507;
constexpr int kDialogHeight = 234;
constexpr int kBandHeight = 80;

// autoFillBackground is what makes a QLabel paint its palette's Window colour; without it the
// label stays transparent and Colour never shows.
QLabel* MakeFilledLabel(const QString& Text, QColor Colour, QWidget* Parent)
{
    auto* Label = new QLabel(Text, Parent);
    Label->setAutoFillBackground(true);
    QPalette Palette = Label->palette();
    Palette.setColor(QPalette::Window, Colour);
    Label->setPalette(Palette);
    return Label;
}

} // namespace

TKLOResCategoryPropertyForm::TKLOResCategoryPropertyForm(QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(kCategoryDialogCaption);
    ApplyDialogLook(this);

    // The band is the parent of the icon and the explanation, so their geometry below is relative
    // to the band, which covers the full width and the top 80 pixels.
    auto* Band = MakeFilledLabel(QString(), Qt::white, this);
    Band->setGeometry(0, 0, kDialogWidth, kBandHeight);
    Image1 = new QLabel(Band);
    Image1->setGeometry(12, 8, 64, 64);
    Image1->setPixmap(QPixmap(QStringLiteral(":/icons/CategoryDialog.png")));
    lblBand = new QLabel(
        QStringLiteral("宝宝学习的资源太多，给资源分类管理，有助于快速找到资源，提高学习效率。"), Band);
    // The text starts at 90, right of the 64-pixel icon that ends at 76, and is 507 - 90 - 16 =
    // 401 wide, leaving a 16-pixel right margin.
    lblBand->setGeometry(90, 0, kDialogWidth - 90 - 16, kBandHeight);
    lblBand->setWordWrap(true);
    auto* Edge = new QFrame(this);
    Edge->setGeometry(0, kBandHeight, kDialogWidth, 2);
    Edge->setFrameShape(QFrame::HLine);
    Edge->setFrameShadow(QFrame::Sunken);

    Label1 = new QLabel(QStringLiteral("类别名称："), this);
    Label1->setGeometry(16, 94, 200, 20);
    edtCategoryName = new QLineEdit(QStringLiteral("新类别"), this);
    edtCategoryName->setGeometry(16, 116, kDialogWidth - 32, 26);
    lblHint = MakeFilledLabel(QStringLiteral("例如：动物类、水果类等。"), QColor(255, 255, 225), this);
    lblHint->setGeometry(16, 150, kDialogWidth - 32, 28);
    lblHint->setFrameShape(QFrame::Box);
    lblHint->setIndent(6);
    QPalette HintPalette = lblHint->palette();
    HintPalette.setColor(QPalette::WindowText, QColor(90, 90, 90));
    lblHint->setPalette(HintPalette);

    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    // Save starts at 507 - 16 - 100 - 8 - 100 = 283, so Cancel at 391 ends at 491: a 16-pixel
    // right margin and an 8-pixel gap between the buttons.
    btnSave->setGeometry(kDialogWidth - 16 - 100 - 8 - 100, 192, 100, 30);
    btnSave->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setGeometry(kDialogWidth - 16 - 100, 192, 100, 30);
    connect(btnSave, &QPushButton::clicked, this, &TKLOResCategoryPropertyForm::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TKLOResCategoryPropertyForm::btnCancelClick);

    // Every child is placed at absolute coordinates, and none would follow a resize, so the size
    // is fixed.
    setFixedSize(kDialogWidth, kDialogHeight);
    CentreOnScreen(this);
    // Typing replaces the suggested name at once.
    edtCategoryName->selectAll();
    edtCategoryName->setFocus();
}

void TKLOResCategoryPropertyForm::btnSaveClick()
{
    // A blank name keeps the dialog open, with focus back in the field for retyping.
    if (IsBlankText(edtCategoryName->text())) {
        ShowPrompt(kEmptyCategoryNameText, TMsgIcon::Information);
        edtCategoryName->setFocus();
        return;
    }
    // Set before accept() because callers test this flag after the run.
    ClickOK = true;
    accept();
}

void TKLOResCategoryPropertyForm::btnCancelClick()
{
    reject();
}

TKLOListItem* AddResCategoryEntry(TKLOListView* ListView, const QString& Guid, const QString& Name)
{
    TKLOListItem* Entry = ListView->AddItem(Name);
    Entry->SetImageIndex(0);
    Entry->SetData(QVariant(Guid));
    ListView->SelectAndShow(Entry);
    return Entry;
}

void CallNewResCategory(TKLOListView* ListView)
{
    if (!ListView)
        return;
    TKLOResCategoryPropertyForm Dialog;
    Prompts().ExecDialog(Dialog);
    if (!Dialog.ClickOK)
        return;
    // The Guid is made only once the user has saved, so a cancelled dialog uses none.
    const QString Guid = NewGuidText();
    const QString Name = Dialog.edtCategoryName->text();
    QString ErrorMsg;
    // The name is stored as typed. A new dialog never had SetVoiceFileName called, so its voice
    // file name is an empty QString.
    if (!GetResCategoriesObject()->AppendResCategory(Guid, Name, Dialog.VoiceFileName(), ErrorMsg)) {
        // On failure the list is left as it was.
        ShowPrompt(kAddCategoryFailedPrefix + ErrorMsg, TMsgIcon::Error);
        return;
    }
    // No counts yet: they come with the next opening of the list.
    AddResCategoryEntry(ListView, Guid, Name);
}

void CallModifyResCategory(TKLOListView* ListView)
{
    if (!ListView)
        return;
    TKLOListItem* Entry = ListView->Selected();
    if (!Entry)
        return;
    const QString Guid = ItemGuid(Entry);
    QString ErrorMsg;
    // Empty when it cannot be read; the category then keeps no voice file.
    const QString VoiceFileName = GetResCategoriesObject()->GetResCategoryVoiceFileName(Guid, ErrorMsg);

    TKLOResCategoryPropertyForm Dialog;
    // setText drops the selection the constructor made on the suggested name, so the loaded name
    // is selected again.
    Dialog.edtCategoryName->setText(Entry->Caption());
    Dialog.edtCategoryName->selectAll();
    Dialog.SetVoiceFileName(VoiceFileName);
    Prompts().ExecDialog(Dialog);
    if (!Dialog.ClickOK)
        return;
    const QString Name = Dialog.edtCategoryName->text();
    if (!GetResCategoriesObject()->UpdateResCategory(Guid, Name, Dialog.VoiceFileName(), ErrorMsg)) {
        ShowPrompt(kModifyCategoryFailedPrefix + ErrorMsg, TMsgIcon::Error);
        return;
    }
    // The caption changes only after the store accepted the name, so list and store agree.
    Entry->SetCaption(Name);
}
