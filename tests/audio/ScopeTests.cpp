// The arithmetic of the scope and its converter.
#include "audio/AudioToReal.h"
#include "audio/SampleFormat.h"
#include "audio/Scope.h"

#include <gtest/gtest.h>

#include <cstdint>

// Multi-byte samples are little-endian signed values divided by 2 to the power of their bit count
// less one: 0x00 0x20 reads as 8192, a quarter of 32768. One-byte samples are unsigned with 0x80
// as zero, so 0x00 gives -1 and 0xFF gives 127/128.
TEST(ScopeArithmetic, SamplesReadAsSignedValuesFromMinusOne)
{
    const struct {
        std::uint8_t Bytes[4];
        int Size;
        double Expected;
    } Cases[] = {
        {{0x00}, 1, -1.0},
        {{0x80}, 1, 0.0},
        {{0xFF}, 1, 127.0 / 128},
        {{0x00, 0x80}, 2, -1.0},
        {{0xFF, 0x7F}, 2, 32767.0 / 32768},
        {{0x00, 0x20}, 2, 0.25},
        {{0xFF, 0xFF}, 2, -1.0 / 32768},
        {{0x00, 0x00, 0x00, 0x80}, 4, -1.0},
        {{0x00, 0x00, 0x00, 0x40}, 4, 0.5},
        {{0x00, 0x01, 0x00, 0x00}, 4, 256.0 / 2147483648.0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Expected);
        EXPECT_DOUBLE_EQ(NormalizedSample(reinterpret_cast<const std::byte*>(C.Bytes), C.Size),
                         C.Expected);
    }
}

// The display value clamps at ±1000 (-1.5 gives -1000), is odd and never decreases.
TEST(ScopeArithmetic, SpeechFillsMuchOfTheRangeKeepingItsShape)
{
    EXPECT_DOUBLE_EQ(ScopeDisplayValue(0.0), 0.0);
    EXPECT_DOUBLE_EQ(ScopeDisplayValue(1.0), 1000.0);
    EXPECT_DOUBLE_EQ(ScopeDisplayValue(-1.0), -1000.0);
    EXPECT_DOUBLE_EQ(ScopeDisplayValue(-1.5), -1000.0);
    EXPECT_DOUBLE_EQ(ScopeDisplayValue(-0.1), -ScopeDisplayValue(0.1));
    // Speech peaking at -20 dBFS reaches more than a quarter of the range, at
    // -10 dBFS more than two thirds.
    EXPECT_GT(ScopeDisplayValue(0.1), 250.0);
    EXPECT_GT(ScopeDisplayValue(0.316), 667.0);
    // Quiet sound is scaled evenly, and a wave at speech level keeps its shape:
    // its half-way point shows within 15 % of half its peak.
    EXPECT_NEAR(ScopeDisplayValue(0.02) / ScopeDisplayValue(0.01), 2.0, 0.01);
    for (double Peak : {0.1, 0.25}) {
        SCOPED_TRACE(Peak);
        EXPECT_NEAR(ScopeDisplayValue(Peak / 2) / (ScopeDisplayValue(Peak) / 2), 1.0, 0.15);
    }
    // Starting at -1000, the lowest value, lets the first comparison pass. Steps of 1/64 are exact
    // in binary, so X reaches 1.0 itself.
    double Previous = -1000.0;
    for (double X = -1.0; X <= 1.0; X += 1.0 / 64) {
        EXPECT_GE(ScopeDisplayValue(X), Previous);
        Previous = ScopeDisplayValue(X);
    }
}

// x = 40 + Index/1024·512 and y = 30 + (1000 − Value)/2000·200, clamped to the plot: index 256
// with value 500 gives (168, 80), and index 2000 or value 3000 stop at 552 or 30.
TEST(ScopeArithmetic, PointsSpanThePlotFromZeroTo1024AndFromPlusToMinus1000)
{
    const QRectF Plot(40, 30, 512, 200);
    const struct {
        double Index, Value;
        QPointF Expected;
    } Cases[] = {
        {0, 1000, {40, 30}},        {1024, -1000, {552, 230}}, {512, 0, {296, 130}},
        {256, 500, {168, 80}},      {2000, 3000, {552, 30}},   {-5, -3000, {40, 230}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Index);
        EXPECT_EQ(ScopePoint(Plot, C.Index, C.Value), C.Expected);
    }
}

// Both a wide and a narrow widget must give the plot more than half the height.
TEST(ScopeArithmetic, LayoutKeepsTitleLegendAndPlotApartInsideTheWidget)
{
    for (QSize Size : {QSize(575, 216), QSize(400, 160)}) {
        const TKLOScopeLayout L = ScopeLayout(Size);
        EXPECT_EQ(L.Title.height(), 21);
        EXPECT_LE(L.Title.bottom(), L.Plot.top());
        EXPECT_FALSE(L.Legend.intersects(L.Plot));
        EXPECT_TRUE(QRect(QPoint(0, 0), Size).contains(L.Plot));
        EXPECT_GE(L.Plot.left(), 30); // room for "-1000"
        EXPECT_GT(L.Plot.height(), Size.height() / 2);
    }
}
