#pragma once
// The category dialog (name of a new or changed category) and the two flows
// that run it on a category list: adding a category and renaming one.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class TKLOListItem;
class TKLOListView;

inline const QString kCategoryDialogCaption = QStringLiteral("新资源分类");
inline const QString kEmptyCategoryNameText = QStringLiteral("分类名称不能为空，请输入！");
inline const QString kAddCategoryFailedPrefix = QStringLiteral("添加资源分类时出错:");
inline const QString kModifyCategoryFailedPrefix = QStringLiteral("修改资源类别时出错:");

class TKLOResCategoryPropertyForm : public QDialog
{
    Q_OBJECT
public:
    explicit TKLOResCategoryPropertyForm(QWidget* Parent = nullptr);

    // Set when the user saved a name that is not blank.
    bool ClickOK = false;

    // A category's voice file has no control here; it is carried through
    // unchanged so that saving never loses it.
    QString VoiceFileName() const { return FVoiceFileName; }
    void SetVoiceFileName(const QString& VoiceFileName) { FVoiceFileName = VoiceFileName; }

    QLabel* Image1 = nullptr;   // the band's icon
    QLabel* lblBand = nullptr;  // the band's text
    QLabel* Label1 = nullptr;   // 类别名称：
    QLineEdit* edtCategoryName = nullptr;
    QLabel* lblHint = nullptr;  // the light-yellow example box
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnSaveClick();
    void btnCancelClick();

private:
    QString FVoiceFileName;
};

// Appends an entry for the stored category Guid to ListView, without its
// counts, and selects it.
TKLOListItem* AddResCategoryEntry(TKLOListView* ListView, const QString& Guid, const QString& Name);
// Asks for a name and appends the stored category to ListView, selected.
// Nothing happens without a list.
void CallNewResCategory(TKLOListView* ListView);
// Asks for a new name for ListView's selected category and stores it,
// keeping the category's voice file name. Nothing happens without a list or
// a selected entry.
void CallModifyResCategory(TKLOListView* ListView);
