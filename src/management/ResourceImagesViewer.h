#pragma once
// The picture browser of one resource: its pictures in a list on the left,
// the selected one shown at its own size on the right while its voice plays.
// Pictures can be renamed, deleted with their files and made the cover.

#include <QDialog>
#include <QSize>
#include <QString>

class QScrollArea;
class QToolBar;
class QToolButton;
class TKLOImage;
class TKLOListItem;
class TKLOListView;
class TMediaPlayer;

// Two thirds of the screen each way, each third truncated first.
QSize ViewerWindowSize(QSize Screen);

class TKLOResourceImagesViewerF : public QDialog
{
    Q_OBJECT
public:
    explicit TKLOResourceImagesViewerF(QWidget* Parent = nullptr);
    ~TKLOResourceImagesViewerF() override;

    void SetResourceInfo(const QString& ResourceGuid, const QString& ResourceName);

    QToolBar* ToolBar1 = nullptr;
    QToolButton* tbRename = nullptr;    // 图片重命名
    QToolButton* tbDelete = nullptr;    // 删除图片
    QToolButton* tbSetCover = nullptr;  // 设为封面
    QToolButton* tbExit = nullptr;      // 退出
    TKLOListView* lstvResImages = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    TKLOImage* Image1 = nullptr;
    TMediaPlayer* MediaPlayer1 = nullptr; // invisible

    // Shows the selected picture and plays its voice; follows every click.
    void lstvResImagesClick();
    void tbRenameClick();
    void tbDeleteClick();
    void tbSetCoverClick();
    void tbExitClick();
    void lstvResImagesEdited(TKLOListItem* Item, const QString& NewCaption);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void UpdateButtons();
    void ShowPicture(const QImage& Picture);
    void PlayVoice(const QString& FileName);
    void SelectFirst();

    QString FResourceGuid;
    bool FShown = false;
    bool FSelecting = false;        // a selection made by the window itself, not the parent
    bool FNoOutputReported = false; // "no sound output" is said once per window
};
