/*
 * Shows a QImage centred at its natural size and fills the rest of the control with a background
 * colour. The picture is kept in one of two 32-bit formats, so the band operations can fill and
 * copy whole pixel rows in place. FillPictureRect, CopyPictureRect and ResizePicture change only
 * the picture. The caller then calls RepaintPictureRect, which maps picture coordinates to the
 * control and paints that part at once.
 */
#include "KLOImage.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstring>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF; // opaque white in both surface forms

// These two formats store one QRgb per pixel, which the row-wise fill and copy below rely on;
// ResizePicture asserts its Format against them.
bool IsSurfaceFormat(QImage::Format Format)
{
    return Format == QImage::Format_RGB32 || Format == QImage::Format_ARGB32_Premultiplied;
}

// Copies Rect of Source (already in Target's form) to Rect of Target.
void CopyRows(QImage& Target, const QImage& Source, const QRect& SourceRect, QPoint TargetAt)
{
    // The caller clips SourceRect to both images. Each row copies width × 4 bytes, and each image
    // steps by its own bytesPerLine because row padding can differ.
    const size_t Bytes = size_t(SourceRect.width()) * sizeof(QRgb);
    const uchar* From = Source.constScanLine(SourceRect.top()) + SourceRect.left() * sizeof(QRgb);
    uchar* To = Target.scanLine(TargetAt.y()) + TargetAt.x() * sizeof(QRgb);
    const qsizetype FromStride = Source.bytesPerLine();
    const qsizetype ToStride = Target.bytesPerLine();
    for (int Y = 0; Y < SourceRect.height(); ++Y, From += FromStride, To += ToStride)
        std::memcpy(To, From, Bytes);
}

} // namespace

TKLOImage::TKLOImage(QWidget* Parent) : QWidget(Parent)
{
    // The control paints every pixel it owns, so nothing needs clearing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage::Format TKLOImage::SurfaceFormat(const QImage& Image)
{
    return Image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

void TKLOImage::SetPicture(const QImage& Value)
{
    // Converting once here means neither paintEvent nor the band operations ever convert the whole
    // picture. A picture with alpha becomes premultiplied ARGB; any other becomes RGB32.
    FPicture = Value.isNull() ? QImage() : Value.convertToFormat(SurfaceFormat(Value));
    update();
}

void TKLOImage::SetColor(const QColor& Value)
{
    FColor = Value;
    update();
}

QPoint TKLOImage::PictureOrigin() const
{
    // Integer division centres the picture. For example, a 100×80 control with a 60×100 picture
    // gives (20, -10), so the picture's top 10 rows are cut off.
    return QPoint((width() - FPicture.width()) / 2, (height() - FPicture.height()) / 2);
}

void TKLOImage::FillPictureRect(const QRect& Rect, QRgb Colour)
{
    // Clipping to the picture lets callers pass rectangles that lie partly or wholly outside it.
    // Colour is written as it stands, so for a premultiplied picture it must already be
    // premultiplied.
    const QRect Part = Rect & FPicture.rect();
    if (Part.isEmpty())
        return;
    uchar* Row = FPicture.scanLine(Part.top()) + Part.left() * sizeof(QRgb);
    const qsizetype Stride = FPicture.bytesPerLine();
    for (int Y = 0; Y < Part.height(); ++Y, Row += Stride) {
        auto* Pixels = reinterpret_cast<QRgb*>(Row);
        std::fill(Pixels, Pixels + Part.width(), Colour);
    }
}

void TKLOImage::CopyPictureRect(const QImage& Source, const QRect& Rect)
{
    const QRect Part = Rect & FPicture.rect() & Source.rect();
    if (Part.isEmpty())
        return;
    if (Source.format() == FPicture.format()) {
        CopyRows(FPicture, Source, Part, Part.topLeft());
        return;
    }
    // Only the band is converted, never the whole source.
    const QImage Band = Source.copy(Part).convertToFormat(FPicture.format());
    CopyRows(FPicture, Band, Band.rect(), Part.topLeft());
}

void TKLOImage::ResizePicture(QSize Size, QImage::Format Format)
{
    Q_ASSERT(IsSurfaceFormat(Format));
    // When size and format already match, the pixels are left untouched.
    if (Size == FPicture.size() && Format == FPicture.format())
        return;
    if (Size.isEmpty()) {
        FPicture = QImage();
        return;
    }
    QImage Resized(Size, Format);
    Resized.fill(kWhite);
    // For example, growing 100×50 to 120×60 keeps the old 100×50 block at the top-left and leaves
    // the new strips white. Shrinking keeps only the top-left part that fits the new size.
    const QRect Kept = Resized.rect() & FPicture.rect();
    if (!Kept.isEmpty()) {
        // When the format changes, only the kept block is converted, so the rows are then read
        // from that converted copy's own rectangle, which starts at 0,0.
        const QImage Old = FPicture.format() == Format ? FPicture : FPicture.copy(Kept).convertToFormat(Format);
        CopyRows(Resized, Old, FPicture.format() == Format ? Kept : Old.rect(), Kept.topLeft());
    }
    FPicture = std::move(Resized);
}

void TKLOImage::RepaintPictureRect(const QRect& Rect)
{
    // Picture coordinates are shifted by the origin and clipped to the control. repaint() paints
    // synchronously, not through the event queue.
    const QRect Shown = Rect.translated(PictureOrigin()) & rect();
    if (!Shown.isEmpty())
        repaint(Shown);
}

void TKLOImage::paintEvent(QPaintEvent* Event)
{
    QPainter Painter(this);
    const QRect Shown(PictureOrigin(), FPicture.size());
    // With WA_OpaquePaintEvent nothing else clears the control, so every exposed pixel outside the
    // picture gets the background colour here.
    for (const QRect& Around : QRegion(Event->rect()) - QRegion(Shown))
        Painter.fillRect(Around, FColor);
    const QRect Part = Event->rect() & Shown;
    if (!Part.isEmpty())
        Painter.drawImage(Part.topLeft(), FPicture, Part.translated(-Shown.topLeft()));
}
