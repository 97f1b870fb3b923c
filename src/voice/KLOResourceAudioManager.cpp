/*
 * Runs the voice manager for one resource: a list of its pictures, with a status column for each
 * picture's voice and buttons to record, import, play and clear that voice. SetResourceInfo must
 * be called before use, because it sets the resource GUID the database calls need and fills the
 * list. Recording and importing both end in SetItemVoice, which writes the new file name to the
 * database, the item's TKLOResourceImageInfo and the status column together. Clearing undoes all
 * three and deletes the file. Playback runs through MediaPlayer1, with Timer1 polling for its end.
 */
#include "KLOResourceAudioManager.h"

#include "AudioRecording.h"
#include "VoiceFiles.h"
#include "VoiceLook.h"
#include "audio/MediaPlayer.h"
#include "controls/KLOListView.h"
#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"
#include "data/lists/KLOUIControl.h"
#include "platform/ErrorGuard.h"
#include "platform/Fonts.h"
#include "platform/core/KLOError.h"
#include "platform/Prompts.h"
#include "platform/WindowLook.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kThumbnailSize = 96;
constexpr QSize kButtonRow(684, 41);
constexpr int kButtonBar = 54;
constexpr int kButtonHeight = 37;

QPushButton* MakeButton(const QString& Caption, const QString& Icon, int Width, QWidget* Parent)
{
    auto* Button = new QPushButton(QIcon(Icon), Caption, Parent);
    Button->setIconSize(QSize(32, 32));
    Button->setFixedSize(Width, kButtonHeight);
    return Button;
}

} // namespace

QString AudioManagerCaption(const QString& ResourceName)
{
    return QStringLiteral("资源 [") + ResourceName + QStringLiteral("] 的语音管理");
}

QString ClearVoiceQuestion(const QString& PictureCaption)
{
    return QStringLiteral("您真的要清除图片 [") + PictureCaption + QStringLiteral("] 的语音数据吗？");
}

QSize AudioManagerSize(QSize Screen)
{
    // Takes two thirds of each screen side, dividing before multiplying; a 1920 x 1080 screen
    // gives 1280 x 720.
    return QSize(Screen.width() / 3 * 2, Screen.height() / 3 * 2);
}

TAudioManagerButtons AudioManagerButtonStates(const TKLOResourceImageInfo* Selected)
{
    // With no selection all four buttons are off; record and open need only a selected picture,
    // while play and clear also need a stored voice name.
    const bool HasVoice = Selected && !Selected->ImageAudioFileName.isEmpty();
    return {Selected != nullptr, Selected != nullptr, HasVoice, HasVoice};
}

TKLOResourceAudioManagerF::TKLOResourceAudioManagerF(QWidget* Parent) : QDialog(Parent)
{
    ApplyDialogLook(this);
    setFont(InterfaceFont(13));
    // Without a primary screen, the dialog keeps its default size.
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        resize(AudioManagerSize(Screen->size()));

    auto* Column = new QVBoxLayout(this);
    Column->setContentsMargins(8, 8, 8, 8);
    Column->setSpacing(0);
    lblHint = MakeHintStrip(QStringLiteral("选择一个图片，点击“录音”按钮进行录音。"), this);
    Column->addWidget(lblHint);
    Column->addSpacing(4);

    ListView1 = new TKLOListView(this);
    ListView1->SetViewStyle(TViewStyle::Report);
    ListView1->SetReadOnly(true);
    ListView1->SetColumns({{QStringLiteral("资源图片"), 550}, {QStringLiteral("状态"), 150}});
    // The image list uses the same 96-pixel size that SetResourceInfo passes to
    // LoadResImagesToListView, so the loaded thumbnails fit it.
    ListView1->LargeImages()->SetSize(QSize(kThumbnailSize, kThumbnailSize));
    ListView1->SetReportUsesLargeImages(true);
    QFont ListFont = font();
    ListFont.setBold(true);
    ListView1->setFont(ListFont);
    Column->addWidget(ListView1, 1);

    // The button row stays centred in its bar whatever the window's width.
    auto* Bar = new QWidget(this);
    Bar->setFixedHeight(kButtonBar);
    auto* BarLayout = new QHBoxLayout(Bar);
    BarLayout->setContentsMargins(0, 0, 0, 0);
    auto* Row = new QWidget(Bar);
    Row->setFixedSize(kButtonRow);
    BarLayout->addWidget(Row, 0, Qt::AlignCenter);
    auto* RowLayout = new QHBoxLayout(Row);
    RowLayout->setContentsMargins(0, 2, 0, 2);
    RowLayout->setSpacing(10);
    BitBtn1 = MakeButton(QStringLiteral("录音(&R)"), QStringLiteral(":/icons/Record.png"), 124, Row);
    BitBtn4 = MakeButton(QStringLiteral("打开本地(&O)..."), QStringLiteral(":/icons/OpenVoiceFile.png"), 164, Row);
    BitBtn2 = MakeButton(QStringLiteral("播放(&P)"), QStringLiteral(":/icons/PlayVoice.png"), 124, Row);
    BitBtn5 = MakeButton(QStringLiteral("清除语音"), QStringLiteral(":/icons/ClearVoice.png"), 124, Row);
    BitBtn3 = MakeButton(QStringLiteral("退出(&E)"), QStringLiteral(":/icons/ExitWindow.png"), 108, Row);
    BitBtn3->setIconSize(QSize(24, 24));
    for (QPushButton* Button : {BitBtn1, BitBtn4, BitBtn2, BitBtn5, BitBtn3})
        RowLayout->addWidget(Button);
    Column->addWidget(Bar);

    MediaPlayer1 = new TMediaPlayer(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);

    connect(BitBtn1, &QPushButton::clicked, this, Guarded([this] { BitBtn1Click(); }));
    connect(BitBtn4, &QPushButton::clicked, this, Guarded([this] { BitBtn4Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, Guarded([this] { BitBtn2Click(); }));
    connect(BitBtn5, &QPushButton::clicked, this, Guarded([this] { BitBtn5Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, Guarded([this] { BitBtn3Click(); }));
    connect(ListView1, &TKLOListView::SelectionChanged, this, Guarded([this] { UpdateButtons(); }));
    connect(ListView1, &TKLOListView::ItemDoubleClicked, this,
            Guarded([this](TKLOListItem* Item) { ListView1DblClick(Item); }));
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));

    UpdateButtons();
    CentreOnScreen(this);
}

TKLOResourceAudioManagerF::~TKLOResourceAudioManagerF()
{
    // Disconnecting first keeps a selection change during teardown from calling UpdateButtons on a
    // half-destroyed window.
    ListView1->disconnect(this); // the list may still signal while it is taken down
    FreeListItemsImageInfo(ListView1);
}

void TKLOResourceAudioManagerF::SetResourceInfo(const QString& ResourceGuid, const QString& ResourceName)
{
    FResourceGuid = ResourceGuid;
    setWindowTitle(AudioManagerCaption(ResourceName));
    LoadResImagesToListView(ResourceGuid, kThumbnailSize, 1, ListView1);
    // Selects the first picture, so record and open can be used at once.
    ListView1->SelectAndShow(ListView1->Item(0));
    UpdateButtons();
}

void TKLOResourceAudioManagerF::UpdateButtons()
{
    const TAudioManagerButtons B = AudioManagerButtonStates(ItemImageInfo(ListView1->Selected()));
    BitBtn1->setEnabled(B.Record);
    BitBtn4->setEnabled(B.Open);
    BitBtn2->setEnabled(B.Play);
    BitBtn5->setEnabled(B.Clear);
}

void TKLOResourceAudioManagerF::SetItemVoice(TKLOListItem* Item, const QString& Name)
{
    TKLOResourceImageInfo* Info = ItemImageInfo(Item);
    QString ErrorMsg; // not shown: the entry shows the new voice in any case
    GetResourceObject()->UpdateResourceImageAudioFile(FResourceGuid, Info->ImageGuid, Name, ErrorMsg);
    Info->ImageAudioFileName = Name;
    // Column 1 is the status column set up in the constructor.
    Item->SetSubItemText(1, VoiceStateText(Name));
    Item->Update();
    UpdateButtons();
}

void TKLOResourceAudioManagerF::BitBtn1Click()
{
    TKLOListItem* Item = ListView1->Selected();
    const TKLOResourceImageInfo* Info = ItemImageInfo(Item);
    if (!Info)
        return;
    // Recording again writes over the picture's own file.
    const QString Name =
        IsPlainFileName(Info->ImageAudioFileName) ? Info->ImageAudioFileName : NewVoiceFileName();
    const QString Target = GetVoiceFilesDir() + Name;
    {
        TAudioRecordingF Recorder(this);
        Recorder.SetStorageFileName(Target);
        Prompts().ExecDialog(Recorder);
    }
    // Success is judged only by whether the target file exists after the recorder has closed.
    if (QFile::exists(Target))
        SetItemVoice(Item, Name);
}

void TKLOResourceAudioManagerF::BitBtn4Click()
{
    TKLOListItem* Item = ListView1->Selected();
    if (!ItemImageInfo(Item))
        return;
    if (FOpenDialogDir.isEmpty())
        FOpenDialogDir = GetSpecialFolderDir(CSIDL_DESKTOP);
    const QStringList Picked = Prompts().OpenFileNames(QStringLiteral("打开本地语音文件"), FOpenDialogDir,
                                                       QStringLiteral("Wav文件(*.wav)"), false);
    // Only the first picked file counts; cancelling the dialog or picking a file that no longer
    // exists ends here without a message.
    if (Picked.isEmpty() || !QFileInfo::exists(Picked.first()))
        return;
    const QString Name = NewVoiceFileName();
    QString Why;
    if (!ImportVoiceFile(Picked.first(), GetVoiceFilesDir() + Name, Why)) {
        ShowPrompt(kOpenVoiceFailedMessage, TMsgIcon::Warning);
        return;
    }
    // The voice the picture had before stays in the folder; only the stored name changes.
    SetItemVoice(Item, Name);
    // The remembered folder changes only after a successful import.
    FOpenDialogDir = QFileInfo(Picked.first()).absolutePath();
}

void TKLOResourceAudioManagerF::BitBtn2Click()
{
    PlayVoice(ListView1->Selected());
}

void TKLOResourceAudioManagerF::ListView1DblClick(TKLOListItem* Item)
{
    PlayVoice(Item);
}

void TKLOResourceAudioManagerF::PlayVoice(TKLOListItem* Item)
{
    const TKLOResourceImageInfo* Info = ItemImageInfo(Item);
    if (!Info || Info->ImageAudioFileName.isEmpty())
        return;
    try {
        // FileInFolder returns an empty path for a name it will not place in the folder; that case
        // is turned into an error, so the catch reports it like any other playback failure.
        const QString Path = FileInFolder(GetVoiceFilesDir(), Info->ImageAudioFileName);
        if (Path.isEmpty())
            throw TKLOError(QStringLiteral("语音文件名“%1”无效").arg(Info->ImageAudioFileName));
        MediaPlayer1->SetDeviceType(TMPDeviceTypes::dtWaveAudio);
        MediaPlayer1->SetFileName(Path);
        MediaPlayer1->Open();
        MediaPlayer1->Play();
        // Play stays off while the voice plays; Timer1Timer turns it back on through UpdateButtons
        // when playback ends.
        BitBtn2->setEnabled(false);
        Timer1->start();
    } catch (...) {
        ShowPrompt(kPlayVoiceFailedMessage, TMsgIcon::Warning);
        Timer1->stop();
        UpdateButtons();
    }
}

void TKLOResourceAudioManagerF::Timer1Timer()
{
    // Each tick turns Play off again, because a selection change in the meantime would call
    // UpdateButtons and enable it.
    if (MediaPlayer1->Mode() != TMPModes::mpNotReady && MediaPlayer1->Position() < MediaPlayer1->Length()) {
        BitBtn2->setEnabled(false);
        return;
    }
    Timer1->stop();
    MediaPlayer1->Close();
    UpdateButtons();
}

void TKLOResourceAudioManagerF::BitBtn5Click()
{
    TKLOListItem* Item = ListView1->Selected();
    TKLOResourceImageInfo* Info = ItemImageInfo(Item);
    if (!Info)
        return;
    // The question shows the picture's caption; answering No leaves everything as it was.
    if (ShowPrompt(ClearVoiceQuestion(Item->Caption()), TMsgIcon::Question, TMsgButtons::YesNo) == TMsgAnswer::No)
        return;
    QString ErrorMsg; // not shown, as with recording
    GetResourceObject()->ClearResourceImageAudioFile(Info->ImageGuid, ErrorMsg);
    // The path is worked out from the old name before the name is cleared; a name that
    // FileInFolder rejects gives an empty path, and then nothing is deleted.
    const QString Path = FileInFolder(GetVoiceFilesDir(), Info->ImageAudioFileName);
    if (!Path.isEmpty() && QFileInfo(Path).isFile())
        QFile::remove(Path); // a file that cannot go stays without a message
    // The in-memory info and the status column are cleared even if the database call failed.
    Info->ImageAudioFileName.clear();
    Item->SetSubItemText(1, VoiceStateText(QString()));
    Item->Update();
    UpdateButtons();
}

void TKLOResourceAudioManagerF::BitBtn3Click()
{
    reject();
}
