/*
 * Runs the picture-cropping dialog. The working picture sits at full size in Image1 inside the
 * scroll content, and the red frame lies over it in the same widget. Cut copies the pixels under
 * the frame into the preview. Save accepts the dialog, and GetCutedImage returns the preview's
 * picture. Shrink scales the working picture down by a tenth each time, and Restore rebuilds it
 * from the source. The scroll content is kept large enough to hold both the picture and the frame.
 */
#include "ImageCut.h"

#include "controls/DesignbleShape.h"
#include "management/WindowParts.h"
#include "platform/BusyCursor.h"
#include "platform/Prompts.h"
#include "platform/WindowLook.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

const QColor kPanelColor(192, 192, 192);
constexpr int kBorder = 8;
constexpr int kToolBarHeight = 30;
constexpr int kToolButtonWidth = 74;
constexpr int kPanelBorder = 2;
constexpr QSize kPreviewBox(246, 222);
constexpr int kPanelRight = 50;
constexpr int kPanelTop = 40;

// Pictures are worked on in the display's format; transparent parts show white.
QImage DisplayCompatible(const QImage& Picture)
{
    // An RGB32 picture is returned as it is. A picture without alpha is converted, and one with
    // alpha is drawn over white.
    if (Picture.format() == QImage::Format_RGB32)
        return Picture;
    if (!Picture.hasAlphaChannel())
        return Picture.convertToFormat(QImage::Format_RGB32);
    QImage Opaque(Picture.size(), QImage::Format_RGB32);
    // A failed allocation returns the null image, which callers check.
    if (Opaque.isNull())
        return Opaque;
    Opaque.fill(Qt::white);
    QPainter Painter(&Opaque);
    Painter.drawImage(0, 0, Picture);
    return Opaque;
}

} // namespace

// ---------------------------------------------------------------- arithmetic

QSize ShrunkSize(QSize Size)
{
    // Integer arithmetic: 1000x750 gives 900x675 and 5x5 gives 4x4. 1x1 gives 0x0, which is empty
    // and ends shrinking.
    return QSize((9 * Size.width()) / 10, (9 * Size.height()) / 10);
}

QRect FrameRectOnPicture(const QRect& Frame, QPoint PictureOrigin)
{
    // The frame is in scroll-content coordinates, so the picture's origin is subtracted. Image1
    // sits at (0,0), so normally nothing changes.
    return Frame.translated(-PictureOrigin);
}

bool CutImage(const QImage& Picture, const QRect& Source, QImage& Dest)
{
    // Covered is the part of Source that lies on the picture. If the frame misses the picture
    // entirely, nothing is cut.
    const QRect Covered = Source & Picture.rect();
    if (Source.isEmpty() || Covered.isEmpty())
        return false;
    const QImage From = DisplayCompatible(Picture);
    QImage Cut(Source.size(), QImage::Format_RGB32);
    if (From.isNull() || Cut.isNull())
        return false;
    // The part of the frame outside the picture stays white. For example, Source (-10,0) 100x50 on
    // an 80x40 picture covers (0,0) 80x40. Each of rows 0 to 39 is copied 10 pixels in, and the
    // rest stays white.
    if (Covered != Source)
        Cut.fill(Qt::white);
    const int Column = Covered.left() - Source.left();
    // RGB32 has 4 bytes per pixel. Target rows are counted from Source's top and target columns
    // from Column.
    const std::size_t RowBytes = std::size_t(Covered.width()) * 4;
    for (int Y = Covered.top(); Y <= Covered.bottom(); ++Y)
        std::memcpy(Cut.scanLine(Y - Source.top()) + Column * 4, From.constScanLine(Y) + Covered.left() * 4,
                    RowBytes);
    Dest = std::move(Cut);
    return true;
}

QRect PreviewPictureRect(QSize Picture, QSize Box)
{
    if (Picture.isEmpty() || Box.isEmpty())
        return {};
    // For example, a 492x222 picture in a 246x222 box fits as 246x111, placed at (0,55).
    const QSize Fitted = Picture.scaled(Box, Qt::KeepAspectRatio);
    return QRect(QPoint((Box.width() - Fitted.width()) / 2, (Box.height() - Fitted.height()) / 2), Fitted);
}

QPoint PreviewPanelPos(QSize Window)
{
    // The panel sits 50 pixels in from the right edge and 40 from the top, whatever the panel's
    // size.
    return QPoint(Window.width() - kPreviewPanelSize.width() - kPanelRight, kPanelTop);
}

// ---------------------------------------------------------------- TImageBox

TImageBox::TImageBox(bool Proportional, QWidget* Parent) : QWidget(Parent), FProportional(Proportional)
{
    // The full-size box is resized to its picture and draws the exposed part of it, so Qt need not
    // clear behind it. The preview leaves margins around the fitted picture, so it does not claim
    // to be opaque.
    setAttribute(Qt::WA_OpaquePaintEvent, !Proportional);
}

void TImageBox::SetPicture(const QImage& Picture)
{
    FPicture = Picture;
    // A proportional box keeps its geometry, and its picture is fitted while painting.
    if (!FProportional)
        resize(FPicture.size());
    update();
}

void TImageBox::paintEvent(QPaintEvent* Event)
{
    if (FPicture.isNull())
        return;
    QPainter Painter(this);
    if (!FProportional) {
        // Only what is exposed: the picture may be many times the screen.
        const QRect Exposed = Event->rect() & FPicture.rect();
        Painter.drawImage(Exposed.topLeft(), FPicture, Exposed);
        return;
    }
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Painter.drawImage(PreviewPictureRect(FPicture.size(), size()), FPicture);
}

void TImageBox::mousePressEvent(QMouseEvent* Event)
{
    Event->accept(); // a press on the picture does not drag what holds it
}

// ---------------------------------------------------------------- TFloatingPanel

TFloatingPanel::TFloatingPanel(QWidget* Parent) : QFrame(Parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(kPanelBorder);
    setCursor(Qt::SizeAllCursor);
}

void TFloatingPanel::mousePressEvent(QMouseEvent* Event)
{
    // Only the left button drags; other presses go to QFrame.
    if (Event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(Event);
        return;
    }
    FDragging = true;
    // Global positions are used because moving the panel shifts its local coordinates during the
    // drag.
    FDragStart = Event->globalPosition().toPoint();
    FPanelStart = pos();
    Event->accept();
}

void TFloatingPanel::mouseMoveEvent(QMouseEvent* Event)
{
    if (!FDragging || !(Event->buttons() & Qt::LeftButton))
        return;
    const QPoint Delta = Event->globalPosition().toPoint() - FDragStart;
    move(MoveFrame(QRect(FPanelStart, size()), Delta).topLeft());
    Event->accept();
}

void TFloatingPanel::mouseReleaseEvent(QMouseEvent* Event)
{
    // Only releasing the left button ends the drag.
    if (Event->button() == Qt::LeftButton)
        FDragging = false;
    QFrame::mouseReleaseEvent(Event);
}

// ---------------------------------------------------------------- TImageCutF

TImageCutF::TImageCutF(QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("图片裁剪"));
    setWindowFlags(kToolWindowFlags);
    ApplyDialogLook(this);

    auto* Layout = NewBorderedLayout(this, kBorder);

    ToolBar1 = NewToolBar(this, kToolBarHeight);
    const auto Add = [this](const QString& Caption, const QString& Icon) {
        return AddToolButton(ToolBar1, Caption, Icon, kToolButtonWidth);
    };
    tbShrink = Add(QStringLiteral("缩小(&Z)"), QStringLiteral(":/icons/Shrink.png"));
    tbRestore = Add(QStringLiteral("恢复(&R)"), QStringLiteral(":/icons/Restore.png"));
    ToolBar1->addSeparator();
    tbCut = Add(QStringLiteral("截取(&J)"), QStringLiteral(":/icons/Crop.png"));
    ToolBar1->addSeparator();
    tbSave = Add(QStringLiteral("保存(&S)"), QStringLiteral(":/icons/SavePicture.png"));
    tbCancel = Add(QStringLiteral("取消(&C)"), QStringLiteral(":/icons/Cancel.png"));
    Layout->addWidget(ToolBar1);

    ScrollBox1 = new QScrollArea(this);
    SetWhiteBackground(ScrollBox1);
    ScrollContent = new QWidget;
    ScrollContent->resize(0, 0);
    ScrollBox1->setWidget(ScrollContent); // takes ownership
    ScrollBox1->setWidgetResizable(false);
    Layout->addWidget(ScrollBox1, 1);

    // The picture starts at the content's origin. FrameRectOnPicture and UpdateScrollExtent both
    // use its position.
    Image1 = new TImageBox(false, ScrollContent);
    Image1->move(0, 0);

    // The frame lies over the picture in the same area, so scrolling moves both.
    objDesignbleShape = new TDesignbleShape(ScrollContent);
    objDesignbleShape->setGeometry(kFrameStart);
    objDesignbleShape->SetPen(QPen(QColor(255, 0, 0), 2));
    objDesignbleShape->SetBrush(QBrush(Qt::white, Qt::NoBrush));
    objDesignbleShape->SetShape(TShapeType::stRectangle);
    objDesignbleShape->SetPointColor(Qt::black);
    objDesignbleShape->setCursor(Qt::SizeAllCursor);
    objDesignbleShape->raise();
    // A double-click on the frame cuts just like the tool button. Moving or resizing the frame
    // grows the scroll content, so a frame dragged past the picture stays reachable.
    connect(objDesignbleShape, &TDesignbleShape::OnDblClick, this, &TImageCutF::tbCutClick);
    connect(objDesignbleShape, &TDesignbleShape::OnMove, this, &TImageCutF::UpdateScrollExtent);
    connect(objDesignbleShape, &TDesignbleShape::OnReSize, this, &TImageCutF::UpdateScrollExtent);

    pnlPreview = new TFloatingPanel(this);
    pnlPreview->resize(kPreviewPanelSize);
    QPalette Grey = pnlPreview->palette();
    Grey.setColor(QPalette::Window, kPanelColor);
    pnlPreview->setPalette(Grey);
    pnlPreview->setAutoFillBackground(true);
    auto* Title = new QLabel(QStringLiteral("预览"), pnlPreview);
    QFont Bold = font();
    Bold.setBold(true);
    Title->setFont(Bold);
    Title->move(kPanelBorder + 4, kPanelBorder + 2);
    ImagePreview = new TImageBox(true, pnlPreview);
    ImagePreview->setGeometry(QRect(QPoint(kPanelBorder, kPreviewPanelSize.height() - kPanelBorder - kPreviewBox.height()),
                                    kPreviewBox));
    ImagePreview->setCursor(Qt::ArrowCursor);
    // The panel is placed from the dialog's size and placed again on every resize.
    pnlPreview->move(PreviewPanelPos(size()));
    pnlPreview->raise();

    connect(tbShrink, &QToolButton::clicked, this, &TImageCutF::tbShrinkClick);
    connect(tbRestore, &QToolButton::clicked, this, &TImageCutF::tbRestoreClick);
    connect(tbCut, &QToolButton::clicked, this, &TImageCutF::tbCutClick);
    connect(tbSave, &QToolButton::clicked, this, &TImageCutF::tbSaveClick);
    connect(tbCancel, &QToolButton::clicked, this, &TImageCutF::tbCancelClick);

    UpdateScrollExtent();
    SetMaximised(this);
}

TImageCutF::~TImageCutF() = default;

void TImageCutF::SetSourceImage(const QImage& SourceImage)
{
    // A null image is ignored and the current picture is kept. The original is kept as given,
    // while the working copy is converted to RGB32.
    if (SourceImage.isNull())
        return;
    FSourceImage = SourceImage;
    Image1->move(0, 0);
    SetWorkingImage(DisplayCompatible(SourceImage));
}

void TImageCutF::GetCutedImage(QImage& DestImage) const
{
    // This gives the null image if no cut succeeded.
    DestImage = ImagePreview->Picture();
}

void TImageCutF::SetWorkingImage(const QImage& Picture)
{
    Image1->SetPicture(Picture);
    UpdateScrollExtent();
}

void TImageCutF::UpdateScrollExtent()
{
    // QRect's right and bottom are inclusive, so adding 1 gives the width and height. The max
    // guards against an empty union.
    const QRect Reach = Image1->geometry() | objDesignbleShape->geometry();
    ScrollContent->resize(std::max(0, Reach.right() + 1), std::max(0, Reach.bottom() + 1));
}

void TImageCutF::tbShrinkClick()
{
    const QImage& Working = Image1->Picture();
    // Shrinks build on each other: two clicks give 81% of the source in each direction. The
    // preview is not changed.
    const QSize Smaller = ShrunkSize(Working.size());
    if (Working.isNull() || Smaller.isEmpty())
        return; // nothing left to shrink
    TBusyCursor Busy;
    const QImage Shrunk = Working.scaled(Smaller, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!Shrunk.isNull())
        SetWorkingImage(Shrunk);
}

void TImageCutF::tbRestoreClick()
{
    // Before any source is set, this does nothing.
    if (!FSourceImage.isNull())
        SetWorkingImage(DisplayCompatible(FSourceImage));
}

void TImageCutF::tbCutClick()
{
    // The cut is taken from the working picture as it is now, so after shrinking the preview holds
    // shrunk pixels.
    const QRect Source = FrameRectOnPicture(objDesignbleShape->geometry(), Image1->pos());
    QImage Cut;
    if (CutImage(Image1->Picture(), Source, Cut))
        ImagePreview->SetPicture(Cut);
    else
        ShowPrompt(kCropFailedText, TMsgIcon::Warning);
    // Saving is allowed once the preview has a picture. A failed cut keeps the earlier preview, so
    // saving stays allowed.
    tbSave->setEnabled(!ImagePreview->Picture().isNull());
}

void TImageCutF::tbSaveClick()
{
    // The flag is set before accept or reject, so it reflects the button that closed the dialog.
    FToSaveImage = true;
    accept();
}

void TImageCutF::tbCancelClick()
{
    FToSaveImage = false;
    reject();
}

void TImageCutF::resizeEvent(QResizeEvent* Event)
{
    QDialog::resizeEvent(Event);
    // Every resize puts the panel back in its place by the right edge, which undoes any drag.
    pnlPreview->move(PreviewPanelPos(size()));
    pnlPreview->raise();
}
