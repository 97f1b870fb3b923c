/*
 * Checks bit depths and scales one little-endian captured sample to the range -1 to just below 1.
 */
#include "SampleFormat.h"

#include <cstdint>

bool IsSupportedBits(int Bits)
{
    return Bits == 8 || Bits == 16 || Bits == 24 || Bits == 32;
}

double NormalizedSample(const std::byte* Sample, int CapturedSampleBytes)
{
    // Bytes are widened to 32 bits before shifting, so Byte(3) << 24 fits.
    auto Byte = [Sample](int I) { return std::uint32_t(std::to_integer<std::uint8_t>(Sample[I])); };
    switch (CapturedSampleBytes) {
    case 1:
        // 8-bit: 0 gives -1, 128 gives 0, and 255 gives 127/128.
        return (int(Byte(0)) - 128) / 128.0;
    case 2:
        return std::int16_t(Byte(0) | Byte(1) << 8) / 32768.0;
    case 4:
        return std::int32_t(Byte(0) | Byte(1) << 8 | Byte(2) << 16 | Byte(3) << 24) / 2147483648.0;
    default:
        return 0.0;
    }
}
