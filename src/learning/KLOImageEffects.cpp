/*
 * Runs the picture transitions: Sweep paints the current picture white band by band, resizes the
 * surface to the new bitmap, then copies the bitmap in band by band, repainting after each band.
 * The four named effects and the random one all pass an index to RunEffect, which turns it into a
 * wipe and reveal direction through EffectSweeps and hands them to Sweep.
 */
#include "KLOImageEffects.h"

#include "controls/KLOImage.h"

#include <chrono>
#include <random>

namespace {

constexpr QRgb kWipeColour = 0xFFFFFFFF;

void Sweep(TKLOImage* Image, TEffectSweeps Sweeps, const QImage& Bitmap)
{
    const QImage& Old = Image->Picture(); // a null picture is the empty surface
    // The wipe bands come from the old picture's size and the reveal bands from the new one's, so
    // pictures of different sizes are each swept whole.
    for (const QRect& Band : BandSequence(Sweeps.Wipe, Old.width(), Old.height())) {
        Image->FillPictureRect(Band, kWipeColour);
        Image->RepaintPictureRect(Band);
    }
    // The surface is all white now, so its new size shows nothing yet.
    Image->ResizePicture(Bitmap.size(), TKLOImage::SurfaceFormat(Bitmap));
    // One conversion up front keeps every band a plain row copy.
    const QImage Source = Bitmap.convertToFormat(TKLOImage::SurfaceFormat(Bitmap));
    for (const QRect& Band : BandSequence(Sweeps.Reveal, Bitmap.width(), Bitmap.height())) {
        Image->CopyPictureRect(Source, Band);
        Image->RepaintPictureRect(Band);
    }
}

} // namespace

// For H = 25 with TopToBottom, Last is 25 / 10 + 1 = 3, giving four bands at y = 0, 10, 20, 30;
// BottomToTop gives y = 20, 10, 0, -10, so the reverse directions start at the far edge.
QList<QRect> BandSequence(TBandDirection Direction, int W, int H)
{
    const int S = kEffectStripSize;
    const bool Horizontal = Direction == TBandDirection::TopToBottom || Direction == TBandDirection::BottomToTop;
    const int Last = (Horizontal ? H : W) / S + 1;
    QList<QRect> Bands;
    Bands.reserve(Last + 1);
    for (int Step = 0; Step <= Last; ++Step) {
        switch (Direction) {
        case TBandDirection::TopToBottom:
            Bands.append(QRect(0, S * Step, W, S));
            break;
        case TBandDirection::BottomToTop:
            Bands.append(QRect(0, S * (Last - Step) - S, W, S));
            break;
        case TBandDirection::LeftToRight:
            Bands.append(QRect(S * Step, 0, S, H));
            break;
        case TBandDirection::RightToLeft:
            Bands.append(QRect(S * (Last - Step) - S, 0, S, H));
            break;
        }
    }
    return Bands;
}

TEffectSweeps EffectSweeps(int Effect)
{
    // Index 3 and every other value fall to the default, so RunEffect accepts any int.
    switch (Effect) {
    case 0: return {TBandDirection::BottomToTop, TBandDirection::TopToBottom};
    case 1: return {TBandDirection::TopToBottom, TBandDirection::BottomToTop};
    case 2: return {TBandDirection::RightToLeft, TBandDirection::LeftToRight};
    default: return {TBandDirection::LeftToRight, TBandDirection::RightToLeft};
    }
}

void RunEffect(int Effect, TKLOImage* Image, const QImage& Bitmap)
{
    Sweep(Image, EffectSweeps(Effect), Bitmap);
}

void EffectWipeUpRevealDown(TKLOImage* Image, const QImage& Bitmap)
{
    RunEffect(0, Image, Bitmap);
}

void EffectWipeDownRevealUp(TKLOImage* Image, const QImage& Bitmap)
{
    RunEffect(1, Image, Bitmap);
}

void EffectWipeLeftRevealRight(TKLOImage* Image, const QImage& Bitmap)
{
    RunEffect(2, Image, Bitmap);
}

void EffectWipeRightRevealLeft(TKLOImage* Image, const QImage& Bitmap)
{
    RunEffect(3, Image, Bitmap);
}

int RandomEffectIndex()
{
    // A fine-grained clock, so that calls close together still differ.
    const auto Ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // A new generator is built on every call, and the tick count is cut down to the generator's
    // seed type.
    std::mt19937 Generator(static_cast<std::mt19937::result_type>(Ticks));
    return std::uniform_int_distribution<int>(0, kEffectCount - 1)(Generator);
}

void ShowImageWithEffect(TKLOImage* Image, const QImage& Bitmap)
{
    RunEffect(RandomEffectIndex(), Image, Bitmap);
}
