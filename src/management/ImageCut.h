#pragma once
// The cropping window: every picture passes through it before it is stored.
// It shows the picture in a scrolling area under a movable, resizable frame;
// the parent may shrink the picture step by step, crops what lies under the
// frame into a floating preview, and saves or cancels.

#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

class QScrollArea;
class QToolBar;
class QToolButton;
class TDesignbleShape;

inline const QString kCropFailedText = QStringLiteral("截图失败，请重试！");
inline constexpr QSize kPreviewPanelSize(250, 249);
inline constexpr QRect kFrameStart(10, 100, 500, 500);

// One shrink step: 90 per cent of each side, truncated.
QSize ShrunkSize(QSize Size);
// The part of a picture placed at PictureOrigin that lies under a frame;
// both in the coordinates of the area that holds them.
QRect FrameRectOnPicture(const QRect& Frame, QPoint PictureOrigin);
// Copies the Source rectangle of Picture pixel for pixel into a picture of
// Source's size; what lies beyond the picture's edges is white. Fails, and
// leaves Dest alone, when Source does not overlap the picture at all.
bool CutImage(const QImage& Picture, const QRect& Source, QImage& Dest);
// Where a picture is shown inside a box: scaled to fit, aspect kept, centred.
QRect PreviewPictureRect(QSize Picture, QSize Box);
// Where the preview panel goes in a window of the given size.
QPoint PreviewPanelPos(QSize Window);

// A picture control: the picture at its own size from the top-left corner,
// the control taking the picture's size; or, when proportional, scaled into
// the control.
class TImageBox : public QWidget
{
public:
    explicit TImageBox(bool Proportional, QWidget* Parent = nullptr);
    const QImage& Picture() const { return FPicture; }
    void SetPicture(const QImage& Picture);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    QImage FPicture;
    bool FProportional;
};

// A panel that floats over its parent and is dragged by its title strip or
// its border.
class TFloatingPanel : public QFrame
{
public:
    explicit TFloatingPanel(QWidget* Parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    bool FDragging = false;
    QPoint FDragStart;
    QPoint FPanelStart;
};

class TImageCutF : public QDialog
{
    Q_OBJECT
public:
    explicit TImageCutF(QWidget* Parent = nullptr);
    ~TImageCutF() override;

    // A null picture changes nothing.
    void SetSourceImage(const QImage& SourceImage);
    bool ToSaveImage() const { return FToSaveImage; }
    // The last crop, as it is; a null picture when nothing was cropped.
    void GetCutedImage(QImage& DestImage) const;

    QToolBar* ToolBar1 = nullptr;
    QToolButton* tbShrink = nullptr;  // 缩小
    QToolButton* tbRestore = nullptr; // 恢复
    QToolButton* tbCut = nullptr;     // 截取
    QToolButton* tbSave = nullptr;    // 保存
    QToolButton* tbCancel = nullptr;  // 取消
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* ScrollContent = nullptr;
    TImageBox* Image1 = nullptr; // the working picture
    TDesignbleShape* objDesignbleShape = nullptr;
    TFloatingPanel* pnlPreview = nullptr;
    TImageBox* ImagePreview = nullptr;

    void tbShrinkClick();
    void tbRestoreClick();
    void tbCutClick();
    void tbSaveClick();
    void tbCancelClick();

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void SetWorkingImage(const QImage& Picture);
    // The scrolling area reaches as far as the picture or the frame does.
    void UpdateScrollExtent();

    bool FToSaveImage = false;
    QImage FSourceImage;
};
