#pragma once
// The voice manager: lists the pictures of one resource with their voice
// state and gives each its voice, recorded (through the recorder) or taken
// from a wave file, plays it and clears it. Entries are updated in place;
// the list is filled once.

#include <QDialog>
#include <QSize>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;
class TKLOListItem;
class TKLOListView;
class TMediaPlayer;
struct TKLOResourceImageInfo;

inline const QString kOpenVoiceFailedMessage = QStringLiteral("打开语音文件失败！");
inline const QString kPlayVoiceFailedMessage = QStringLiteral("播放语音时出错，请重试！");

QString AudioManagerCaption(const QString& ResourceName);
QString ClearVoiceQuestion(const QString& PictureCaption);
// Two thirds of the screen each way, as the window opens.
QSize AudioManagerSize(QSize Screen);

// Which of record, open, play and clear can be used for the selected entry
// (null: nothing selected); exit always can.
struct TAudioManagerButtons
{
    bool Record = false;
    bool Open = false;
    bool Play = false;
    bool Clear = false;

    friend bool operator==(const TAudioManagerButtons&, const TAudioManagerButtons&) = default;
};
TAudioManagerButtons AudioManagerButtonStates(const TKLOResourceImageInfo* Selected);

class TKLOResourceAudioManagerF : public QDialog
{
    Q_OBJECT
public:
    explicit TKLOResourceAudioManagerF(QWidget* Parent = nullptr);
    ~TKLOResourceAudioManagerF() override; // frees the entries' records; a voice still sounding ends

    // Keeps the resource, sets the caption, fills the list and selects its first entry.
    void SetResourceInfo(const QString& ResourceGuid, const QString& ResourceName);

    QLabel* lblHint = nullptr;
    TKLOListView* ListView1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // 录音
    QPushButton* BitBtn4 = nullptr; // 打开本地
    QPushButton* BitBtn2 = nullptr; // 播放
    QPushButton* BitBtn5 = nullptr; // 清除语音
    QPushButton* BitBtn3 = nullptr; // 退出
    TMediaPlayer* MediaPlayer1 = nullptr;
    QTimer* Timer1 = nullptr;

    void BitBtn1Click();
    void BitBtn4Click();
    void BitBtn2Click();
    void BitBtn5Click();
    void BitBtn3Click();
    void ListView1DblClick(TKLOListItem* Item);
    void Timer1Timer();
    void UpdateButtons();

private:
    void PlayVoice(TKLOListItem* Item);
    // The entry's picture now has the voice file Name.
    void SetItemVoice(TKLOListItem* Item, const QString& Name);

    QString FResourceGuid;
    QString FOpenDialogDir; // empty: the desktop
};
