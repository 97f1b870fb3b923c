#pragma once
// The two start dialogs: the parent picks the category to learn, review or
// quiz from a list with its counts. A category with nothing to play or ask is
// refused with a note on what to do in resource management.

#include "controls/KLOListView.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class TImgLabel;
class TKLOListItem;

class TKLOStartSettingsForm : public QDialog
{
    Q_OBJECT
public:
    ~TKLOStartSettingsForm() override;

    QLabel* Image1 = nullptr; // background picture
    TKLOListView* lstvResLab = nullptr;
    TImgLabel* ImgLabel1 = nullptr; // start
    TImgLabel* ImgLabel2 = nullptr; // cancel

    // True only when the dialog was left by its start button with a valid
    // choice; the chosen category's identifier comes with it.
    bool ClickStart() const { return FClickStart; }
    QString SelectedCategoryGuid() const { return FSelectedCategoryGuid; }

    void ImgLabel1Click();
    void ImgLabel2Click();

protected:
    TKLOStartSettingsForm(const QString& Background, const QList<TListColumn>& Columns, QWidget* Parent);

    // The refusal of a start on Selected (null without a selection), or the
    // empty text. May throw for a count that is no whole number.
    virtual QString StartRefusal(const TKLOListItem* Selected) const = 0;
    void SelectFirstRow();

private:
    bool FClickStart = false;
    QString FSelectedCategoryGuid;
};

// Learning and review.
class TKLOResourcePlayerSettingsF : public TKLOStartSettingsForm
{
    Q_OBJECT
public:
    explicit TKLOResourcePlayerSettingsF(QWidget* Parent = nullptr);

    QCheckBox* CheckBox1 = nullptr; // unordered play

    // 0 learning, 1 review: which count a start needs.
    int PlayMode() const { return FPlayMode; }
    void SetPlayMode(int Value) { FPlayMode = Value; }

protected:
    QString StartRefusal(const TKLOListItem* Selected) const override;

private:
    int FPlayMode = 0;
};

// The quiz: only the memorised count matters, the strange count is not shown.
class TKLOResourceTestSettingsF : public TKLOStartSettingsForm
{
    Q_OBJECT
public:
    explicit TKLOResourceTestSettingsF(QWidget* Parent = nullptr);

protected:
    QString StartRefusal(const TKLOListItem* Selected) const override;
};
