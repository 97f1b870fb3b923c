#pragma once
// The picture management window of one resource: a web image search to
// capture from, local files to open, files dropped from the file manager and
// pictures pasted from the clipboard; every picture passes through the
// cropping window before it is stored. The list on the left shows the
// resource's pictures, whose titles are edited in place.

#include <QDialog>
#include <QString>

class QEvent;
class QLineEdit;
class QMimeData;
class QPushButton;
class QSplitter;
class QWebEngineLoadingInfo;
class QWebEngineView;
class TKLOListItem;
class TKLOListView;
struct TPictureDrop;

class TResImageManageF : public QDialog
{
    Q_OBJECT
public:
    explicit TResImageManageF(QWidget* Parent = nullptr);
    ~TResImageManageF() override;

    // Takes the resource, searches the web for its name and lists its
    // pictures; with either text blank the window stays empty.
    void SetResourceInfo(const QString& ResGuid, const QString& ResName);

    QLineEdit* edtSearchKey = nullptr;
    QPushButton* btnSearch = nullptr;     // 查找图片
    QPushButton* btnCapture = nullptr;    // 截取图片
    QPushButton* btnOpenLocal = nullptr;  // 打开本地
    QPushButton* btnDeletePicture = nullptr; // 删除图片
    QPushButton* btnSetCover = nullptr;   // 设为封面
    QSplitter* Splitter1 = nullptr;
    TKLOListView* lstvResImages = nullptr;
    QWebEngineView* WebBrowser1 = nullptr;

    void btnSearchClick();
    void btnCaptureClick();
    void btnOpenLocalClick();
    void btnDeletePictureClick();
    void btnSetCoverClick();
    void lstvResImagesEdited(TKLOListItem* Item, const QString& NewCaption);
    // Ctrl+V: a picture on the clipboard, or picture files copied in the file manager.
    void PastePicture();
    void FormClose();

    void done(int Result) override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void WebBrowserLoadingChanged(const QWebEngineLoadingInfo& Info);
    // Drag and drop of pictures, wherever on the window they land; true when handled.
    bool HandleDragEvent(QEvent* Event);
    void ImportPictures(const TPictureDrop& Drop);

    QString FResGuid;
    QString FResName;
};
