/*
 * Builds the picture slide-show window: a play or pause button, a close button and a speed bar
 * beside the skinned picture area, with Timer1 stepping through the rows. Clicks, keys and timer
 * ticks go to TKLOSlideShow, which calls back into this window to swap the play button's pictures
 * and to show the current row's picture and voice. The rows come from the category and mode given
 * through SetPlayingInfo. Closing stops the timer, empties the rows and closes the media player.
 */
#include "ResourcePlayerForm.h"

#include "audio/MediaPlayer.h"
#include "controls/ImgLabel.h"
#include "data/KLODirs.h"
#include "data/KLOPictureFile.h"
#include "platform/ErrorGuard.h"
#include "platform/Fonts.h"
#include "platform/Prompts.h"

#include <QLabel>
#include <QSlider>
#include <QTimer>

namespace {

const QString kPlayMouseIn = QStringLiteral("Play_Btn_play1.bmp");
const QString kPlayMouseOut = QStringLiteral("Play_Btn_play2.bmp");
const QString kPauseMouseIn = QStringLiteral("Play_Btn_pause1.bmp");
const QString kPauseMouseOut = QStringLiteral("Play_Btn_pause2.bmp");

constexpr int kButtonsLeft = 50;
const QSize kButtonSize(134, 132);
const QSize kSpeedPanelSize(134, 36);
const QSize kSpeedBarSize(99, 36);

} // namespace

TKLOResourcePlayerF::TKLOResourcePlayerF(QWidget* Parent)
    : TKLOLearningForm(QStringLiteral("FirstImage_Player.bmp"), Parent),
      Timer1(new QTimer(this)),
      FSlideTimer(Timer1),
      FSlideShow(objResourcesToStudingDataset, FSlideTimer, *this)
{
    setObjectName(QStringLiteral("KLOResourcePlayerF"));
    const TLearningButtonLook Look{true, 1, true};
    btnPlayOrPause = MakeLearningButton(this, QStringLiteral("btnPlayOrPause"), QStringLiteral("PlayerStart"), Look);
    // These vertical places are provisional; ArrangeControls, run from LayoutSkin, moves both
    // buttons and the speed panel into the skin's button column and keeps only their left of 50.
    btnPlayOrPause->setGeometry(QRect(QPoint(kButtonsLeft, 24), kButtonSize));
    btnClose = MakeLearningButton(this, QStringLiteral("btnClose"), QStringLiteral("PlayerExit"), Look);
    btnClose->setGeometry(QRect(QPoint(kButtonsLeft, 162), kButtonSize));

    pnlPlayingSpeed = new QWidget(this);
    pnlPlayingSpeed->setObjectName(QStringLiteral("pnlPlayingSpeed"));
    pnlPlayingSpeed->setGeometry(QRect(QPoint(kButtonsLeft, 320), kSpeedPanelSize));
    auto* Caption = new QLabel(QStringLiteral(" 速度"), pnlPlayingSpeed);
    QFont Bold = InterfaceFont(13);
    Bold.setBold(true);
    Caption->setFont(Bold);
    Caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The caption takes the 35 pixels left of the 99-pixel slider in the 134-pixel panel.
    Caption->setGeometry(0, 0, kSpeedPanelSize.width() - kSpeedBarSize.width(), kSpeedPanelSize.height());

    tbPlaySpeed = new QSlider(Qt::Horizontal, pnlPlayingSpeed);
    tbPlaySpeed->setObjectName(QStringLiteral("tbPlaySpeed"));
    tbPlaySpeed->setGeometry(QRect(QPoint(kSpeedPanelSize.width() - kSpeedBarSize.width(), 0), kSpeedBarSize));
    // The range is 2 to 8 in steps of 2, starting at 5, so one step lands on 3 or 7; ticks mark
    // every position.
    tbPlaySpeed->setRange(kPlaySpeedMin, kPlaySpeedMax);
    tbPlaySpeed->setValue(kPlaySpeedStart);
    tbPlaySpeed->setSingleStep(kPlaySpeedStep);
    tbPlaySpeed->setPageStep(kPlaySpeedStep);
    tbPlaySpeed->setTickPosition(QSlider::TicksBothSides);
    tbPlaySpeed->setTickInterval(1);

    // Replaced before it first fires.
    Timer1->setInterval(2000);

    connect(btnPlayOrPause, &TImgLabel::Click, this, &TKLOResourcePlayerF::btnPlayOrPauseClick);
    connect(btnClose, &TImgLabel::Click, this, &TKLOResourcePlayerF::btnCloseClick);
    connect(Timer1, &QTimer::timeout, this, &TKLOResourcePlayerF::Timer1Timer);
    connect(tbPlaySpeed, &QSlider::valueChanged, this, &TKLOResourcePlayerF::tbPlaySpeedChange);

    // The key preview needs every control to exist, and LayoutSkin calls ArrangeControls, which
    // moves these controls, so both calls come last.
    InstallKeyPreview();
    LayoutSkin();
}

TKLOResourcePlayerF::~TKLOResourcePlayerF()
{
    // The steps must not outlive the timer that drives them.
    Timer1->stop();
}

void TKLOResourcePlayerF::SetPlayingInfo(const TKLOResourcePlayingInfo& APlayingInfo)
{
    FPlayingInfo = APlayingInfo;
    // The rows are queried as soon as the choice arrives, before play starts.
    LoadPlayingResources();
}

void TKLOResourcePlayerF::LoadPlayingResources()
{
    QString ErrorMsg;
    if (GetResourceObject()->QueryResourcesAndImagesOfLearningState(
            FPlayingInfo.CategoryGuid, PlayingProgressMark(FPlayingInfo.Mode), &objResourcesToStudingDataset,
            ErrorMsg)) {
        objResourcesToStudingDataset.SetSort(PlayingSortText(FPlayingInfo.UnorderPlaying));
        return;
    }
    // On failure the rows are emptied, so a later play finds no rows and ShowCurrentImage keeps
    // the welcome picture.
    objResourcesToStudingDataset = TKLODataSet();
    ShowPrompt(QStringLiteral("加载要学习的资源图片时失败，请重试！"), TMsgIcon::Warning);
}

void TKLOResourcePlayerF::btnPlayOrPauseClick()
{
    // The speed position is read at each click, but only StartPlaying uses it, for the first
    // interval.
    RunGuarded([this] { FSlideShow.PlayOrPauseClick(tbPlaySpeed->value()); });
}

void TKLOResourcePlayerF::btnCloseClick()
{
    // The timer stops before the rows are emptied, so no tick steps through a cleared data set;
    // the Esc key comes here as well.
    Timer1->stop();
    objResourcesToStudingDataset = TKLODataSet();
    MediaPlayer1->Close(); // ends its sound and lets go of the file
    close();
}

void TKLOResourcePlayerF::Timer1Timer()
{
    RunGuarded([this] { FSlideShow.Timer1Timer(); });
}

void TKLOResourcePlayerF::tbPlaySpeedChange()
{
    // Only the interval changes: position 7 gives 3000 ms, and a running timer restarts its count
    // with it.
    FSlideShow.PlaySpeedChange(tbPlaySpeed->value());
}

void TKLOResourcePlayerF::ShowPlayButtonPictures(TPlayButtonPictures Pictures)
{
    const bool Pause = Pictures == TPlayButtonPictures::Pause;
    QImage MouseOut, MouseIn;
    QString Why;
    // Without its pictures the button still starts and pauses.
    if (!ReadLibraryPicture(GetImagesDir(), Pause ? kPauseMouseOut : kPlayMouseOut, MouseOut, Why)
        || !ReadLibraryPicture(GetImagesDir(), Pause ? kPauseMouseIn : kPlayMouseIn, MouseIn, Why)) {
        // Both pictures are read before either is set, so the button never mixes a play and a
        // pause picture. On failure it keeps its previous pair. The || stops at the first
        // unreadable file, whose reason Why holds.
        Reports().Report(TKLOOnceReports::ButtonPicture, Why);
        return;
    }
    btnPlayOrPause->SetPictureMouseOut(MouseOut);
    btnPlayOrPause->SetPictureMouseIn(MouseIn);
}

void TKLOResourcePlayerF::ShowCurrentImage()
{
    // A category whose resources have no pictures yet: the welcome picture stays.
    if (objResourcesToStudingDataset.IsEmpty())
        return;
    // A false return ends the step before the voice, so the voice of a picture that failed does
    // not play.
    if (!ShowResourcePicture(objResourcesToStudingDataset.AsString(QStringLiteral("ResImageFileName"))))
        return;
    // The voice file is looked up in the voice folder, and PlayVoiceFile plays it only when it
    // exists.
    PlayVoiceFile(FileInFolder(GetVoiceFilesDir(),
                               objResourcesToStudingDataset.AsString(QStringLiteral("ResImageVoiceFileName"))));
}

bool TKLOResourcePlayerF::IsFormKey(int Key) const
{
    // Only Esc and space are the window's own keys.
    return PlayerKeyAction(Key) != TKeyAction::None;
}

void TKLOResourcePlayerF::FormKeyUp(int Key)
{
    switch (PlayerKeyAction(Key)) {
    case TKeyAction::Close: btnCloseClick(); break;
    case TKeyAction::PlayOrPause: btnPlayOrPauseClick(); break;
    default: break;
    }
}

void TKLOResourcePlayerF::ArrangeControls()
{
    const TPlayerControlsLayout Layout =
        ArrangePlayerControls(Metrics(), btnPlayOrPause->x(), btnPlayOrPause->height());
    btnPlayOrPause->move(btnPlayOrPause->x(), Layout.PlayOrPauseTop);
    btnClose->move(btnClose->x(), Layout.CloseTop);
    pnlPlayingSpeed->move(Layout.SpeedPanelAt);
    // The picture area fills the rectangle left inside the skin's edges, never of negative size.
    ScrollBox1->setGeometry(Layout.ScrollBox);
}
