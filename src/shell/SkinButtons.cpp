/*
 * Gives the skinned TImgLabel buttons their two looks and their pictures. Both styles go through
 * ApplyLook, which first sets the six settings that differ between them and then the settings
 * every skinned button shares. LoadButtonPictures fills the hot and normal pictures from the
 * built-in resources by a fixed naming pattern.
 */
#include "SkinButtons.h"

#include "controls/ImgLabel.h"

namespace {

struct TButtonLook
{
    bool AutoSize;
    bool DrawBorder;
    QColor BorderColor;
    bool HotBorder;
    QColor HotBorderColor;
    TImgLabel::TBorderShape Shape;
};

void ApplyLook(TImgLabel* Button, const TButtonLook& Look)
{
    Button->SetAutoSize(Look.AutoSize);
    Button->SetDrawBorder(Look.DrawBorder);
    Button->SetBorderColor(Look.BorderColor);
    Button->SetHotBorder(Look.HotBorder);
    Button->SetHotBorderColor(Look.HotBorderColor);
    Button->SetBorderShape(Look.Shape);
    Button->SetRoundedCornerRatio(10);
    Button->SetTransparent(true);
    Button->SetHotText(true);
    Button->SetHotBakground(false);
    Button->SetGraphicPosition(TImgLabel::gpLeft);
    Button->setCursor(Qt::PointingHandCursor);
}

} // namespace

void ApplyFeatureButtonStyle(TImgLabel* Button)
{
    // The feature look keeps a fixed size and a white frame that turns brown (129, 97, 87) under
    // the mouse.
    ApplyLook(Button, {false, true, Qt::white, true, QColor(129, 97, 87), TImgLabel::bsRectangle});
}

void ApplySmallButtonStyle(TImgLabel* Button)
{
    ApplyLook(Button, {true, false, Qt::black, false, QColor(0, 0, 255), TImgLabel::bsRoundedCornerRect});
}

void LoadButtonPictures(TImgLabel* Button, const QString& Name)
{
    Button->PictureMouseIn()->LoadFromFile(QStringLiteral(":/buttons/") + Name + QStringLiteral("In.bmp"));
    Button->PictureMouseOut()->LoadFromFile(QStringLiteral(":/buttons/") + Name + QStringLiteral("Out.bmp"));
}
