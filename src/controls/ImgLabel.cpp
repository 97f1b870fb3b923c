/*
 * Implements the picture label and the pictures it owns. Each TPicture emits Changed, which the
 * label routes to PictureChanged. PictureChanged drops that picture's cached drawable copy,
 * re-runs the auto-size rule and repaints, and ShownPicture rebuilds the copy at the next paint.
 * Hot means the pointer is inside while the control is enabled. Enter, leave and enable changes
 * re-run the size rule because the hot font may differ. paintEvent layers the background, hot
 * background, border, hot border, picture and caption in that order. A left press followed by a
 * left release inside the control emits Click through RunGuarded.
 */
#include "ImgLabel.h"

#include "platform/ErrorGuard.h"
#include "platform/core/KLOError.h"

#include <QEnterEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// ---------------------------------------------------------------- TPicture

TPicture::TPicture(QObject* Parent) : QObject(Parent) {}

void TPicture::LoadFromFile(const QString& FileName)
{
    QImageReader Reader(FileName);
    QImage Loaded = Reader.read();
    // A failed read throws before FImage is touched, so no Changed is emitted.
    if (Loaded.isNull())
        throw TKLOError(QStringLiteral("无法读取图片文件“%1”").arg(QFileInfo(FileName).fileName()));
    FImage = std::move(Loaded);
    Q_EMIT Changed();
}

void TPicture::Assign(const QImage& Image)
{
    FImage = Image;
    // Changed fires on every assignment, even of an equal image, so the owner always drops its
    // cached copy.
    Q_EMIT Changed();
}

void TPicture::Assign(const TPicture* Source)
{
    Assign(Source ? Source->Image() : QImage());
}

void TPicture::Clear()
{
    Assign(QImage());
}

// ---------------------------------------------------------------- helpers

QSize ImgLabelAutoSize(TImgLabel::TGraphicPosition Position, QSize Picture, QSize Text)
{
    const int pw = Picture.width(), ph = Picture.height();
    const int tw = Text.width(), th = Text.height();
    // A 32 x 32 picture with a 50 x 16 caption gives 88 x 36 for gpLeft (6 beside, 4 around the
    // taller part) and 50 x 54 for gpTop.
    if (Position == TImgLabel::gpLeft)
        return QSize(pw + tw + 6, th < ph ? ph + 4 : th + 4);
    // A wider caption gets no side margin, while a wider picture gets 4.
    return QSize(tw < pw ? pw + 4 : tw, ph + th + 6);
}

QSize ImgLabelCaptionSize(const QFont& Font, const QString& Caption)
{
    if (Caption.isEmpty())
        return QSize(0, 0);
    // One line; an ampersand only marks the next character.
    const QFontMetrics Metrics(Font);
    // The height is the font's line height, so every caption in one font measures equally tall.
    return QSize(Metrics.size(Qt::TextShowMnemonic | Qt::TextSingleLine, Caption).width(),
                 Metrics.height());
}

namespace {

void DrawShape(QPainter& Painter, const QRect& Client, TImgLabel::TBorderShape Shape, int Ratio)
{
    // Edges lie on the outermost pixels, like a one-pixel pen inside the rectangle.
    const QRect Edge = Client.adjusted(0, 0, -1, -1);
    // A ratio of 0 or less falls back to a plain rectangle, so there is no division by zero. A 60
    // x 32 client with ratio 10 has a 6 x 3 corner ellipse, drawn with radii 3 and 1.5.
    if (Shape == TImgLabel::bsRoundedCornerRect && Ratio > 0) {
        // The corner ellipse is W div ratio by H div ratio; Qt takes its radii.
        const qreal Rx = (Client.width() / Ratio) / 2.0;
        const qreal Ry = (Client.height() / Ratio) / 2.0;
        Painter.drawRoundedRect(Edge, Rx, Ry, Qt::AbsoluteSize);
    } else {
        Painter.drawRect(Edge);
    }
}

void FillShape(QPainter& Painter, const QRect& Client, TImgLabel::TBorderShape Shape, int Ratio,
               const QColor& Color)
{
    // The rectangle case fills whole pixels directly. Other shapes get a one-pixel pen in the same
    // colour, so the fill reaches the outline's edge pixels.
    if (Shape == TImgLabel::bsRectangle || Ratio <= 0) {
        Painter.fillRect(Client, Color);
        return;
    }
    Painter.setPen(QPen(Color, 1));
    Painter.setBrush(Color);
    DrawShape(Painter, Client, Shape, Ratio);
}

void OutlineShape(QPainter& Painter, const QRect& Client, TImgLabel::TBorderShape Shape, int Ratio,
                  const QColor& Color)
{
    Painter.setPen(QPen(Color, 1));
    // No brush: the outline leaves everything inside it as painted.
    Painter.setBrush(Qt::NoBrush);
    DrawShape(Painter, Client, Shape, Ratio);
}

} // namespace

// ---------------------------------------------------------------- TImgLabel

TImgLabel::TImgLabel(QWidget* Parent)
    : QWidget(Parent),
      FPictureMouseIn(new TPicture(this)),
      FPictureMouseOut(new TPicture(this))
{
    // Painted on the parent's surface: no background of its own unless opaque.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    resize(60, 32);
    // Each lambda names its own picture's cache, so a change to one picture drops only that cache.
    connect(FPictureMouseIn, &TPicture::Changed, this, [this] { PictureChanged(FShownIn); });
    connect(FPictureMouseOut, &TPicture::Changed, this, [this] { PictureChanged(FShownOut); });
}

TImgLabel::~TImgLabel() = default;

void TImgLabel::SetAutoSize(bool Value)
{
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    // Setters that change a size input call ApplyAutoSize before repainting; the others only
    // repaint.
    ApplyAutoSize();
    update();
}

void TImgLabel::SetCaption(const QString& Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    ApplyAutoSize();
    update();
}

void TImgLabel::SetColor(const QColor& Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    update();
}

void TImgLabel::SetFont(const QFont& Value)
{
    // There is no equality check: setting the same font still re-runs the size rule and repaints.
    FFont = Value;
    ApplyAutoSize();
    update();
}

void TImgLabel::SetFontColor(const QColor& Value)
{
    FFontColor = Value;
    update();
}

void TImgLabel::SetTransparent(bool Value)
{
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    // An opaque label paints every pixel itself, so Qt need not erase behind it. A transparent one
    // leaves the attribute off so the parent shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, !Value);
    update();
}

void TImgLabel::SetDrawBorder(bool Value)
{
    FDrawBorder = Value;
    update();
}

void TImgLabel::SetBorderColor(const QColor& Value)
{
    if (Value == FBorderColor)
        return;
    FBorderColor = Value;
    update();
}

void TImgLabel::SetGraphicPosition(TGraphicPosition Value)
{
    if (Value == FGraphicPostion)
        return;
    FGraphicPostion = Value;
    ApplyAutoSize();
    update();
}

void TImgLabel::SetHotText(bool Value)
{
    FHotText = Value;
    ApplyAutoSize(); // the caption's font while hot; no repaint of its own
}

void TImgLabel::SetHotTextFont(const QFont& Value)
{
    FHotTextFont = Value;
    ApplyAutoSize();
}

const QFont& TImgLabel::DrawingFont() const
{
    // sizeHint calls this too, so with HotText on the auto size follows the hot state.
    return Hot() && FHotText ? FHotTextFont : FFont;
}

QSize TImgLabel::sizeHint() const
{
    // Both pictures count, so the size stays the same in either state.
    const QSize Picture(std::max(FPictureMouseIn->Width(), FPictureMouseOut->Width()),
                        std::max(FPictureMouseIn->Height(), FPictureMouseOut->Height()));
    return ImgLabelAutoSize(FGraphicPostion, Picture, ImgLabelCaptionSize(DrawingFont(), FCaption));
}

void TImgLabel::ApplyAutoSize()
{
    // updateGeometry runs even with AutoSize off, so layouts see the new sizeHint; only AutoSize
    // resizes the widget itself.
    updateGeometry();
    if (!FAutoSize)
        return;
    const QSize Wanted = sizeHint();
    if (Wanted != size())
        resize(Wanted);
}

void TImgLabel::PictureChanged(QImage& Shown)
{
    // The cache is rebuilt only when next painted, so conversion happens at most once per content
    // change.
    Shown = QImage();
    ApplyAutoSize();
    update();
}

const QImage& TImgLabel::ShownPicture(bool IsHot) const
{
    const TPicture* Picture = IsHot ? FPictureMouseIn : FPictureMouseOut;
    // The caches are mutable, so this const method can fill them during paintEvent.
    QImage& Shown = IsHot ? FShownIn : FShownOut;
    // Drawn opaque: an alpha channel is not blended with what lies beneath.
    if (Shown.isNull() && !Picture->IsEmpty())
        Shown = Picture->Image().hasAlphaChannel() ? Picture->Image().convertToFormat(QImage::Format_RGB32)
                                                   : Picture->Image();
    return Shown;
}

void TImgLabel::AssignPicture(TPicture* Target, TPicture* Other, const QImage& Image)
{
    // Copy first: the source may be the other owned picture.
    const QImage Copy = Image;
    Target->Assign(Copy);
    // The first picture given to either state also fills the other empty one, so a single picture
    // shows both hovered and not.
    if (Other->IsEmpty() && !Copy.isNull())
        Other->Assign(Copy);
    update();
}

void TImgLabel::SetPictureMouseIn(const TPicture* Value)
{
    AssignPicture(FPictureMouseIn, FPictureMouseOut, Value ? Value->Image() : QImage());
}

void TImgLabel::SetPictureMouseIn(const QImage& Value)
{
    AssignPicture(FPictureMouseIn, FPictureMouseOut, Value);
}

void TImgLabel::SetPictureMouseOut(const TPicture* Value)
{
    AssignPicture(FPictureMouseOut, FPictureMouseIn, Value ? Value->Image() : QImage());
}

void TImgLabel::SetPictureMouseOut(const QImage& Value)
{
    AssignPicture(FPictureMouseOut, FPictureMouseIn, Value);
}

void TImgLabel::SetRoundedCornerRatio(int Value)
{
    // There is no size change: the ratio only affects painting.
    FRoundedCornerRatio = Value;
    update();
}

void TImgLabel::SetBorderShape(TBorderShape Value)
{
    FBorderShape = Value;
    update();
}

void TImgLabel::paintEvent(QPaintEvent*)
{
    // IsHot is read once so every layer of this paint agrees on the state.
    const bool IsHot = Hot();
    const QFont& DrawFont = DrawingFont();
    const QColor& TextColor = IsHot && FHotText ? FHotTextFontColor : FFontColor;

    QPainter Painter(this);
    const QRect Client = rect();

    // The layer order lets the hot background cover the normal one and the hot border lie over the
    // normal border.
    if (!FTransparent)
        FillShape(Painter, Client, FBorderShape, FRoundedCornerRatio, FColor);
    if (IsHot && FHotBakground)
        FillShape(Painter, Client, FBorderShape, FRoundedCornerRatio, FHotBakgroundColor);
    if (FDrawBorder)
        OutlineShape(Painter, Client, FBorderShape, FRoundedCornerRatio, FBorderColor);
    if (IsHot && FHotBorder)
        OutlineShape(Painter, Client, FBorderShape, FRoundedCornerRatio, FHotBorderColor);

    const QImage& Picture = ShownPicture(IsHot);
    const int pw = Picture.isNull() ? 0 : Picture.width();
    const int ph = Picture.isNull() ? 0 : Picture.height();
    if (!Picture.isNull()) {
        // A 24-high picture in a 32-high gpLeft label is drawn at (2, 4).
        const QPoint At = FGraphicPostion == gpLeft ? QPoint(2, (Client.height() - ph) / 2)
                                                    : QPoint((Client.width() - pw) / 2, 2);
        Painter.drawImage(At, Picture);
    }

    if (FCaption.isEmpty())
        return;
    QRect TextRect = Client;
    int Flags = Qt::TextShowMnemonic;
    if (FGraphicPostion == gpLeft) {
        // The picture is drawn from x 2, so the caption begins 2 pixels after it, or 4 pixels in
        // with no picture.
        TextRect.setLeft(TextRect.left() + pw + 4);
        Flags |= Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    } else {
        TextRect.setTop(TextRect.top() + ph + 4);
        Flags |= Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    }
    Painter.setFont(DrawFont);
    // A disabled caption is drawn twice: a light copy one pixel down and right, then a dark copy
    // over it.
    if (!isEnabled()) {
        Painter.setPen(palette().color(QPalette::Light));
        Painter.drawText(TextRect.translated(1, 1), Flags, FCaption);
        Painter.setPen(palette().color(QPalette::Dark));
        Painter.drawText(TextRect, Flags, FCaption);
    } else {
        Painter.setPen(TextColor);
        Painter.drawText(TextRect, Flags, FCaption);
    }
}

void TImgLabel::enterEvent(QEnterEvent* Event)
{
    FMouseIn = true;
    // Entering can switch to the hot font, so each enter and leave re-runs the size rule.
    ApplyAutoSize();
    update();
    QWidget::enterEvent(Event);
}

void TImgLabel::leaveEvent(QEvent* Event)
{
    FMouseIn = false;
    ApplyAutoSize();
    update();
    QWidget::leaveEvent(Event);
}

void TImgLabel::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange)
        ApplyAutoSize(); // the hot font applies only while enabled
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::EnabledChange)
        update();
    // Disabling drops a pending press, so a release after re-enabling is no click.
    if (Event->type() == QEvent::EnabledChange && !isEnabled())
        FPressed = false;
}

void TImgLabel::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton)
        FPressed = true;
    QWidget::mousePressEvent(Event);
}

void TImgLabel::mouseReleaseEvent(QMouseEvent* Event)
{
    // FPressed is read before it is cleared, so only a release that ends a left press counts.
    const bool WasPressed = FPressed && Event->button() == Qt::LeftButton;
    if (Event->button() == Qt::LeftButton)
        FPressed = false;
    // A click is a press and a release of the left button over the control.
    if (WasPressed && rect().contains(Event->position().toPoint()))
        RunGuarded([this] { Q_EMIT Click(); });
    QWidget::mouseReleaseEvent(Event);
}

void TImgLabel::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // The second press of a double click is not a second click.
    FPressed = false;
    // The event is accepted and not passed on, so the release that follows finds FPressed cleared
    // and emits no Click.
    Event->accept();
}
