#pragma once
// A picture control that shows its picture centred at natural size, never
// scaled; a picture larger than the control is cut at the edges. Around the
// picture it paints its background colour (white unless changed).
//
// The picture doubles as a drawing surface: the band operations below change
// part of it in place, and RepaintPictureRect shows just that part at once,
// so a transition costs only the pixels it touches.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

class TKLOImage : public QWidget
{
    Q_OBJECT
public:
    explicit TKLOImage(QWidget* Parent = nullptr);

    // The picture in the 32-bit form the control paints fastest; null when empty.
    const QImage& Picture() const { return FPicture; }
    // Takes a (shared) copy; a null image empties the control.
    void SetPicture(const QImage& Value);

    QColor Color() const { return FColor; }
    void SetColor(const QColor& Value);

    // Where the picture's top-left corner lies in the control: centred, and
    // negative when the picture is larger than the control.
    QPoint PictureOrigin() const;

    // In-place changes of the picture, in picture coordinates; parts outside
    // the picture are ignored. None of them repaints.
    void FillPictureRect(const QRect& Rect, QRgb Colour);
    // Copies Rect of Source into the same rectangle of the picture.
    void CopyPictureRect(const QImage& Source, const QRect& Rect);
    // Changes the picture's size and form: the part both sizes share is kept,
    // a grown area is white, a shrunk area is cut. Format is Format_RGB32 or
    // Format_ARGB32_Premultiplied.
    void ResizePicture(QSize Size, QImage::Format Format);

    // Repaints the control's part that shows Rect of the picture, before returning.
    void RepaintPictureRect(const QRect& Rect);

    // The form a picture is kept in: with or without an alpha channel.
    static QImage::Format SurfaceFormat(const QImage& Image);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QImage FPicture;
    QColor FColor = Qt::white;
};
