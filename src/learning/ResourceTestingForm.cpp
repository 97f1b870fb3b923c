/*
 * Builds the quiz screen and plays its part in the testing steps. The constructor makes the start
 * button and five hidden answer buttons, connects each click to a handler, and gives FSteps the
 * row set and this form. Most clicks run inside RunGuarded and go to FSteps, which calls back
 * through the ITestingView overrides to hide the start button, show the answer column, ask about a
 * picture and play the sounds. SetResourceCategory must load the rows before a start. The picture
 * and voice callbacks read the row set's current row.
 */
#include "ResourceTestingForm.h"

#include "audio/MediaPlayer.h"
#include "controls/ImgLabel.h"
#include "data/KLODirs.h"
#include "platform/ErrorGuard.h"
#include "platform/Prompts.h"

namespace {

// One answer button: its object name, the picture name passed to MakeLearningButton, its size and
// its tool tip text.
struct TAnswerButton
{
    const char* Name;
    const char* Pictures;
    QSize Size;
    const char* Hint;
};

// In column order; each button is a little larger than its 150-wide pictures.
const TAnswerButton kAnswerButtons[] = {
    {"btnAnswerIsRight", "QuizRight", {155, 70}, "回答正确"},
    {"btnAnswerIsError", "QuizWrong", {155, 60}, "回答错误"},
    {"btnPlayRightAudio", "QuizVoice", {155, 60}, "播放正确读音"},
    {"btnNextImage", "QuizNext", {155, 60}, "下一个"},
    {"btnClose", "QuizExit", {155, 70}, "退出考一考"},
};

} // namespace

// FSteps keeps references to the row set and to this form as its view. The row set is declared
// before FSteps, so it is already constructed when FSteps is built.
TKLOResourceTestingF::TKLOResourceTestingF(QWidget* Parent)
    : TKLOLearningForm(QStringLiteral("FirstImage_Testing.bmp"), Parent),
      FSteps(objResourcesToStudingDataset, *this)
{
    setObjectName(QStringLiteral("KLOResourceTestingF"));
    btnStart = MakeLearningButton(this, QStringLiteral("btnStart"), QStringLiteral("PlayerStart"), {true, 10, false});
    btnStart->resize(134, 132);

    TImgLabel** Answers[] = {&btnAnswerIsRight, &btnAnswerIsError, &btnPlayRightAudio, &btnNextImage, &btnClose};
    // The loop pairs kAnswerButtons with Answers by index, so both must keep the same five entries
    // in the same order. That order must also match AnswerButtons().
    for (int I = 0; I < 5; ++I) {
        const TAnswerButton& Kind = kAnswerButtons[I];
        TImgLabel* Button = MakeLearningButton(this, QString::fromLatin1(Kind.Name),
                                               QString::fromLatin1(Kind.Pictures), {false, 10, false});
        Button->resize(Kind.Size);
        Button->setToolTip(QString::fromUtf8(Kind.Hint));
        // The answer buttons stay hidden until the steps call ShowAnswerButtons after a start.
        Button->hide();
        *Answers[I] = Button;
    }

    connect(btnStart, &TImgLabel::Click, this, &TKLOResourceTestingF::btnStartClick);
    connect(btnAnswerIsRight, &TImgLabel::Click, this, &TKLOResourceTestingF::btnAnswerIsRightClick);
    connect(btnAnswerIsError, &TImgLabel::Click, this, &TKLOResourceTestingF::btnAnswerIsErrorClick);
    connect(btnPlayRightAudio, &TImgLabel::Click, this, &TKLOResourceTestingF::btnPlayRightAudioClick);
    connect(btnNextImage, &TImgLabel::Click, this, &TKLOResourceTestingF::btnNextImageClick);
    connect(btnClose, &TImgLabel::Click, this, &TKLOResourceTestingF::btnCloseClick);

    InstallKeyPreview();
    LayoutSkin();
}

TKLOResourceTestingF::~TKLOResourceTestingF() = default;

void TKLOResourceTestingF::SetResourceCategory(const QString& ResourceCategoryGuid)
{
    // The category's rows are loaded at once and replace any earlier rows.
    FResourceCategoryGuid = ResourceCategoryGuid;
    LoadTestingResources();
}

void TKLOResourceTestingF::LoadTestingResources()
{
    QString ErrorMsg;
    // On success the rows are sorted for the quiz. On failure the set is emptied and a warning is
    // shown, so a later start asks its question with no picture.
    if (GetResourceObject()->QueryTestingResourcesAndImages(FResourceCategoryGuid, &objResourcesToStudingDataset,
                                                            ErrorMsg)) {
        objResourcesToStudingDataset.SetSort(TestingSortText());
        return;
    }
    objResourcesToStudingDataset = TKLODataSet();
    ShowPrompt(QStringLiteral("加载资源图片时失败，请重试！"), TMsgIcon::Warning);
}

void TKLOResourceTestingF::btnStartClick()
{
    RunGuarded([this] { FSteps.StartTesting(); });
}

void TKLOResourceTestingF::btnAnswerIsRightClick()
{
    RunGuarded([this] { FSteps.AnswerIsRightClick(); });
}

void TKLOResourceTestingF::btnAnswerIsErrorClick()
{
    RunGuarded([this] { FSteps.AnswerIsErrorClick(); });
}

void TKLOResourceTestingF::btnPlayRightAudioClick()
{
    RunGuarded([this] { PlayRightAudio(); });
}

void TKLOResourceTestingF::btnNextImageClick()
{
    RunGuarded([this] { FSteps.NextTestingImage(); });
}

void TKLOResourceTestingF::btnCloseClick()
{
    // The rows are dropped and the player is closed before the window closes. This handler is not
    // wrapped in RunGuarded.
    objResourcesToStudingDataset = TKLODataSet();
    MediaPlayer1->Close(); // ends its sound and lets go of the file
    close();
}

QList<TImgLabel*> TKLOResourceTestingF::AnswerButtons() const
{
    // Keep this order in step with kAnswerButtons, because PlaceAnswerButtons pairs each button
    // with its corner by index.
    return {btnAnswerIsRight, btnAnswerIsError, btnPlayRightAudio, btnNextImage, btnClose};
}

void TKLOResourceTestingF::PlaceAnswerButtons()
{
    // The sizes are collected in column order. AnswerButtonsColumn returns one corner per size in
    // the same order, counted down from FButtonsTopStart.
    QList<QSize> Sizes;
    for (const TImgLabel* Button : AnswerButtons())
        Sizes.append(Button->size());
    const QList<QPoint> Corners = AnswerButtonsColumn(Metrics().FButtonsTopStart, Sizes);
    for (int I = 0; I < Corners.size(); ++I)
        AnswerButtons()[I]->move(Corners[I]);
}

void TKLOResourceTestingF::HideStartButton()
{
    btnStart->hide();
}

void TKLOResourceTestingF::ShowAnswerButtons()
{
    PlaceAnswerButtons();
    for (TImgLabel* Button : AnswerButtons())
        Button->show();
}

void TKLOResourceTestingF::AskCurrentImage()
{
    // Without rows there is no picture, but the question is still asked.
    if (!objResourcesToStudingDataset.IsEmpty()
        && !ShowResourcePicture(objResourcesToStudingDataset.AsString(QStringLiteral("ResImageFileName"))))
        return;
    // This is reached with an empty row set, or after the picture was shown. When a picture fails
    // to show, the question sound is not played.
    PlayVoiceFile(GetTestingQuestionVoiceFileName());
}

void TKLOResourceTestingF::PlayAnswerSound(bool Right)
{
    // Right picks the praise sound, otherwise the wrong-answer sound.
    PlayVoiceFile(Right ? GetAnswerIsRightVoiceFileName() : GetAnswerIsWrongVoiceFileName());
}

void TKLOResourceTestingF::PlayRightAudio()
{
    // With no rows this does nothing. Otherwise the row's voice file name is joined to the voice
    // folder.
    if (objResourcesToStudingDataset.IsEmpty())
        return;
    PlayVoiceFile(FileInFolder(GetVoiceFilesDir(),
                               objResourcesToStudingDataset.AsString(QStringLiteral("ResImageVoiceFileName"))));
}

bool TKLOResourceTestingF::IsFormKey(int Key) const
{
    // Esc and Space are the only keys this form claims for FormKeyUp.
    return Key == Qt::Key_Escape || Key == Qt::Key_Space;
}

void TKLOResourceTestingF::FormKeyUp(int Key)
{
    // The action also depends on whether the start button is still visible, so the same key can
    // act differently before and after a start.
    switch (TestingKeyAction(Key, !btnStart->isHidden())) {
    case TKeyAction::Close: btnCloseClick(); break;
    case TKeyAction::Start: btnStartClick(); break;
    default: break;
    }
}

void TKLOResourceTestingF::ArrangeControls()
{
    // The layout is computed from the width of the first answer button, 155 as built. The answer
    // column is placed only after a start, because the buttons are hidden before then.
    const TTestingControlsLayout Layout = ArrangeTestingControls(Metrics(), btnAnswerIsRight->width());
    btnStart->move(Layout.StartAt);
    ScrollBox1->setGeometry(Layout.ScrollBox);
    if (FSteps.Started())
        PlaceAnswerButtons();
}
