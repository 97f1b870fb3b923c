#pragma once
// BMP files built field by field, so that a test says exactly which part of a
// file is wrong. Defaults make a valid 1 x 1, 24-bit BITMAPINFOHEADER file
// once Pixels is filled.

#include <QByteArray>
#include <QList>
#include <QRgb>

#include <initializer_list>

struct TBmp
{
    quint32 InfoSize = 40; // 12 core, 40 info, 52/56 V2/V3, 108 V4, 124 V5
    qint32 Width = 1;
    qint32 Height = 1; // negative: top-down
    quint16 Planes = 1;
    quint16 BitCount = 24;
    quint32 Compression = 0; // 0 RGB, 1 RLE8, 2 RLE4, 3 bit fields, 4 JPEG, 5 PNG, 6 alpha bit fields
    quint32 ClrUsed = 0;
    QList<quint32> Masks;  // red, green, blue[, alpha]: in a V2+ header, after a plain one
    QList<QRgb> Palette;   // written as stored, however many entries the header declares
    QByteArray Pixels;     // exactly as stored
    qint64 PixelOffset = -1; // -1: right after the palette
    qint64 CutAt = -1;       // cut the file to this many bytes

    // An uncompressed picture; a palette is declared with as many entries as given.
    static TBmp Of(int Width, int Height, int BitCount, const QByteArray& Pixels, const QList<QRgb>& Palette = {})
    {
        TBmp Bmp;
        Bmp.Width = Width;
        Bmp.Height = Height;
        Bmp.BitCount = quint16(BitCount);
        Bmp.Palette = Palette;
        Bmp.ClrUsed = quint32(Palette.size());
        Bmp.Pixels = Pixels;
        return Bmp;
    }

    // A bottom-up RLE8 (BitCount 8) or RLE4 (BitCount 4) picture.
    static TBmp Rle(int Width, int Height, int BitCount, const QList<QRgb>& Palette, const QByteArray& Stream)
    {
        TBmp Bmp = Of(Width, Height, BitCount, Stream, Palette);
        Bmp.Compression = BitCount == 8 ? 1 : 2;
        return Bmp;
    }

    QByteArray Bytes() const
    {
        QByteArray Info(int(InfoSize), '\0');
        if (InfoSize == 12) {
            Put16(Info, 4, quint16(Width));
            Put16(Info, 6, quint16(Height));
            Put16(Info, 8, Planes);
            Put16(Info, 10, BitCount);
        } else {
            Put32(Info, 4, quint32(Width));
            Put32(Info, 8, quint32(Height));
            Put16(Info, 12, Planes);
            Put16(Info, 14, BitCount);
            Put32(Info, 16, Compression);
            Put32(Info, 20, quint32(Pixels.size()));
            Put32(Info, 24, 2835);
            Put32(Info, 28, 2835);
            Put32(Info, 32, ClrUsed);
            for (int I = 0; I < Masks.size() && 40 + 4 * (I + 1) <= int(InfoSize); ++I)
                Put32(Info, 40 + 4 * I, Masks[I]);
        }
        Put32(Info, 0, InfoSize);

        QByteArray Body = Info;
        if (InfoSize == 40)
            for (quint32 Mask : Masks) {
                QByteArray M(4, '\0');
                Put32(M, 0, Mask);
                Body += M;
            }
        for (QRgb C : Palette) {
            Body += char(qBlue(C));
            Body += char(qGreen(C));
            Body += char(qRed(C));
            if (InfoSize != 12)
                Body += '\0';
        }
        const qint64 Offset = PixelOffset >= 0 ? PixelOffset : 14 + Body.size();
        QByteArray File("BM");
        File += QByteArray(12, '\0');
        File += Body;
        if (File.size() < Offset)
            File += QByteArray(int(Offset - File.size()), '\0');
        File += Pixels;
        Put32(File, 2, quint32(File.size()));
        Put32(File, 10, quint32(Offset));
        if (CutAt >= 0)
            File.truncate(int(CutAt));
        return File;
    }

    // One stored row: the bytes given, padded to a multiple of four.
    static QByteArray Row(std::initializer_list<int> Bytes)
    {
        QByteArray R;
        for (int B : Bytes)
            R += char(B);
        while (R.size() % 4)
            R += '\0';
        return R;
    }

    // Bytes as given, without padding (RLE streams).
    static QByteArray Raw(std::initializer_list<int> Bytes)
    {
        QByteArray R;
        for (int B : Bytes)
            R += char(B);
        return R;
    }

private:
    static void Put16(QByteArray& B, int At, quint16 V)
    {
        B[At] = char(V & 0xFF);
        B[At + 1] = char(V >> 8);
    }
    static void Put32(QByteArray& B, int At, quint32 V)
    {
        for (int I = 0; I < 4; ++I)
            B[At + I] = char((V >> (8 * I)) & 0xFF);
    }
};
