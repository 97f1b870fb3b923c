#pragma once
// The learning and review screen: the pictures of a category follow one
// another as a slide show, each coming in with a band transition and speaking
// its voice. Start/pause and exit by the two big buttons, space and Esc; the
// speed bar sets the pause between two pictures.

#include "data/DBAccessObjects.h"
#include "learning/LearningForm.h"
#include "learning/PlayingSteps.h"

class QSlider;
class QTimer;
class TImgLabel;

class TKLOResourcePlayerF : public TKLOLearningForm, private ISlideShowView
{
    Q_OBJECT
public:
    explicit TKLOResourcePlayerF(QWidget* Parent = nullptr);
    ~TKLOResourcePlayerF() override;

    TImgLabel* btnPlayOrPause = nullptr;
    TImgLabel* btnClose = nullptr;
    QWidget* pnlPlayingSpeed = nullptr;
    QSlider* tbPlaySpeed = nullptr;
    QTimer* Timer1 = nullptr;

    // Takes the user's choice and loads the pictures to play at once.
    void SetPlayingInfo(const TKLOResourcePlayingInfo& APlayingInfo);
    const TKLOResourcePlayingInfo& PlayingInfo() const { return FPlayingInfo; }
    // 0 not started, 1 playing, 2 paused.
    int PlayMode() const { return FSlideShow.PlayMode(); }
    // The picture rows in playing order.
    const TKLODataSet& PlayingRows() const { return objResourcesToStudingDataset; }

    void btnPlayOrPauseClick();
    void btnCloseClick();
    void Timer1Timer();
    void tbPlaySpeedChange();

private:
    void LoadPlayingResources();
    void ShowPlayButtonPictures(TPlayButtonPictures Pictures) override;
    void ShowCurrentImage() override;

    bool IsFormKey(int Key) const override;
    void FormKeyUp(int Key) override;
    void ArrangeControls() override;

    TKLODataSet objResourcesToStudingDataset;
    TKLOResourcePlayingInfo FPlayingInfo;
    TQTimerSlideTimer FSlideTimer;
    TKLOSlideShow FSlideShow;
};
