/*
 * Writes small JPEG files with libjpeg for the tests: plain RGB, Adobe CMYK with inverted inks, or
 * progressive with a very long scan script, optionally with an Exif orientation. WriteTestJpeg
 * turns the QImage into packed rows, chooses the scan script and opens the file; Encode drives the
 * compressor through defaults, optional script, start, marker, rows and finish. Errors inside
 * libjpeg jump back through OnError to the setjmp in Encode, which then returns false, and the
 * caller destroys the compressor and closes the file on either path.
 */
#include "TestJpegWriter.h"

#include <QFile>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

// The encoder's limit for successive approximation of 8-bit samples.
constexpr int kTopBit = 10;

// Each component gets a DC scan down to bit 10, then ten refinements from bit 10 to bit 1, which
// is 11 scans; each of the 63 AC coefficients then gets the same 11 alone, so one component needs
// 11 + 63 × 11 = 704 scans and three need 2112.
std::vector<jpeg_scan_info> ManyScans(int Components)
{
    std::vector<jpeg_scan_info> Scans;
    const auto Add = [&](int Component, int Ss, int Se, int Ah, int Al) {
        jpeg_scan_info S{};
        S.comps_in_scan = 1;
        S.component_index[0] = Component;
        S.Ss = Ss;
        S.Se = Se;
        S.Ah = Ah;
        S.Al = Al;
        Scans.push_back(S);
    };
    for (int C = 0; C < Components; ++C) {
        Add(C, 0, 0, 0, kTopBit);
        for (int Bit = kTopBit; Bit > 0; --Bit)
            Add(C, 0, 0, Bit, Bit - 1);
    }
    for (int C = 0; C < Components; ++C)
        for (int K = 1; K < DCTSIZE2; ++K) {
            Add(C, K, K, 0, kTopBit);
            for (int Bit = kTopBit; Bit > 0; --Bit)
                Add(C, K, K, Bit, Bit - 1);
        }
    return Scans;
}

// Holds the compressor, its error manager and the jump buffer together so OnError can reach the
// buffer through client_data.
struct TWriter
{
    jpeg_compress_struct Info;
    jpeg_error_mgr Errors;
    jmp_buf Jump;
};

// Replaces libjpeg's default error_exit, which ends the process, with a jump back to Encode.
void OnError(j_common_ptr Info)
{
    std::longjmp(static_cast<TWriter*>(Info->client_data)->Jump, 1);
}

// Rows are handed over ready: RGB or inverted CMYK, three or four bytes a pixel.
bool Encode(TWriter& W, FILE* Stream, int Width, int Height, const unsigned char* Rows, int Stride,
            TTestJpegKind Kind, const jpeg_scan_info* Scans, int ScanCount, int Orientation)
{
    W.Info.err = jpeg_std_error(&W.Errors);
    W.Errors.error_exit = OnError;
    W.Info.client_data = &W;
    // The jump target is set before the first libjpeg call that can fail; an error returns here
    // with a non-zero value.
    if (setjmp(W.Jump) != 0)
        return false;
    jpeg_create_compress(&W.Info);
    jpeg_stdio_dest(&W.Info, Stream);
    W.Info.image_width = JDIMENSION(Width);
    W.Info.image_height = JDIMENSION(Height);
    const bool Cmyk = Kind == TTestJpegKind::AdobeCmyk;
    W.Info.input_components = Cmyk ? 4 : 3;
    W.Info.in_color_space = Cmyk ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so it must come after the colour space is set.
    jpeg_set_defaults(&W.Info);
    jpeg_set_quality(&W.Info, 90, TRUE);
    if (Cmyk)
        jpeg_set_colorspace(&W.Info, JCS_CMYK); // writes the Adobe marker
    // A custom script gets 1×1 sampling on every component before it is attached.
    if (ScanCount > 0) {
        for (int C = 0; C < W.Info.num_components; ++C)
            W.Info.comp_info[C].h_samp_factor = W.Info.comp_info[C].v_samp_factor = 1;
        // The script stays in the caller's vector, which must outlive jpeg_finish_compress.
        W.Info.scan_info = Scans;
        W.Info.num_scans = ScanCount;
    }
    jpeg_start_compress(&W.Info, TRUE);
    // Markers may only be written after jpeg_start_compress and before the first scanline; an
    // orientation outside 1 to 8 writes no Exif block.
    if (Orientation >= 1 && Orientation <= 8) {
        // "Exif", a little-endian TIFF header and one IFD entry: orientation, SHORT, 1.
        const unsigned char Exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2a, 0, 8, 0, 0, 0, 1, 0,
                                      0x12, 1, 3, 0, 1, 0, 0, 0, (unsigned char)Orientation, 0, 0, 0, 0, 0, 0, 0};
        jpeg_write_marker(&W.Info, JPEG_APP0 + 1, Exif, sizeof Exif);
    }
    while (W.Info.next_scanline < W.Info.image_height) {
        // ptrdiff_t keeps row × stride from overflowing int; the cast drops const because JSAMPROW
        // is not const, though libjpeg only reads the row.
        JSAMPROW Row = const_cast<unsigned char*>(Rows) + std::ptrdiff_t(W.Info.next_scanline) * Stride;
        jpeg_write_scanlines(&W.Info, &Row, 1);
    }
    jpeg_finish_compress(&W.Info);
    return true;
}

} // namespace

// Three components, as for the RGB input WriteTestJpeg encodes, which gives 2112.
int ManyScansCount()
{
    return int(ManyScans(3).size());
}

bool WriteTestJpeg(const QString& Path, const QImage& Picture, TTestJpegKind Kind, int Orientation)
{
    const bool Cmyk = Kind == TTestJpegKind::AdobeCmyk;
    // RGB888 gives every pixel exactly three bytes; scanlines may carry padding, so each row is
    // read from its own start.
    const QImage Rgb = Picture.convertToFormat(QImage::Format_RGB888);
    std::vector<unsigned char> Rows;
    const int Stride = Rgb.width() * (Cmyk ? 4 : 3);
    Rows.reserve(std::size_t(Stride) * Rgb.height());
    for (int Y = 0; Y < Rgb.height(); ++Y) {
        const unsigned char* P = Rgb.constScanLine(Y);
        for (int X = 0; X < Rgb.width(); ++X, P += 3) {
            if (!Cmyk) {
                Rows.insert(Rows.end(), P, P + 3);
                continue;
            }
            // Inverted inks: 255 is none. K takes the common darkness.
            const int K = std::max({P[0], P[1], P[2]});
            const auto Ink = [K](int V) { return K == 0 ? 255 : 255 * V / K; };
            Rows.push_back((unsigned char)Ink(P[0]));
            Rows.push_back((unsigned char)Ink(P[1]));
            Rows.push_back((unsigned char)Ink(P[2]));
            Rows.push_back((unsigned char)K);
        }
    }
    // An empty vector gives a ScanCount of 0, so Encode keeps libjpeg's default scans.
    const std::vector<jpeg_scan_info> Scans =
        Kind == TTestJpegKind::ManyScans ? ManyScans(3) : std::vector<jpeg_scan_info>();

    FILE* Stream = std::fopen(QFile::encodeName(Path).constData(), "wb");
    if (Stream == nullptr)
        return false;
    // Zero-initialised, since Encode may jump out at any point before the compressor is fully set
    // up.
    TWriter W{};
    const bool Done = Encode(W, Stream, Rgb.width(), Rgb.height(), Rows.data(), Stride, Kind, Scans.data(),
                             int(Scans.size()), Orientation);
    jpeg_destroy_compress(&W.Info);
    // fclose runs before the && so the stream is closed even when encoding failed, and a failed
    // close also reports failure.
    return std::fclose(Stream) == 0 && Done;
}
