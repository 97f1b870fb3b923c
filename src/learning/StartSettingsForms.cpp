/*
 * Holds the two start dialogs. The base builds the background picture, the category list and the
 * start and cancel buttons, and the subclasses fill the list and supply StartRefusal. A start
 * click asks StartRefusal about the selected row. It then either shows the refusal or records the
 * row's GUID, sets FClickStart and accepts. The learning dialog reads the strange and memorised
 * counts from columns 2 and 3. The quiz dialog removes column 2, so its memorised count moves to
 * column 2.
 */
#include "StartSettingsForms.h"

#include "controls/ImgLabel.h"
#include "data/KLODirs.h"
#include "data/KLOPictureFile.h"
#include "data/lists/KLOUIControl.h"
#include "learning/LearningForm.h"
#include "learning/StartChecks.h"
#include "platform/ErrorGuard.h"
#include "platform/ErrorReport.h"
#include "platform/Fonts.h"
#include "platform/Prompts.h"
#include "platform/WindowLook.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QStandardItemModel>
#include <QHeaderView>
#include <QTreeView>

namespace {

const QColor kListColour(255, 253, 229);
const QColor kGridColour(214, 210, 180);
const QColor kSelectionColour(51, 153, 255);

// The widths add up to 500 and the quiz set's to 480, both within the list's 541.
QList<TListColumn> PlayerColumns()
{
    return {{QStringLiteral("类别"), 140},
            {QStringLiteral("资源总数"), 80},
            {QStringLiteral("可学习的陌生资源数"), 140},
            {QStringLiteral("可复习的熟记资源数"), 140}};
}

QList<TListColumn> TestColumns()
{
    return {{QStringLiteral("类别"), 200}, {QStringLiteral("资源总数"), 80}, {QStringLiteral("可考一考的熟记资源数"), 200}};
}

void StyleCategoryList(TKLOListView* List)
{
    List->SetViewStyle(TViewStyle::Report);
    List->SetReadOnly(true);
    List->setFont(InterfaceFont(14));
    List->SetSmallImageSize(QSize(32, 32));
    List->SmallImages()->Add(QImage(QStringLiteral(":/icons/Category.png")));

    QTreeView* Rows = List->ReportView();
    Rows->setFrameShape(QFrame::NoFrame);
    // Report style, read-only, 32-pixel category icons and the 14-point interface font.
    Rows->header()->setStretchLastSection(false); // the columns keep their widths
    Rows->setFont(InterfaceFont(14));
    QPalette Colours = Rows->palette();
    Colours.setColor(QPalette::Base, kListColour);
    Rows->setPalette(Colours);
    // Grid lines between the cells; the chosen row stays marked while the
    // start button has the pointer.
    Rows->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid %1; border-bottom: 1px solid %1; }"
                                       "QTreeView::item:selected { background: %2; color: white; }")
                            .arg(kGridColour.name(), kSelectionColour.name()));
}

} // namespace

TKLOStartSettingsForm::TKLOStartSettingsForm(const QString& Background, const QList<TListColumn>& Columns,
                                             QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    ApplyDialogLook(this);
    setFont(InterfaceFont(13));
    // The dialog has a fixed size of 600 by 400. Image1 covers all of it until a loaded picture
    // resizes it to the picture's own size.
    setFixedSize(600, 400);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 600, 400);

    lstvResLab = new TKLOListView(this);
    lstvResLab->setObjectName(QStringLiteral("lstvResLab"));
    lstvResLab->setGeometry(26, 152, 541, 190);
    lstvResLab->SetColumns(Columns);
    StyleCategoryList(lstvResLab);

    // Both buttons share this look.
    const TLearningButtonLook Look{true, 10, true};
    ImgLabel1 = MakeLearningButton(this, QStringLiteral("ImgLabel1"), QStringLiteral("DialogStart"), Look);
    ImgLabel1->setGeometry(383, 348, 97, 34);
    ImgLabel2 = MakeLearningButton(this, QStringLiteral("ImgLabel2"), QStringLiteral("DialogCancel"), Look);
    ImgLabel2->setGeometry(474, 348, 97, 34);
    connect(ImgLabel1, &TImgLabel::Click, this, &TKLOStartSettingsForm::ImgLabel1Click);
    connect(ImgLabel2, &TImgLabel::Click, this, &TKLOStartSettingsForm::ImgLabel2Click);

    QImage Picture;
    QString Why;
    // If the background cannot be read, an error report is shown and the dialog stays usable
    // without the picture.
    if (ReadLibraryPicture(GetBackgroundDir(), Background, Picture, Why)) {
        Image1->setPixmap(QPixmap::fromImage(Picture));
        Image1->resize(Picture.size());
    } else {
        ShowErrorReport(Why);
    }
}

TKLOStartSettingsForm::~TKLOStartSettingsForm()
{
    FreeListItemsGuid(lstvResLab);
}

void TKLOStartSettingsForm::SelectFirstRow()
{
    // An empty list leaves nothing selected, so a start is then refused with the no-selection
    // text.
    if (lstvResLab->Count() > 0)
        lstvResLab->Item(0)->SetSelected(true);
}

void TKLOStartSettingsForm::ImgLabel1Click()
{
    // StartRefusal can throw for a count that is not a whole number, so the check runs inside
    // RunGuarded.
    RunGuarded([this] {
        const TKLOListItem* Selected = lstvResLab->Selected();
        const QString Refusal = StartRefusal(Selected);
        if (!Refusal.isEmpty()) {
            ShowPrompt(Refusal, TMsgIcon::Information);
            return;
        }
        FSelectedCategoryGuid = ItemGuid(Selected);
        // FClickStart is set only here, just before accept. Leaving by cancel or the close box
        // leaves it false and the GUID empty.
        FClickStart = true;
        accept();
    });
}

void TKLOStartSettingsForm::ImgLabel2Click()
{
    reject();
}

TKLOResourcePlayerSettingsF::TKLOResourcePlayerSettingsF(QWidget* Parent)
    : TKLOStartSettingsForm(QStringLiteral("Bkgnd_StartPlaying.bmp"), PlayerColumns(), Parent)
{
    setObjectName(QStringLiteral("KLOResourcePlayerSettingsF"));
    // The check box is only created here. Its state is not read in this file.
    CheckBox1 = new QCheckBox(QStringLiteral("启用无序播放模式(复习模式建议使用)"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(34, 360, 247, 17);
    LoadStudingResCategoriesToListView(lstvResLab);
    SelectFirstRow();
}

QString TKLOResourcePlayerSettingsF::StartRefusal(const TKLOListItem* Selected) const
{
    // Sub-item 2 is the strange count and 3 the memorised count, in the order of PlayerColumns.
    // Without a selection no count is read.
    return Selected ? PlayerSettingsRefusal(true, FPlayMode, Selected->SubItemText(2), Selected->SubItemText(3))
                    : PlayerSettingsRefusal(false, FPlayMode, {}, {});
}

TKLOResourceTestSettingsF::TKLOResourceTestSettingsF(QWidget* Parent)
    : TKLOStartSettingsForm(QStringLiteral("Bkgnd_StartTesting.bmp"), TestColumns(), Parent)
{
    setObjectName(QStringLiteral("KLOResourceTestSettingsF"));
    setWindowTitle(QStringLiteral("开始考一考"));
    LoadResCategoriesToListView(lstvResLab);
    // Without the strange count each row shows name, total and memorised count.
    lstvResLab->Model()->removeColumn(2);
    lstvResLab->SetColumns(TestColumns());
    SelectFirstRow();
}

QString TKLOResourceTestSettingsF::StartRefusal(const TKLOListItem* Selected) const
{
    // After the column removal the memorised count is sub-item 2.
    return Selected ? TestSettingsRefusal(true, Selected->SubItemText(2)) : TestSettingsRefusal(false, {});
}
