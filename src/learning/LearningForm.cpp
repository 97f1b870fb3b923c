/*
 * Builds the full-screen, frameless learning window: a white background with the skin drawn over
 * it, one picture control filling a scroll box, and a media player for the voices. Pictures arrive
 * through ShowResourcePicture with a random transition, and voices arrive through PlayVoiceFile.
 * Both report problems through FReports, which shows each kind of problem only once per form. Form
 * keys that reach the form, or any child filtered by InstallKeyPreview, are handled on release
 * through FormKeyUp.
 */
#include "LearningForm.h"

#include "audio/MediaPlayer.h"
#include "controls/ImgLabel.h"
#include "controls/KLOImage.h"
#include "data/KLODirs.h"
#include "data/KLOPictureFile.h"
#include "learning/KLOImageEffects.h"
#include "platform/ErrorGuard.h"
#include "platform/ErrorReport.h"
#include "platform/Fonts.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("石子园资源学习");

QSize ScreenSize(const QWidget* Window)
{
    const QScreen* Screen = Window->screen();
    if (!Screen)
        Screen = QGuiApplication::primaryScreen();
    // With no screen at all, the window falls back to 1024 x 768.
    return Screen ? Screen->geometry().size() : QSize(1024, 768);
}

} // namespace

bool TKLOOnceReports::Report(TKind Kind, const QString& Text)
{
    // Later reports of a kind already shown are dropped and return false.
    if (FShown[Kind])
        return false;
    FShown[Kind] = true;
    ShowErrorReport(Text);
    return true;
}

void PlayVoiceFile(TMediaPlayer* MediaPlayer1, const QString& FileName, TKLOOnceReports& Reports)
{
    // An empty name or a missing file plays nothing and reports nothing.
    if (FileName.isEmpty() || !QFileInfo::exists(FileName))
        return;
    MediaPlayer1->SetFileName(FileName); // opening ends the voice before
    try {
        MediaPlayer1->Open();
        MediaPlayer1->Play();
    } catch (const TMediaPlayerError& Error) {
        // Only an unavailable output device is swallowed; every other player error goes on to the
        // caller.
        if (Error.Kind() != TMediaPlayerError::TKind::DeviceUnavailable)
            throw;
        // Pictures go on without sound; saying so once is enough.
        Reports.Report(TKLOOnceReports::SoundOutput, Error.Message());
    }
}

TImgLabel* MakeLearningButton(QWidget* Parent, const QString& Name, const QString& Pictures,
                              TLearningButtonLook Look)
{
    auto* Button = new TImgLabel(Parent);
    Button->setObjectName(Name);
    Button->SetAutoSize(Look.AutoSize);
    Button->SetTransparent(true);
    Button->SetDrawBorder(false);
    Button->SetHotBorder(false);
    Button->SetHotBakground(false);
    Button->SetHotText(Look.HotText);
    Button->SetBorderShape(TImgLabel::bsRectangle);
    Button->SetRoundedCornerRatio(Look.RoundedCornerRatio);
    Button->SetGraphicPosition(TImgLabel::gpLeft);
    Button->SetBorderColor(Qt::black);
    Button->SetHotBorderColor(QColor(0, 0, 255));
    Button->setCursor(Qt::PointingHandCursor);
    // With Pictures = X, the button loads :/buttons/XIn.bmp for mouse over and :/buttons/XOut.bmp
    // for mouse away.
    const QString Stem = QStringLiteral(":/buttons/") + Pictures;
    try {
        Button->PictureMouseIn()->LoadFromFile(Stem + QStringLiteral("In.bmp"));
        Button->PictureMouseOut()->LoadFromFile(Stem + QStringLiteral("Out.bmp"));
    } catch (const TKLOError&) {
        // Built into the program; a build without them shows an empty button.
    }
    return Button;
}

TKLOLearningForm::TKLOLearningForm(const QString& WelcomePicture, QWidget* Parent)
    : QDialog(Parent, Qt::Window | Qt::FramelessWindowHint), FSkin(GetBackgroundDir())
{
    setWindowTitle(kCaption);
    setFont(InterfaceFont(13));
    QPalette Colours = palette();
    Colours.setColor(QPalette::Window, Qt::white);
    Colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(Colours);
    setGeometry(QRect(QPoint(0, 0), ScreenSize(this)));
    setWindowState(Qt::WindowFullScreen);

    ScrollBox1 = new QWidget(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    auto* Fill = new QVBoxLayout(ScrollBox1);
    Fill->setContentsMargins(0, 0, 0, 0);
    Image1 = new TKLOImage(ScrollBox1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Fill->addWidget(Image1);

    MediaPlayer1 = new TMediaPlayer(this);

    QImage Welcome;
    QString Why;
    // A welcome picture that cannot be read is reported, and the form is still built with an empty
    // picture.
    if (ReadLibraryPicture(GetBackgroundDir(), WelcomePicture, Welcome, Why))
        Image1->SetPicture(Welcome);
    else
        ShowErrorReport(Why);
}

TKLOLearningForm::~TKLOLearningForm() = default;

void TKLOLearningForm::InstallKeyPreview()
{
    installEventFilter(this);
    // Only widgets that exist at this call get the filter, so it must run after all controls are
    // made.
    for (QWidget* Child : findChildren<QWidget*>())
        Child->installEventFilter(this);
}

void TKLOLearningForm::LayoutSkin()
{
    // Every layout that finds missing skin parts reports them again, and that includes each
    // resize.
    const QString Missing = FSkin.Layout(ScreenSize(this));
    if (!Missing.isEmpty())
        ShowErrorReport(Missing);
    ArrangeControls();
}

bool TKLOLearningForm::ShowResourcePicture(const QString& Name)
{
    const QString Path = FileInFolder(GetResourceImagesDir(), Name);
    // No file means there is nothing to show, which counts as success; false is returned only when
    // the file exists but cannot be read.
    if (Path.isEmpty() || !QFileInfo::exists(Path))
        return true;
    QImage Picture;
    QString Why;
    if (!ReadLibraryPicture(GetResourceImagesDir(), Name, Picture, Why)) {
        FReports.Report(TKLOOnceReports::PictureFile, Why);
        return false;
    }
    ShowImageWithEffect(Image1, Picture);
    return true;
}

void TKLOLearningForm::PlayVoiceFile(const QString& FileName)
{
    ::PlayVoiceFile(MediaPlayer1, FileName, FReports);
}

void TKLOLearningForm::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    // White goes down first, so any area the skin leaves undrawn stays white.
    Painter.fillRect(rect(), Qt::white);
    FSkin.DrawBackground(Painter);
}

void TKLOLearningForm::resizeEvent(QResizeEvent* Event)
{
    QDialog::resizeEvent(Event);
    LayoutSkin();
}

bool TKLOLearningForm::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type Type = Event->type();
    if (Type != QEvent::KeyPress && Type != QEvent::KeyRelease)
        return QDialog::eventFilter(Watched, Event);
    const auto* Key = static_cast<QKeyEvent*>(Event);
    // Keys that are not form keys pass through to the base filter.
    if (!IsFormKey(Key->key()))
        return QDialog::eventFilter(Watched, Event);
    // Holding a key down repeats it; only letting go counts.
    if (Type == QEvent::KeyRelease && !Key->isAutoRepeat()) {
        const int Released = Key->key();
        RunGuarded([this, Released] { FormKeyUp(Released); });
    }
    // Every press and release of a form key is consumed, so children never see them, even the
    // repeats that FormKeyUp ignores.
    return true;
}
