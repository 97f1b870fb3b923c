#pragma once
// The quiz: the pictures of a category's memorised resources one at a time,
// each asked with the question sound. The parent judges the answer with the
// right and wrong buttons (praise, or the wrong-answer sound and then the
// picture's own voice) and moves on with the next button. Nothing is stored.

#include "data/DBAccessObjects.h"
#include "learning/LearningForm.h"
#include "learning/PlayingSteps.h"

#include <QList>

class TImgLabel;

class TKLOResourceTestingF : public TKLOLearningForm, private ITestingView
{
    Q_OBJECT
public:
    explicit TKLOResourceTestingF(QWidget* Parent = nullptr);
    ~TKLOResourceTestingF() override;

    TImgLabel* btnStart = nullptr;
    TImgLabel* btnAnswerIsRight = nullptr;
    TImgLabel* btnAnswerIsError = nullptr;
    TImgLabel* btnPlayRightAudio = nullptr;
    TImgLabel* btnNextImage = nullptr;
    TImgLabel* btnClose = nullptr;

    // Takes the category and loads the pictures to ask about at once.
    void SetResourceCategory(const QString& ResourceCategoryGuid);
    QString ResourceCategoryGuid() const { return FResourceCategoryGuid; }
    const TKLODataSet& TestingRows() const { return objResourcesToStudingDataset; }

    void btnStartClick();
    void btnAnswerIsRightClick();
    void btnAnswerIsErrorClick();
    void btnPlayRightAudioClick();
    void btnNextImageClick();
    void btnCloseClick();

private:
    void LoadTestingResources();
    // The five answer buttons in their column order.
    QList<TImgLabel*> AnswerButtons() const;
    void PlaceAnswerButtons();

    void HideStartButton() override;
    void ShowAnswerButtons() override;
    void AskCurrentImage() override;
    void PlayAnswerSound(bool Right) override;
    void PlayRightAudio() override;

    bool IsFormKey(int Key) const override;
    void FormKeyUp(int Key) override;
    void ArrangeControls() override;

    TKLODataSet objResourcesToStudingDataset;
    QString FResourceCategoryGuid;
    TKLOTestingSteps FSteps;
};
