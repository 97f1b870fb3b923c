// The voice manager over a small library: its list and buttons, recording
// through the recorder, taking wave files from disk, playing, clearing, and
// its launcher. Sounds play on SDL's disk driver.
#include "DiskAudio.h"
#include "KLOArtwork.h"
#include "audio/MediaPlayer.h"
#include "audio/SoundFixtures.h"
#include "controls/KLOListView.h"
#include "data/KLODirs.h"
#include "data/lists/KLOUIControl.h"
#include "support/FakePrompts.h"
#include "support/TempLibrary.h"
#include "voice/AudioRecording.h"
#include "voice/KLOResourceAudioManager.h"
#include "voice/VoiceCaller.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <sys/stat.h>

#include <ostream>

void PrintTo(const TAudioManagerButtons& B, std::ostream* Out)
{
    *Out << "record " << B.Record << ", open " << B.Open << ", play " << B.Play << ", clear " << B.Clear;
}

namespace {

constexpr TAudioManagerButtons kNothingSelected{false, false, false, false};
constexpr TAudioManagerButtons kWithoutVoice{true, true, false, false};
constexpr TAudioManagerButtons kWithVoice{true, true, true, true};

const QString kResource = QStringLiteral("{10000000-0000-0000-0000-000000000001}");
const QString kBare = QStringLiteral("{10000000-0000-0000-0000-000000000002}"); // no pictures
const QString kSilent = QStringLiteral("{20000000-0000-0000-0000-000000000001}"); // no voice
const QString kSpoken = QStringLiteral("{20000000-0000-0000-0000-000000000002}");
const QString kSecond = QStringLiteral("{20000000-0000-0000-0000-000000000003}");
const QString kSpokenVoice = QStringLiteral("{30000000-0000-0000-0000-000000000002}.wav");
const QString kSecondVoice = QStringLiteral("{30000000-0000-0000-0000-000000000003}.wav");

bool WriteWave(const QString& Path, int Milliseconds, int Format = SF_FORMAT_WAV | SF_FORMAT_PCM_16)
{
    return SoundFixtures::WriteSound(Path, Format, 22050, 1,
                                     SoundFixtures::Sine(22050, 1, 22050 * Milliseconds / 1000));
}

class AudioManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitArtworkResources();
        ASSERT_TRUE(Lib.IsValid());
        Lib.AddCategory(QStringLiteral("{00000000-0000-0000-0000-0000000000C1}"), QStringLiteral("动物"));
        Lib.AddResource(kResource, QStringLiteral("{00000000-0000-0000-0000-0000000000C1}"), QStringLiteral("猫"));
        Lib.AddResource(kBare, QStringLiteral("{00000000-0000-0000-0000-0000000000C1}"), QStringLiteral("狗"));
        const QString Picture = Lib.WriteResourceImage(QStringLiteral("cat.Bmp"), QSize(40, 30));
        Lib.AddImage(kSilent, kResource, QStringLiteral("小猫"), Picture);
        Lib.AddImage(kSpoken, kResource, QStringLiteral("大猫"), Picture, kSpokenVoice);
        Lib.AddImage(kSecond, kResource, QStringLiteral("黑猫"), Picture, kSecondVoice);
        ASSERT_TRUE(WriteWave(GetVoiceFilesDir() + kSpokenVoice, 150));
        ASSERT_TRUE(WriteWave(GetVoiceFilesDir() + kSecondVoice, 2000));
        Form.SetResourceInfo(kResource, QStringLiteral("猫"));
    }

    TKLOListItem* Entry(const QString& ImageGuid) const
    {
        for (TKLOListItem* Item : Form.ListView1->Items())
            if (ItemImageInfo(Item)->ImageGuid == ImageGuid)
                return Item;
        return nullptr;
    }
    void Select(const QString& ImageGuid) { Entry(ImageGuid)->SetSelected(true); }
    QString StoredVoice(const QString& ImageGuid)
    {
        return Lib.Query(QStringLiteral("select ResImageVoiceFileName from ResImages where ResImageID = ?"),
                         {ImageGuid})
            .AsString(QStringLiteral("ResImageVoiceFileName"));
    }
    QString ShownVoice(const QString& ImageGuid) const { return ItemImageInfo(Entry(ImageGuid))->ImageAudioFileName; }
    QString Status(const QString& ImageGuid) const { return Entry(ImageGuid)->SubItemText(1); }
    TAudioManagerButtons Offered() const
    {
        return {Form.BitBtn1->isEnabled(), Form.BitBtn4->isEnabled(), Form.BitBtn2->isEnabled(),
                Form.BitBtn5->isEnabled()};
    }
    static QStringList VoiceFiles() { return QDir(GetVoiceFilesDir()).entryList(QDir::Files | QDir::Hidden); }

    TTempLibrary Lib;
    TFakePrompts Fake;
    TKLOResourceAudioManagerF Form;
};

} // namespace

TEST_F(AudioManager, OpensWithItsPicturesAndTheFirstSelected)
{
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("资源 [猫] 的语音管理"));
    const QSize Screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(Form.size(), QSize(Screen.width() / 3 * 2, Screen.height() / 3 * 2));
    EXPECT_EQ(Form.palette().color(QPalette::Window), QColor(197, 214, 12));
    EXPECT_EQ(Form.font().pixelSize(), 13);
    EXPECT_EQ(Form.lblHint->text(), QStringLiteral("选择一个图片，点击“录音”按钮进行录音。"));
    EXPECT_EQ(Form.lblHint->height(), 39);

    TKLOListView* List = Form.ListView1;
    EXPECT_EQ(List->ViewStyle(), TViewStyle::Report);
    EXPECT_TRUE(List->ReadOnly());
    EXPECT_FALSE(List->MultiSelect());
    EXPECT_TRUE(List->font().bold());
    EXPECT_EQ(List->ColumnCount(), 2);
    EXPECT_EQ(List->Model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("资源图片"));
    EXPECT_EQ(List->Model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("状态"));
    EXPECT_EQ(List->ReportView()->columnWidth(0), 550);
    EXPECT_EQ(List->ReportView()->columnWidth(1), 150);
    EXPECT_EQ(List->ReportView()->iconSize(), QSize(96, 96));

    ASSERT_EQ(List->Count(), 3);
    QStringList Captions, Statuses;
    for (TKLOListItem* Item : List->Items()) {
        Captions << Item->Caption();
        Statuses << Item->SubItemText(1);
        EXPECT_EQ(List->LargeImages()->Image(Item->ImageIndex()).size(), QSize(96, 96));
    }
    EXPECT_EQ(Captions, (QStringList{QStringLiteral("小猫"), QStringLiteral("大猫"), QStringLiteral("黑猫")}));
    EXPECT_EQ(Statuses, (QStringList{QStringLiteral("未录音"), QStringLiteral("已录音，可播放"),
                                     QStringLiteral("已录音，可播放")}));
    EXPECT_EQ(List->Selected(), Entry(kSilent));
    EXPECT_EQ(Offered(), kWithoutVoice);
    EXPECT_TRUE(Form.BitBtn3->isEnabled());

    const struct {
        QPushButton* Button;
        QString Caption;
    } Buttons[] = {{Form.BitBtn1, QStringLiteral("录音(&R)")}, {Form.BitBtn4, QStringLiteral("打开本地(&O)...")},
                   {Form.BitBtn2, QStringLiteral("播放(&P)")}, {Form.BitBtn5, QStringLiteral("清除语音")},
                   {Form.BitBtn3, QStringLiteral("退出(&E)")}};
    for (const auto& B : Buttons) {
        SCOPED_TRACE(B.Caption.toStdString());
        EXPECT_EQ(B.Button->text(), B.Caption);
        EXPECT_FALSE(B.Button->icon().isNull());
        EXPECT_EQ(B.Button->height(), 37);
    }
    // The 684-pixel button row stays centred at the bottom whatever the width.
    QWidget* Row = Form.BitBtn1->parentWidget();
    EXPECT_EQ(Row->size(), QSize(684, 41));
    for (const int Width : {900, 1200}) {
        Form.resize(Width, 600);
        Form.show();
        QApplication::processEvents();
        const QRect InForm(Row->mapTo(&Form, QPoint(0, 0)), Row->size());
        EXPECT_NEAR(InForm.center().x(), Width / 2, 1);
        EXPECT_GE(InForm.top(), 600 - 8 - 54);
        EXPECT_LE(InForm.bottom(), 600 - 8);
        int Left = -1;
        for (const auto& B : Buttons) { // left to right in this order, inside the row
            EXPECT_GT(B.Button->x(), Left) << B.Caption.toStdString();
            EXPECT_LE(B.Button->geometry().right(), Row->width());
            Left = B.Button->x();
        }
    }
    if (!qEnvironmentVariableIsEmpty("KLO_SCREENSHOT_DIR")) {
        Form.resize(853, 682);
        QApplication::processEvents();
        Form.grab().save(QDir(qEnvironmentVariable("KLO_SCREENSHOT_DIR")).filePath(QStringLiteral("voice-manager.png")));
    }
}

// Only exit is usable without a selection, on a resource without pictures
// too; play and clear need a picture with a voice.
TEST_F(AudioManager, ButtonStatesFollowTheSelection)
{
    Select(kSpoken);
    EXPECT_EQ(Offered(), kWithVoice);
    Select(kSilent);
    EXPECT_EQ(Offered(), kWithoutVoice);
    Form.ListView1->ClearSelection();
    EXPECT_EQ(Offered(), kNothingSelected);
    Form.BitBtn1Click(); // handlers check the selection again
    Form.BitBtn4Click();
    Form.BitBtn2Click();
    Form.BitBtn5Click();
    EXPECT_TRUE(Fake.Messages.isEmpty());
    EXPECT_TRUE(Fake.DialogClasses.isEmpty());
    EXPECT_EQ(Fake.FileDialogs, 0);

    TKLOResourceAudioManagerF Empty;
    Empty.SetResourceInfo(kBare, QStringLiteral("狗"));
    EXPECT_EQ(Empty.ListView1->Count(), 0);
    EXPECT_FALSE(Empty.BitBtn1->isEnabled());
    EXPECT_FALSE(Empty.BitBtn4->isEnabled());
    EXPECT_FALSE(Empty.BitBtn2->isEnabled());
    EXPECT_FALSE(Empty.BitBtn5->isEnabled());
    EXPECT_TRUE(Empty.BitBtn3->isEnabled());
}

// A picture without voice records under a fresh name, which is stored only
// when the recorder saved there; recording again writes over the same name.
// The recorder here records the disk driver's input and saves for real.
TEST_F(AudioManager, RecordingStoresTheTakeUnderAFreshOrTheOldName)
{
    WriteDiskInput(VoiceLikeFrames(11025, 2, 11025));
    enum class TDo { Nothing, RecordAndSave };
    QStringList Targets;
    TDo Do = TDo::Nothing;
    Fake.OnDialog = [&](QDialog& D) {
        auto& Recorder = dynamic_cast<TAudioRecordingF&>(D);
        Targets << Recorder.StorageFileName();
        if (Do == TDo::RecordAndSave) {
            Recorder.btnStartRec->click();
            EXPECT_TRUE(QTest::qWaitFor([&] { return Recorder.ALWaveLogger1.FramesWritten() >= 1024; }, 5000));
            Recorder.btnStopRec->click();
            Recorder.btnSave->click();
        }
        Recorder.btnClose->click();
        return Recorder.result();
    };
    const QStringList FilesBefore = VoiceFiles();
    const QRegularExpression FreshName(QStringLiteral(R"(^\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}\.wav$)"));

    Select(kSilent);
    Form.BitBtn1->click(); // closed without saving: the fresh name is not used
    ASSERT_EQ(Targets.size(), 1);
    EXPECT_EQ(QFileInfo(Targets[0]).absolutePath() + QLatin1Char('/'), GetVoiceFilesDir());
    EXPECT_TRUE(FreshName.match(QFileInfo(Targets[0]).fileName()).hasMatch()) << Targets[0].toStdString();
    EXPECT_EQ(ShownVoice(kSilent), QString());
    EXPECT_EQ(StoredVoice(kSilent), QString());
    EXPECT_EQ(VoiceFiles(), FilesBefore);
    EXPECT_EQ(Offered(), kWithoutVoice);

    Do = TDo::RecordAndSave;
    Form.BitBtn1->click();
    const QString Name = QFileInfo(Targets[1]).fileName();
    EXPECT_TRUE(FreshName.match(Name).hasMatch());
    EXPECT_NE(Targets[1], Targets[0]);
    EXPECT_EQ(ShownVoice(kSilent), Name);
    EXPECT_EQ(StoredVoice(kSilent), Name);
    EXPECT_EQ(Status(kSilent), QStringLiteral("已录音，可播放"));
    EXPECT_EQ(Offered(), kWithVoice);
    EXPECT_EQ(Fake.Texts(), QStringList{QStringLiteral("保存成功！")});

    Form.BitBtn1->click(); // again: over the same file
    EXPECT_EQ(Targets[2], Targets[1]);
    EXPECT_EQ(ShownVoice(kSilent), Name);
    EXPECT_EQ(StoredVoice(kSilent), Name);

    // A picture with a voice, closed without saving: the old file is there,
    // so its name is stored again and nothing changes.
    Do = TDo::Nothing;
    Select(kSpoken);
    Form.BitBtn1->click();
    EXPECT_EQ(Targets[3], GetVoiceFilesDir() + kSpokenVoice);
    EXPECT_EQ(StoredVoice(kSpoken), kSpokenVoice);
    EXPECT_EQ(Status(kSpoken), QStringLiteral("已录音，可播放"));
    // A stored name that leads out of the voice folder is never written to.
    ItemImageInfo(Entry(kSpoken))->ImageAudioFileName = QStringLiteral("../KinloDB.db");
    Form.BitBtn1->click();
    EXPECT_EQ(QFileInfo(Targets[4]).absolutePath() + QLatin1Char('/'), GetVoiceFilesDir());
    EXPECT_TRUE(FreshName.match(QFileInfo(Targets[4]).fileName()).hasMatch()) << Targets[4].toStdString();
    EXPECT_EQ(Fake.DialogClasses, QStringList(5, QStringLiteral("TAudioRecordingF")));

    // The saved take plays.
    Select(kSilent);
    Form.BitBtn2->click();
    EXPECT_EQ(Form.MediaPlayer1->Mode(), TMPModes::mpPlaying);
}

// A wave file from disk is copied in under a fresh name each time: twice
// leaves two files and the picture names the second. The dialog starts on
// the desktop, then where the last file came from.
TEST_F(AudioManager, OpenLocalFileCopiesItInUnderAFreshName)
{
    QTemporaryDir First, Second;
    const QString A = First.filePath(QStringLiteral("喵.wav"));
    const QString B = Second.filePath(QStringLiteral("喵喵.wav"));
    ASSERT_TRUE(WriteWave(A, 100));
    ASSERT_TRUE(WriteWave(B, 300));
    Fake.OpenAnswers = {{A}, {B}, {}};
    const QStringList FilesBefore = VoiceFiles();

    Select(kSilent);
    Form.BitBtn4->click();
    const QString FirstName = ShownVoice(kSilent);
    Form.BitBtn4->click();
    const QString SecondName = ShownVoice(kSilent);
    Form.BitBtn4->click(); // cancelled
    EXPECT_TRUE(Fake.Messages.isEmpty()) << Fake.Texts().join(QLatin1Char('|')).toStdString();

    ASSERT_EQ(Fake.OpenRequests.size(), 3);
    EXPECT_EQ(Fake.OpenRequests[0].Folder, GetSpecialFolderDir(CSIDL_DESKTOP));
    EXPECT_EQ(Fake.OpenRequests[1].Folder, First.path());
    EXPECT_EQ(Fake.OpenRequests[2].Folder, Second.path());
    EXPECT_EQ(Fake.OpenRequests[0].Title, QStringLiteral("打开本地语音文件"));
    EXPECT_EQ(Fake.OpenRequests[0].Filter, QStringLiteral("Wav文件(*.wav)"));
    EXPECT_FALSE(Fake.OpenRequests[0].Multiple);

    EXPECT_NE(FirstName, SecondName);
    QStringList Expected = FilesBefore + QStringList{FirstName, SecondName};
    Expected.sort();
    QStringList Now = VoiceFiles();
    Now.sort();
    EXPECT_EQ(Now, Expected);
    const auto Bytes = [](const QString& Path) {
        QFile F(Path);
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    };
    EXPECT_TRUE(Bytes(GetVoiceFilesDir() + FirstName) == Bytes(A));
    EXPECT_TRUE(Bytes(GetVoiceFilesDir() + SecondName) == Bytes(B));
    EXPECT_EQ(StoredVoice(kSilent), SecondName);
    EXPECT_EQ(Status(kSilent), QStringLiteral("已录音，可播放"));
    EXPECT_EQ(Offered(), kWithVoice);

    // Over a picture that had a voice: its old file stays.
    Fake.OpenAnswers = {{A}};
    Select(kSpoken);
    Form.BitBtn4->click();
    EXPECT_NE(StoredVoice(kSpoken), kSpokenVoice);
    EXPECT_TRUE(QFile::exists(GetVoiceFilesDir() + kSpokenVoice));
}

// What cannot play as wave audio is refused before anything is copied or
// stored; a picked file that is gone changes nothing either.
TEST_F(AudioManager, OpenLocalFileRefusesWhatCannotPlay)
{
    QTemporaryDir Dir;
    const auto Write = [&](const QString& Name, const QByteArray& Bytes) {
        QFile F(Dir.filePath(Name));
        EXPECT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Bytes);
        return F.fileName();
    };
    const QString Flac = Dir.filePath(QStringLiteral("flac-named.wav"));
    ASSERT_TRUE(WriteWave(Flac, 100, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    const QString Fifo = Dir.filePath(QStringLiteral("pipe.wav"));
    ASSERT_EQ(mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    const QString Text = Write(QStringLiteral("notes.wav"), "these are no sounds, only words\n");
    const QString Empty = Write(QStringLiteral("empty.wav"), QByteArray());
    const QString Header = Write(QStringLiteral("riff-only.wav"), QByteArray("RIFF\x04\0\0\0WAVE", 12));
    Select(kSpoken);
    const QStringList FilesBefore = VoiceFiles();
    for (const QString& Picked : {Text, Empty, Header, Flac, Fifo}) {
        SCOPED_TRACE(Picked.toStdString());
        Fake.Messages.clear();
        Fake.OpenAnswers = {{Picked}};
        Form.BitBtn4->click();
        EXPECT_EQ(Fake.Texts(), QStringList{QStringLiteral("打开语音文件失败！")});
        EXPECT_EQ(Fake.Messages.value(0).Icon, TMsgIcon::Warning);
        EXPECT_EQ(Fake.Messages.value(0).Title, QStringLiteral("提示"));
        EXPECT_EQ(VoiceFiles(), FilesBefore);
        EXPECT_EQ(StoredVoice(kSpoken), kSpokenVoice);
        EXPECT_EQ(ShownVoice(kSpoken), kSpokenVoice);
    }
    Fake.Messages.clear();
    Fake.OpenAnswers = {{Dir.filePath(QStringLiteral("gone.wav"))}};
    Form.BitBtn4->click();
    EXPECT_TRUE(Fake.Messages.isEmpty());
    EXPECT_EQ(VoiceFiles(), FilesBefore);
    // The folder is remembered only for a file taken in.
    Fake.OpenAnswers = {{}};
    Form.BitBtn4->click();
    EXPECT_EQ(Fake.OpenRequests.last().Folder, GetSpecialFolderDir(CSIDL_DESKTOP));
}

// Play keeps its button off while the voice sounds; Timer1 notices the end,
// gives the button back and lets go of the file. A voice that cannot play
// says so.
TEST_F(AudioManager, PlayWatchesTheEndOfTheVoice)
{
    Select(kSpoken);
    Form.BitBtn2->click();
    EXPECT_FALSE(Form.BitBtn2->isEnabled());
    EXPECT_TRUE(Form.Timer1->isActive());
    EXPECT_EQ(Form.Timer1->interval(), 100);
    EXPECT_EQ(Form.MediaPlayer1->Mode(), TMPModes::mpPlaying);
    EXPECT_EQ(Form.MediaPlayer1->FileName(), GetVoiceFilesDir() + kSpokenVoice);
    EXPECT_EQ(Form.MediaPlayer1->DeviceType(), TMPDeviceTypes::dtWaveAudio);
    Form.Timer1->blockSignals(true); // its ticks are fired by hand from here

    Select(kSilent); // the selection's states, until the next tick
    Select(kSpoken);
    EXPECT_TRUE(Form.BitBtn2->isEnabled());
    Form.Timer1Timer();
    EXPECT_FALSE(Form.BitBtn2->isEnabled());
    EXPECT_TRUE(Form.Timer1->isActive());

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Form.MediaPlayer1->Position() >= Form.MediaPlayer1->Length(); }, 5000));
    Form.Timer1Timer();
    EXPECT_FALSE(Form.Timer1->isActive());
    EXPECT_TRUE(Form.BitBtn2->isEnabled());
    EXPECT_EQ(Form.MediaPlayer1->Mode(), TMPModes::mpNotReady);
    EXPECT_TRUE(Fake.Messages.isEmpty());

    // A file that is gone, and a name that leads out of the voice folder.
    for (const QString& Voice : {QStringLiteral("gone.wav"), QString(QStringLiteral("../") + kSpokenVoice)}) {
        SCOPED_TRACE(Voice.toStdString());
        Fake.Messages.clear();
        ItemImageInfo(Entry(kSpoken))->ImageAudioFileName = Voice;
        Form.BitBtn2->click();
        EXPECT_EQ(Fake.Texts(), QStringList{QStringLiteral("播放语音时出错，请重试！")});
        EXPECT_EQ(Fake.Messages.value(0).Icon, TMsgIcon::Warning);
        EXPECT_TRUE(Form.BitBtn2->isEnabled());
        EXPECT_FALSE(Form.Timer1->isActive());
    }
}

// A double-click plays the entry's voice at once, also while play is off
// for the voice still sounding; on an entry without voice it does nothing.
TEST_F(AudioManager, DoubleClickPlaysEvenWhilePlayIsOff)
{
    Select(kSecond);
    Form.BitBtn2->click();
    ASSERT_EQ(Form.MediaPlayer1->Mode(), TMPModes::mpPlaying);
    Form.Timer1->blockSignals(true);
    Form.Timer1Timer();
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    QTreeView* View = Form.ListView1->ReportView();
    const auto DoubleClick = [&](const QString& ImageGuid) {
        const QPoint At = View->visualRect(Entry(ImageGuid)->index()).center();
        QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, At); // the first click of the two
        QTest::mouseDClick(View->viewport(), Qt::LeftButton, {}, At);
    };
    DoubleClick(kSilent);
    EXPECT_EQ(Form.MediaPlayer1->FileName(), GetVoiceFilesDir() + kSecondVoice);
    EXPECT_EQ(Form.ListView1->Selected(), Entry(kSilent));

    Select(kSpoken);
    Form.Timer1Timer();
    ASSERT_FALSE(Form.BitBtn2->isEnabled());
    DoubleClick(kSpoken);
    EXPECT_FALSE(Form.BitBtn2->isEnabled());
    EXPECT_EQ(Form.MediaPlayer1->FileName(), GetVoiceFilesDir() + kSpokenVoice);
    EXPECT_EQ(Form.MediaPlayer1->Mode(), TMPModes::mpPlaying);
    EXPECT_LT(Form.MediaPlayer1->Length(), 200); // the short voice, not the long one
    EXPECT_TRUE(Fake.Messages.isEmpty());
}

// Clear asks first; No keeps everything, Yes forgets the voice in the
// store, deletes its file and leaves the entry without voice.
TEST_F(AudioManager, ClearAsksThenForgetsTheVoice)
{
    Select(kSpoken);
    Fake.Answers = {TMsgAnswer::No};
    Form.BitBtn5->click();
    ASSERT_EQ(Fake.Messages.size(), 1);
    EXPECT_EQ(Fake.Messages[0].Text, QStringLiteral("您真的要清除图片 [大猫] 的语音数据吗？"));
    EXPECT_EQ(Fake.Messages[0].Title, QStringLiteral("提示"));
    EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Question);
    EXPECT_EQ(Fake.Messages[0].Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(StoredVoice(kSpoken), kSpokenVoice);
    EXPECT_TRUE(QFile::exists(GetVoiceFilesDir() + kSpokenVoice));
    EXPECT_EQ(Offered(), kWithVoice);

    Fake.Answers = {TMsgAnswer::Yes};
    Form.BitBtn5->click();
    EXPECT_EQ(StoredVoice(kSpoken), QString());
    EXPECT_FALSE(QFile::exists(GetVoiceFilesDir() + kSpokenVoice));
    EXPECT_EQ(ShownVoice(kSpoken), QString());
    EXPECT_EQ(Status(kSpoken), QStringLiteral("未录音"));
    EXPECT_EQ(Form.ListView1->Count(), 3);
    EXPECT_EQ(Offered(), kWithoutVoice);
    EXPECT_EQ(StoredVoice(kSecond), kSecondVoice);
    EXPECT_TRUE(QFile::exists(GetVoiceFilesDir() + kSecondVoice));

    // A stored name that leads out of the voice folder deletes nothing there.
    Select(kSecond);
    ItemImageInfo(Entry(kSecond))->ImageAudioFileName = QStringLiteral("../KinloDB.db");
    Form.BitBtn5->click();
    EXPECT_TRUE(QFile::exists(GetDatabaseFileName()));
    EXPECT_EQ(Status(kSecond), QStringLiteral("未录音"));
    EXPECT_EQ(StoredVoice(kSecond), QString());
}

// The launcher opens the window modally for the resource.
TEST_F(AudioManager, LauncherShowsTheWindowForTheResource)
{
    QString Caption;
    int Entries = -1;
    Fake.OnDialog = [&](QDialog& D) {
        auto& Window = dynamic_cast<TKLOResourceAudioManagerF&>(D);
        Caption = Window.windowTitle();
        Entries = Window.ListView1->Count();
        return int(QDialog::Rejected);
    };
    CallResourceAudioManager(kResource, QStringLiteral("猫"));
    EXPECT_EQ(Fake.DialogClasses, QStringList{QStringLiteral("TKLOResourceAudioManagerF")});
    EXPECT_EQ(Caption, QStringLiteral("资源 [猫] 的语音管理"));
    EXPECT_EQ(Entries, 3);
}
