#include "KLOPictureFile.h"

#include "data/KLODirs.h"

#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr qint64 kFileHeaderSize = 14;
// File header, the largest information header and four masks after it.
constexpr qint64 kLargestHeaderBytes = kFileHeaderSize + 124 + 16;
// Pixel data further into the file than this belongs to no sane BMP.
constexpr qint64 kMaxPixelOffset = 16 * 1024 * 1024;

constexpr QRgb kMissing = 0xFFFFFFFF;      // parts a damaged file does not describe
constexpr QRgb kOutOfPalette = 0xFF000000; // indexes past the palette

enum TCompression : quint32 {
    BiRgb = 0,
    BiRle8 = 1,
    BiRle4 = 2,
    BiBitfields = 3,
    BiJpeg = 4,
    BiPng = 5,
    BiAlphaBitfields = 6
};

quint16 U16(const uchar* P)
{
    return quint16(P[0] | (P[1] << 8));
}

quint32 U32(const uchar* P)
{
    return quint32(P[0]) | (quint32(P[1]) << 8) | (quint32(P[2]) << 16) | (quint32(P[3]) << 24);
}

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct TChannel
{
    quint32 Mask = 0;
    int Shift = 0;
    int Bits = 0;

    int Value(quint32 Pixel) const
    {
        if (Bits == 0)
            return 0;
        const quint32 V = (Pixel & Mask) >> Shift;
        if (Bits >= 8)
            return int(V >> (Bits - 8));
        const quint32 Max = (1u << Bits) - 1;
        return int((V * 255 + Max / 2) / Max);
    }
};

// A mask must be one run of bits inside the pixel.
bool MakeChannel(quint32 Mask, int BitCount, TChannel& Channel)
{
    Channel = TChannel{};
    if (Mask == 0)
        return true;
    if (BitCount < 32 && (Mask >> BitCount) != 0)
        return false;
    const int Shift = std::countr_zero(Mask);
    const quint32 Run = Mask >> Shift;
    if ((Run & (Run + 1)) != 0)
        return false;
    Channel = TChannel{Mask, Shift, std::popcount(Run)};
    return true;
}

// What the headers say, checked against the file's size.
struct TLayout
{
    int Width = 0;
    int Height = 0;
    bool TopDown = false;
    int BitCount = 0;
    quint32 Compression = BiRgb;
    qint64 PaletteOffset = 0;
    int PaletteEntries = 0; // present in the file, at most 2^BitCount
    int PaletteEntrySize = 4;
    qint64 PixelOffset = 0;
    qint64 Stride = 0;
    bool BitFields = false;
    TChannel Red, Green, Blue, Alpha;
    // How much of the file the picture can use; bytes after it are never read.
    qint64 BytesUsed = 0;
};

// Head holds at least the first kLargestHeaderBytes of the file, or all of a
// shorter one; FileSize is the whole file's size.
bool ParseLayout(const uchar* Head, qint64 HeadSize, qint64 FileSize, TLayout& L, QString& Why)
{
    // The magic first: a JPEG, PNG or GIF goes no further.
    if (HeadSize < 2 || Head[0] != 'B' || Head[1] != 'M') {
        Why = QStringLiteral("它不是BMP格式的图片");
        return false;
    }
    if (HeadSize < kFileHeaderSize + 4) {
        Why = QStringLiteral("BMP文件头不完整");
        return false;
    }
    const qint64 PixelOffset = U32(Head + 10);
    const quint32 InfoSize = U32(Head + 14);
    if (InfoSize != 12 && InfoSize != 40 && InfoSize != 52 && InfoSize != 56 && InfoSize != 108
        && InfoSize != 124) {
        Why = QStringLiteral("不支持这种BMP文件头（%1字节）").arg(InfoSize);
        return false;
    }
    const qint64 InfoEnd = kFileHeaderSize + InfoSize;
    if (FileSize < InfoEnd || HeadSize < InfoEnd) {
        Why = QStringLiteral("BMP文件头不完整");
        return false;
    }
    const uchar* Info = Head + kFileHeaderSize;

    qint64 Width, Height;
    int Planes;
    quint32 ClrUsed = 0;
    if (InfoSize == 12) {
        Width = U16(Info + 4);
        Height = U16(Info + 6);
        Planes = U16(Info + 8);
        L.BitCount = U16(Info + 10);
        L.Compression = BiRgb;
        L.PaletteEntrySize = 3;
    } else {
        Width = qint32(U32(Info + 4));
        Height = qint32(U32(Info + 8));
        Planes = U16(Info + 12);
        L.BitCount = U16(Info + 14);
        L.Compression = U32(Info + 16);
        ClrUsed = U32(Info + 32);
        L.PaletteEntrySize = 4;
    }
    if (Planes != 1 || Width <= 0 || Height == 0) {
        Why = QStringLiteral("BMP文件头已损坏");
        return false;
    }
    L.TopDown = Height < 0;
    Height = Height < 0 ? -Height : Height;
    if (Width > kMaxPictureSide || Height > kMaxPictureSide || Width * Height > kMaxPicturePixels) {
        Why = QStringLiteral("图片太大（%1×%2像素），最大只能是%3×%3像素、一亿像素")
                  .arg(Width)
                  .arg(Height)
                  .arg(kMaxPictureSide);
        return false;
    }
    L.Width = int(Width);
    L.Height = int(Height);

    if (L.Compression == BiJpeg || L.Compression == BiPng) {
        Why = QStringLiteral("不支持BMP中的JPEG或PNG压缩");
        return false;
    }
    bool BitCountFits;
    switch (L.Compression) {
    case BiRgb:
        BitCountFits = InfoSize == 12 ? (L.BitCount == 1 || L.BitCount == 4 || L.BitCount == 8 || L.BitCount == 24)
                                      : (L.BitCount == 1 || L.BitCount == 4 || L.BitCount == 8 || L.BitCount == 16
                                         || L.BitCount == 24 || L.BitCount == 32);
        break;
    case BiRle8: BitCountFits = L.BitCount == 8; break;
    case BiRle4: BitCountFits = L.BitCount == 4; break;
    case BiBitfields:
    case BiAlphaBitfields: BitCountFits = L.BitCount == 16 || L.BitCount == 32; break;
    default:
        Why = QStringLiteral("不支持这种BMP压缩方式（%1）").arg(L.Compression);
        return false;
    }
    if (!BitCountFits) {
        Why = QStringLiteral("不支持这种BMP颜色格式（%1位）").arg(L.BitCount);
        return false;
    }
    const bool Rle = L.Compression == BiRle8 || L.Compression == BiRle4;
    if (Rle && L.TopDown) {
        Why = QStringLiteral("BMP文件头已损坏");
        return false;
    }

    // Bit fields: inside the V2 to V5 headers, or right after a plain one.
    L.PaletteOffset = InfoEnd;
    L.BitFields = L.Compression == BiBitfields || L.Compression == BiAlphaBitfields;
    if (L.BitFields) {
        const uchar* Masks = Info + 40;
        // A plain header is followed by three masks (four with alpha); V2
        // holds three and V3 and later four.
        const int MaskCount = InfoSize == 40 ? (L.Compression == BiAlphaBitfields ? 4 : 3)
                                             : (InfoSize == 52 ? 3 : 4);
        if (InfoSize == 40) {
            L.PaletteOffset += 4 * MaskCount;
            if (FileSize < L.PaletteOffset || HeadSize < L.PaletteOffset) {
                Why = QStringLiteral("BMP文件头不完整");
                return false;
            }
        }
        const bool Ok = MakeChannel(U32(Masks), L.BitCount, L.Red) && MakeChannel(U32(Masks + 4), L.BitCount, L.Green)
            && MakeChannel(U32(Masks + 8), L.BitCount, L.Blue)
            && MakeChannel(MaskCount == 4 ? U32(Masks + 12) : 0, L.BitCount, L.Alpha);
        if (!Ok) {
            Why = QStringLiteral("BMP文件头已损坏");
            return false;
        }
    } else if (L.BitCount == 16) {
        MakeChannel(0x7C00, 16, L.Red);
        MakeChannel(0x03E0, 16, L.Green);
        MakeChannel(0x001F, 16, L.Blue);
    }

    if (PixelOffset < L.PaletteOffset || PixelOffset > kMaxPixelOffset) {
        Why = QStringLiteral("BMP文件头已损坏");
        return false;
    }
    L.PixelOffset = PixelOffset;

    // The palette ends where the pixels begin or the file ends, whatever it claims.
    if (L.BitCount <= 8) {
        const qint64 Full = qint64(1) << L.BitCount;
        const qint64 Declared = ClrUsed == 0 ? Full : std::min<qint64>(ClrUsed, Full);
        const qint64 Room = (std::min(PixelOffset, FileSize) - L.PaletteOffset) / L.PaletteEntrySize;
        L.PaletteEntries = int(std::clamp<qint64>(Room, 0, Declared));
    }

    L.Stride = ((qint64(L.Width) * L.BitCount + 31) / 32) * 4;
    if (Rle) {
        if (PixelOffset >= FileSize) {
            Why = QStringLiteral("图片数据不完整");
            return false;
        }
        // Even a stream of one-pixel runs needs no more than this.
        const qint64 Longest = 2 * qint64(L.Width) * L.Height + 2 * qint64(L.Height) + 2;
        L.BytesUsed = std::min(FileSize, PixelOffset + Longest);
    } else {
        // The last row may come without its padding.
        const qint64 LastRow = (qint64(L.Width) * L.BitCount + 7) / 8;
        if (PixelOffset + L.Stride * (L.Height - 1) + LastRow > FileSize) {
            Why = QStringLiteral("图片数据不完整");
            return false;
        }
        L.BytesUsed = std::min(FileSize, PixelOffset + L.Stride * L.Height);
    }
    return true;
}

void ReadPalette(const uchar* Data, const TLayout& L, QRgb (&Palette)[256])
{
    std::fill(std::begin(Palette), std::end(Palette), kOutOfPalette);
    for (int I = 0; I < L.PaletteEntries; ++I) {
        const uchar* E = Data + L.PaletteOffset + qint64(I) * L.PaletteEntrySize;
        Palette[I] = qRgb(E[2], E[1], E[0]);
    }
}

QRgb BitFieldPixel(const TLayout& L, quint32 Pixel)
{
    const int A = L.Alpha.Bits ? L.Alpha.Value(Pixel) : 255;
    return qRgba(L.Red.Value(Pixel), L.Green.Value(Pixel), L.Blue.Value(Pixel), A);
}

void DecodeRow(const uchar* Src, const TLayout& L, const QRgb (&Palette)[256], QRgb* Dst)
{
    const int W = L.Width;
    switch (L.BitCount) {
    case 1:
        for (int X = 0; X < W; ++X)
            Dst[X] = Palette[(Src[X >> 3] >> (7 - (X & 7))) & 1];
        break;
    case 4:
        for (int X = 0; X < W; ++X)
            Dst[X] = Palette[(X & 1) ? (Src[X >> 1] & 0x0F) : (Src[X >> 1] >> 4)];
        break;
    case 8:
        for (int X = 0; X < W; ++X)
            Dst[X] = Palette[Src[X]];
        break;
    case 16:
        for (int X = 0; X < W; ++X)
            Dst[X] = BitFieldPixel(L, U16(Src + 2 * X));
        break;
    case 24:
        for (int X = 0; X < W; ++X, Src += 3)
            Dst[X] = qRgb(Src[2], Src[1], Src[0]);
        break;
    case 32:
        if (L.BitFields) {
            for (int X = 0; X < W; ++X)
                Dst[X] = BitFieldPixel(L, U32(Src + 4 * X));
        } else {
            for (int X = 0; X < W; ++X, Src += 4)
                Dst[X] = qRgb(Src[2], Src[1], Src[0]);
        }
        break;
    }
}

// RLE4 and RLE8, bottom-up. Pixels the stream skips or never reaches stay
// white; runs past the end of a row are cut there, and the stream ends at
// the end of the picture or of the data, whichever comes first.
void DecodeRle(const uchar* S, qint64 N, const TLayout& L, const QRgb (&Palette)[256], QImage& Image)
{
    const bool Rle8 = L.Compression == BiRle8;
    const int W = L.Width;
    const int H = L.Height;
    int X = 0;
    int Row = 0; // from the bottom
    qint64 P = 0;
    while (P + 1 < N && Row < H) {
        const int First = S[P];
        const int Second = S[P + 1];
        P += 2;
        auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(H - 1 - Row));
        if (First > 0) {
            const int End = std::min(W, X + First);
            for (int I = 0; X < End; ++X, ++I)
                Line[X] = Palette[Rle8 ? Second : ((I & 1) ? (Second & 0x0F) : (Second >> 4))];
            X = End;
            continue;
        }
        switch (Second) {
        case 0: // end of row
            X = 0;
            ++Row;
            break;
        case 1: // end of picture
            return;
        case 2: // move right and up
            if (P + 1 >= N)
                return;
            X = std::min(W, X + S[P]);
            Row += S[P + 1];
            P += 2;
            break;
        default: { // a run of pixels given one by one, padded to a word
            const int Count = Second;
            const qint64 Bytes = Rle8 ? Count : (Count + 1) / 2;
            for (int I = 0; I < Count; ++I) {
                const qint64 At = P + (Rle8 ? I : I / 2);
                if (At >= N)
                    return;
                if (X < W)
                    Line[X++] = Palette[Rle8 ? S[At] : ((I & 1) ? (S[At] & 0x0F) : (S[At] >> 4))];
            }
            P += Bytes + (Bytes & 1);
            break;
        }
        }
    }
}

bool DecodeLayout(const uchar* Data, const TLayout& L, QImage& Picture, QString& Why)
{
    const bool WithAlpha = L.BitFields && L.Alpha.Bits > 0;
    QImage Image(L.Width, L.Height, WithAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (Image.isNull()) {
        Why = QStringLiteral("内存不足");
        return false;
    }
    QRgb Palette[256];
    ReadPalette(Data, L, Palette);

    if (L.Compression == BiRle8 || L.Compression == BiRle4) {
        Image.fill(kMissing);
        DecodeRle(Data + L.PixelOffset, L.BytesUsed - L.PixelOffset, L, Palette, Image);
    } else {
        for (int R = 0; R < L.Height; ++R) {
            const int Y = L.TopDown ? R : L.Height - 1 - R;
            DecodeRow(Data + L.PixelOffset + L.Stride * R, L, Palette, reinterpret_cast<QRgb*>(Image.scanLine(Y)));
        }
    }

    if (WithAlpha) {
        // Many writers leave the alpha channel empty: such a picture is opaque.
        bool AnyAlpha = false;
        for (int Y = 0; Y < L.Height && !AnyAlpha; ++Y) {
            const auto* Line = reinterpret_cast<const QRgb*>(Image.constScanLine(Y));
            AnyAlpha = std::any_of(Line, Line + L.Width, [](QRgb P) { return qAlpha(P) != 0; });
        }
        if (!AnyAlpha) {
            for (int Y = 0; Y < L.Height; ++Y) {
                auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
                for (int X = 0; X < L.Width; ++X)
                    Line[X] |= 0xFF000000;
            }
            Image.reinterpretAsFormat(QImage::Format_RGB32);
        }
    }
    Picture = std::move(Image);
    return true;
}

QString CannotShow(const QString& Path, const QString& Detail)
{
    return QStringLiteral("图片文件“%1”无法显示：%2。").arg(QFileInfo(Path).fileName(), Detail);
}

} // namespace

bool DecodeBmp(const QByteArray& Bytes, QImage& Picture, QString& Why)
{
    Picture = QImage();
    const auto* Data = reinterpret_cast<const uchar*>(Bytes.constData());
    TLayout L;
    if (!ParseLayout(Data, Bytes.size(), Bytes.size(), L, Why))
        return false;
    return DecodeLayout(Data, L, Picture, Why);
}

bool ReadBmpFile(const QString& Path, TLinkPolicy Links, QImage& Picture, QString& Why)
{
    Picture = QImage();
    TRegularFile File = OpenRegularFile(Path, Links, Why);
    if (!File.IsOpen())
        return false;
    // The headers first: what they say decides how much more is read.
    QByteArray Head;
    if (!File.ReadPrefix(kLargestHeaderBytes, Head, Why))
        return false;
    TLayout L;
    QString Detail;
    if (!ParseLayout(reinterpret_cast<const uchar*>(Head.constData()), Head.size(), File.Size(), L, Detail)) {
        Why = CannotShow(Path, Detail);
        return false;
    }
    QByteArray Bytes;
    if (!File.ReadPrefix(L.BytesUsed, Bytes, Why))
        return false;
    if (!DecodeBmp(Bytes, Picture, Detail)) {
        Why = CannotShow(Path, Detail);
        return false;
    }
    return true;
}

bool ReadLibraryPicture(const QString& Folder, const QString& Name, QImage& Picture, QString& Why)
{
    Picture = QImage();
    const QString Path = FileInFolder(Folder, Name);
    if (Path.isEmpty()) {
        Why = QStringLiteral("图片文件名“%1”无效。").arg(Name);
        return false;
    }
    return ReadBmpFile(Path, TLinkPolicy::LinksWithinFolder, Picture, Why);
}
