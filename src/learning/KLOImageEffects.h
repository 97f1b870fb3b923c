#pragma once
// Picture transitions: the old picture is wiped to white in bands of 10
// pixels, then the new one is revealed band by band in the opposite direction.
// Every band is followed by a repaint before the next one, so the effect runs
// at the speed the target can be drawn, and returns only when the new picture
// is complete.

#include <QImage>
#include <QList>
#include <QRect>

class TKLOImage;

enum class TBandDirection { TopToBottom, BottomToTop, LeftToRight, RightToLeft };

constexpr int kEffectStripSize = 10;
constexpr int kEffectCount = 4;

// The bands that sweep a W x H picture, in drawing order; (size / 10) + 2 of
// them, the last one or two partly or wholly beyond the picture.
QList<QRect> BandSequence(TBandDirection Direction, int W, int H);

// The two sweeps of effect 0..3, in the order ShowImageWithEffect numbers them.
struct TEffectSweeps
{
    TBandDirection Wipe;
    TBandDirection Reveal;
};
TEffectSweeps EffectSweeps(int Effect);

// Wipes Image's picture to white, then reveals Bitmap in its place; afterwards
// Image holds a copy of Bitmap. The caller keeps Bitmap.
void EffectWipeUpRevealDown(TKLOImage* Image, const QImage& Bitmap);
void EffectWipeDownRevealUp(TKLOImage* Image, const QImage& Bitmap);
void EffectWipeLeftRevealRight(TKLOImage* Image, const QImage& Bitmap);
void EffectWipeRightRevealLeft(TKLOImage* Image, const QImage& Bitmap);
void RunEffect(int Effect, TKLOImage* Image, const QImage& Bitmap);

// 0..3 with equal chance, from a generator seeded from the clock at each call.
int RandomEffectIndex();

// One of the four effects, chosen at random.
void ShowImageWithEffect(TKLOImage* Image, const QImage& Bitmap);
