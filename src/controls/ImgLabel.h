#pragma once
// The picture button of the skinned windows: it paints one of two pictures on
// its parent's surface (one while the pointer is over it, one otherwise), with
// an optional caption, background, border and hot-state highlights.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QWidget>

// A picture owned by a control; every change of its content is announced, so
// that the owner can repaint.
class TPicture : public QObject
{
    Q_OBJECT
public:
    explicit TPicture(QObject* Parent = nullptr);

    // Throws TKLOError when the file cannot be read; the content then stays.
    void LoadFromFile(const QString& FileName);
    void Assign(const QImage& Image);
    void Assign(const TPicture* Source); // null empties the picture
    void Clear();

    const QImage& Image() const { return FImage; }
    bool IsEmpty() const { return FImage.isNull(); }
    int Width() const { return FImage.isNull() ? 0 : FImage.width(); }
    int Height() const { return FImage.isNull() ? 0 : FImage.height(); }

Q_SIGNALS:
    void Changed();

private:
    QImage FImage;
};

class TImgLabel : public QWidget
{
    Q_OBJECT
public:
    enum TGraphicPosition { gpTop, gpLeft };
    Q_ENUM(TGraphicPosition)
    enum TBorderShape { bsRectangle, bsRoundedCornerRect };
    Q_ENUM(TBorderShape)

private:
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool DrawBorder READ DrawBorder WRITE SetDrawBorder)
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(QColor HotBorderColor READ HotBorderColor WRITE SetHotBorderColor)
    Q_PROPERTY(bool HotBorder READ HotBorder WRITE SetHotBorder)
    Q_PROPERTY(bool HotText READ HotText WRITE SetHotText)
    Q_PROPERTY(QFont HotTextFont READ HotTextFont WRITE SetHotTextFont)
    Q_PROPERTY(QColor HotBakgroundColor READ HotBakgroundColor WRITE SetHotBakgroundColor)
    Q_PROPERTY(bool HotBakground READ HotBakground WRITE SetHotBakground)
    Q_PROPERTY(TGraphicPosition GraphicPosition READ GraphicPosition WRITE SetGraphicPosition)
    Q_PROPERTY(TPicture* PictureMouseIn READ PictureMouseIn WRITE SetPictureMouseIn)
    Q_PROPERTY(TPicture* PictureMouseOut READ PictureMouseOut WRITE SetPictureMouseOut)
    Q_PROPERTY(int RoundedCornerRatio READ RoundedCornerRatio WRITE SetRoundedCornerRatio)
    Q_PROPERTY(TBorderShape BorderShape READ BorderShape WRITE SetBorderShape)

public:
    explicit TImgLabel(QWidget* Parent = nullptr);
    ~TImgLabel() override;

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    QColor Color() const { return FColor; }
    void SetColor(const QColor& Value);
    QFont Font() const { return FFont; }
    void SetFont(const QFont& Value);
    // A font carries no colour here, so the caption colours stand beside the fonts.
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool DrawBorder() const { return FDrawBorder; }
    void SetDrawBorder(bool Value);
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor& Value);

    // The hot-state settings are only stored: they show at the next hot paint.
    QColor HotBorderColor() const { return FHotBorderColor; }
    void SetHotBorderColor(const QColor& Value) { FHotBorderColor = Value; }
    bool HotBorder() const { return FHotBorder; }
    void SetHotBorder(bool Value) { FHotBorder = Value; }
    bool HotText() const { return FHotText; }
    void SetHotText(bool Value);
    QFont HotTextFont() const { return FHotTextFont; }
    void SetHotTextFont(const QFont& Value);
    QColor HotTextFontColor() const { return FHotTextFontColor; }
    void SetHotTextFontColor(const QColor& Value) { FHotTextFontColor = Value; }
    QColor HotBakgroundColor() const { return FHotBakgroundColor; }
    void SetHotBakgroundColor(const QColor& Value) { FHotBakgroundColor = Value; }
    bool HotBakground() const { return FHotBakground; }
    void SetHotBakground(bool Value) { FHotBakground = Value; }

    TGraphicPosition GraphicPosition() const { return FGraphicPostion; }
    void SetGraphicPosition(TGraphicPosition Value);
    // The control owns both pictures; writing one copies the content in.
    TPicture* PictureMouseIn() const { return FPictureMouseIn; }
    void SetPictureMouseIn(const TPicture* Value);
    void SetPictureMouseIn(const QImage& Value);
    TPicture* PictureMouseOut() const { return FPictureMouseOut; }
    void SetPictureMouseOut(const TPicture* Value);
    void SetPictureMouseOut(const QImage& Value);
    int RoundedCornerRatio() const { return FRoundedCornerRatio; }
    void SetRoundedCornerRatio(int Value);
    TBorderShape BorderShape() const { return FBorderShape; }
    void SetBorderShape(TBorderShape Value);

    // The pointer is inside; hot means inside and enabled.
    bool MouseIn() const { return FMouseIn; }
    bool Hot() const { return FMouseIn && isEnabled(); }

    // The auto-size rule's size for the pictures, the caption and the font
    // of the current state. With AutoSize on, the control takes it whenever
    // one of them changes, never while painting.
    QSize sizeHint() const override;

Q_SIGNALS:
    void Click();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    void AssignPicture(TPicture* Target, TPicture* Other, const QImage& Image);
    const QFont& DrawingFont() const;
    void ApplyAutoSize();
    void PictureChanged(QImage& Shown);
    // The picture as painted, converted once per change of its content.
    const QImage& ShownPicture(bool IsHot) const;

    bool FAutoSize = false;
    QColor FColor = Qt::white;
    QFont FFont;
    QColor FFontColor = Qt::black;
    bool FDrawBorder = true;
    QColor FBorderColor = Qt::black;
    bool FHotBakground = false;
    QColor FHotBakgroundColor = Qt::white;
    bool FHotBorder = true;
    QColor FHotBorderColor = QColor(0, 0, 255);
    bool FHotText = true;
    QFont FHotTextFont;
    QColor FHotTextFontColor = Qt::black;
    TGraphicPosition FGraphicPostion = gpLeft;
    TPicture* FPictureMouseIn = nullptr;  // child object
    TPicture* FPictureMouseOut = nullptr; // child object
    bool FTransparent = true;
    bool FMouseIn = false;
    int FRoundedCornerRatio = 10;
    TBorderShape FBorderShape = bsRoundedCornerRect;
    QString FCaption;
    bool FPressed = false;
    mutable QImage FShownIn;
    mutable QImage FShownOut;
};

// The size the control takes with AutoSize on, from the larger extent of its
// two pictures and the size of its caption in the drawing font.
QSize ImgLabelAutoSize(TImgLabel::TGraphicPosition Position, QSize Picture, QSize Text);

// The size of a caption as the control measures it; an empty caption is 0 x 0.
QSize ImgLabelCaptionSize(const QFont& Font, const QString& Caption);
