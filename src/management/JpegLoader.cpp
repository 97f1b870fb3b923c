#include "JpegLoader.h"

#include "platform/core/RegularFile.h"

#include <QFileInfo>
#include <QTransform>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>

#include <sys/mman.h>

#include <jerror.h>
#include <jpeglib.h>
#include <libexif/exif-data.h>

namespace {

// Everything libjpeg's callbacks touch, as plain C data: a longjmp out of
// libjpeg may only pass frames that own nothing.
enum class TStop { None, Failure, Warning, TooManyScans };

struct TJpegDecoder
{
    jpeg_decompress_struct Info;
    jpeg_error_mgr Errors;
    jpeg_progress_mgr Progress;
    jmp_buf Jump;
    TStop Stop;
    int Code; // libjpeg's message code of the failure
    char Message[JMSG_LENGTH_MAX];
};

TJpegDecoder* DecoderOf(j_common_ptr Info)
{
    return static_cast<TJpegDecoder*>(Info->client_data);
}

[[noreturn]] void StopDecoding(j_common_ptr Info, TStop Why)
{
    TJpegDecoder* D = DecoderOf(Info);
    D->Stop = Why;
    D->Code = Info->err->msg_code;
    (*Info->err->format_message)(Info, D->Message);
    std::longjmp(D->Jump, 1);
}

void OnError(j_common_ptr Info)
{
    StopDecoding(Info, TStop::Failure);
}

void OnMessage(j_common_ptr Info, int Level)
{
    // Level 0 and up are traces. A warning means the decoder had to make up
    // part of the picture; an unknown JFIF version number changes nothing.
    if (Level < 0 && Info->err->msg_code != JWRN_JFIF_MAJOR)
        StopDecoding(Info, TStop::Warning);
}

void OnProgress(j_common_ptr Info)
{
    if (Info->is_decompressor && reinterpret_cast<j_decompress_ptr>(Info)->input_scan_number > kMaxJpegScans) {
        TJpegDecoder* D = DecoderOf(Info);
        D->Stop = TStop::TooManyScans;
        std::longjmp(D->Jump, 1);
    }
}

// Creates the decompressor on Stream and reads the header, keeping the APP1
// segments (EXIF). False when libjpeg gave up; D says why.
bool ReadHeader(TJpegDecoder& D, FILE* Stream)
{
    D.Info.err = jpeg_std_error(&D.Errors);
    D.Errors.error_exit = OnError;
    D.Errors.emit_message = OnMessage;
    D.Info.client_data = &D;
    if (setjmp(D.Jump) != 0)
        return false;
    jpeg_create_decompress(&D.Info);
    D.Progress.progress_monitor = OnProgress;
    D.Info.progress = &D.Progress;
    jpeg_stdio_src(&D.Info, Stream);
    jpeg_save_markers(&D.Info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&D.Info, TRUE);
    return true;
}

// Decodes into rows of four bytes per pixel at Bits (the caller's picture of
// the header's size): blue, green, red, 0xFF, or the raw CMYK values.
bool DecodeRows(TJpegDecoder& D, unsigned char* Bits, std::ptrdiff_t Stride, bool Cmyk)
{
    if (setjmp(D.Jump) != 0)
        return false;
    D.Info.out_color_space = Cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_start_decompress(&D.Info);
    if (D.Info.output_components != 4) {
        D.Stop = TStop::Failure;
        std::snprintf(D.Message, sizeof D.Message, "unexpected output of %d components", D.Info.output_components);
        return false;
    }
    JSAMPROW Rows[16];
    while (D.Info.output_scanline < D.Info.output_height) {
        const JDIMENSION First = D.Info.output_scanline;
        const JDIMENSION Count = std::min<JDIMENSION>(16, D.Info.output_height - First);
        for (JDIMENSION I = 0; I < Count; ++I)
            Rows[I] = Bits + std::ptrdiff_t(First + I) * Stride;
        jpeg_read_scanlines(&D.Info, Rows, Count);
    }
    jpeg_finish_decompress(&D.Info);
    return true;
}

// CMYK rows to blue, green, red, 0xFF in place. Adobe's files store the inks
// inverted (255 is no ink).
void CmykToRgb(QImage& Picture, bool Inverted)
{
    for (int Y = 0; Y < Picture.height(); ++Y) {
        unsigned char* P = Picture.scanLine(Y);
        for (int X = 0; X < Picture.width(); ++X, P += 4) {
            int C = P[0], M = P[1], Ye = P[2], K = P[3];
            if (!Inverted) {
                C = 255 - C;
                M = 255 - M;
                Ye = 255 - Ye;
                K = 255 - K;
            }
            P[0] = (unsigned char)((Ye * K + 127) / 255);
            P[1] = (unsigned char)((M * K + 127) / 255);
            P[2] = (unsigned char)((C * K + 127) / 255);
            P[3] = 0xFF;
        }
    }
}

int OrientationOf(const jpeg_decompress_struct& Info)
{
    for (jpeg_saved_marker_ptr M = Info.marker_list; M; M = M->next)
        if (M->marker == JPEG_APP0 + 1 && M->data_length >= 6 && std::memcmp(M->data, "Exif\0\0", 6) == 0)
            return ExifOrientation(M->data, M->data_length);
    return 1;
}

QString FailureText(const TJpegDecoder& D, const QString& Shown)
{
    const QString Detail = QString::fromLocal8Bit(D.Message);
    switch (D.Stop) {
    case TStop::TooManyScans:
        return QStringLiteral("图片“%1”的扫描次数太多（超过 %2 次），不能打开。").arg(Shown).arg(kMaxJpegScans);
    case TStop::Warning:
        return QStringLiteral("图片“%1”已经损坏，只能读出一部分，不能使用（%2）。").arg(Shown, Detail);
    case TStop::Failure:
    case TStop::None:
        break;
    }
    if (D.Code == JERR_NO_SOI || D.Code == JERR_INPUT_EMPTY)
        return QStringLiteral("文件“%1”不是 JPEG 图片，不能打开。").arg(Shown);
    return QStringLiteral("无法读取图片“%1”：%2").arg(Shown, Detail);
}

// A picture buffer the kernel may back with huge pages: a 12-megapixel photo
// otherwise costs some twelve thousand page faults, a sixth of its decode.
QImage NewPicture(int Width, int Height)
{
    constexpr std::size_t kHugePage = 2 * 1024 * 1024;
    const std::size_t Stride = std::size_t(Width) * 4;
    const std::size_t Bytes = Stride * std::size_t(Height);
    if (Bytes < 4 * kHugePage)
        return QImage(Width, Height, QImage::Format_RGB32);
    void* Data = nullptr;
    if (::posix_memalign(&Data, kHugePage, Bytes) != 0)
        return QImage();
    ::madvise(Data, Bytes, MADV_HUGEPAGE); // only advice: without it, small pages
    QImage Picture(static_cast<uchar*>(Data), Width, Height, qsizetype(Stride), QImage::Format_RGB32,
                   [](void* Info) { std::free(Info); }, Data);
    if (Picture.isNull())
        std::free(Data);
    return Picture;
}

struct TCloseStream
{
    void operator()(FILE* Stream) const { std::fclose(Stream); }
};

} // namespace

int ExifOrientation(const unsigned char* Data, unsigned Length)
{
    if (Data == nullptr || Length < 6)
        return 1;
    const std::unique_ptr<ExifData, decltype(&exif_data_unref)> Exif(exif_data_new(), &exif_data_unref);
    if (!Exif)
        return 1;
    // Read as it is: nothing is to be added or repaired.
    exif_data_unset_option(Exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(Exif.get(), Data, Length);
    const ExifEntry* Entry = exif_content_get_entry(Exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (Entry == nullptr || Entry->format != EXIF_FORMAT_SHORT || Entry->components < 1 || Entry->data == nullptr ||
        Entry->size < 2)
        return 1;
    const int Value = exif_get_short(Entry->data, exif_data_get_byte_order(Exif.get()));
    return Value >= 1 && Value <= 8 ? Value : 1;
}

QImage ApplyExifOrientation(QImage Picture, int Orientation)
{
    // Quarter turns are exact in Qt; the mirrored kinds are a turn and a mirror.
    const auto Turned = [](const QImage& P, int Degrees) { return P.transformed(QTransform().rotate(Degrees)); };
    switch (Orientation) {
    case 2: return std::move(Picture).mirrored(true, false);
    case 3: return std::move(Picture).mirrored(true, true);
    case 4: return std::move(Picture).mirrored(false, true);
    case 5: return Turned(Picture, 90).mirrored(true, false);
    case 6: return Turned(Picture, 90);
    case 7: return Turned(Picture, 90).mirrored(false, true);
    case 8: return Turned(Picture, 270);
    default: return Picture;
    }
}

bool LoadJpegToBitmap(const QString& FileName, QImage& Bitmap, QString& Why)
{
    const QString Shown = QFileInfo(FileName).fileName();
    TRegularFile File = OpenRegularFile(FileName, TLinkPolicy::AnyLink, Why);
    if (!File.IsOpen())
        return false;
    const std::unique_ptr<FILE, TCloseStream> Stream(File.ReleaseToStream());
    if (!Stream) {
        Why = QStringLiteral("无法读取图片“%1”。").arg(Shown);
        return false;
    }

    const auto D = std::make_unique<TJpegDecoder>();
    const auto Destroy = [](TJpegDecoder* P) { jpeg_destroy_decompress(&P->Info); };
    const std::unique_ptr<TJpegDecoder, decltype(Destroy)> Guard(D.get(), Destroy);
    if (!ReadHeader(*D, Stream.get())) {
        Why = FailureText(*D, Shown);
        return false;
    }

    const int Width = int(D->Info.image_width), Height = int(D->Info.image_height);
    if (!CheckPictureSize(QSize(Width, Height), Shown, Why))
        return false;
    bool Cmyk = false;
    switch (D->Info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB: break;
    case JCS_CMYK:
    case JCS_YCCK: Cmyk = true; break;
    default:
        Why = QStringLiteral("图片“%1”的颜色格式不受支持，不能打开。").arg(Shown);
        return false;
    }
    const int Orientation = OrientationOf(D->Info);

    QImage Picture = NewPicture(Width, Height);
    if (Picture.isNull()) {
        Why = QStringLiteral("内存不足，无法打开图片“%1”（%2 × %3 像素）。").arg(Shown).arg(Width).arg(Height);
        return false;
    }
    if (!DecodeRows(*D, Picture.bits(), Picture.bytesPerLine(), Cmyk)) {
        Why = FailureText(*D, Shown);
        return false;
    }
    if (Cmyk)
        CmykToRgb(Picture, D->Info.saw_Adobe_marker);
    Bitmap = ApplyExifOrientation(std::move(Picture), Orientation);
    return true;
}

bool CheckPictureSize(QSize Size, const QString& Name, QString& Why)
{
    const qint64 Width = Size.width(), Height = Size.height();
    if (Width > kMaxPictureSide || Height > kMaxPictureSide || Width * Height > kMaxPicturePixels) {
        Why = QStringLiteral("图片“%1”太大（%2 × %3 像素），不能打开：每边最多 %4 像素，总共最多 1 亿像素。")
                  .arg(Name).arg(Width).arg(Height).arg(kMaxPictureSide);
        return false;
    }
    return true;
}
