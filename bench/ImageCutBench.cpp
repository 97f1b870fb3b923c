// JPEG import against djpeg and libjpeg-turbo's own decode loop on the same
// 4000 x 3000 photo-like file; the peak memory of one import; and what the
// cropping window does with a 12-megapixel picture.
#include "BenchLibrary.h"

#include "controls/DesignbleShape.h"
#include "management/ImageCut.h"
#include "management/JpegLoader.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <sys/resource.h>

namespace {

// 12 megapixels. Decoded at 4 bytes per pixel this is 48,000,000 bytes, the figure the peak memory
// benchmark compares against.
const QSize kPhotoSize(4000, 3000);

// Smooth light and shade with fine grain, so the file is about as large and
// slow to decode as a camera's.
QImage PhotoLike(QSize Size)
{
    QImage Picture(Size, QImage::Format_RGB32);
    quint32 Seed = 12345;
    for (int Y = 0; Y < Size.height(); ++Y) {
        QRgb* Row = reinterpret_cast<QRgb*>(Picture.scanLine(Y));
        for (int X = 0; X < Size.width(); ++X) {
            // A linear congruential step. Seed >> 27 keeps the top 5 bits (0..31), so Grain is
            // -16..15.
            Seed = Seed * 1664525u + 1013904223u;
            const int Grain = int(Seed >> 27) - 16;
            // Ramps across the picture. At X = 2000 of 4000, R = 100 + 30 + Grain, about 130.
            const int R = (X * 200) / Size.width() + 30 + Grain;
            const int G = (Y * 180) / Size.height() + 40 + Grain;
            const int B = ((X + Y) * 120) / (Size.width() + Size.height()) + 60 + Grain;
            // Grain can push a channel below 0 or above 255, so each one is clamped.
            Row[X] = qRgb(qBound(0, R, 255), qBound(0, G, 255), qBound(0, B, 255));
        }
    }
    return Picture;
}

struct TPhotoFile
{
    // The folder lives as long as the struct, so Path stays valid. Picture keeps the source pixels
    // for the crop benchmarks.
    QTemporaryDir Dir;
    QString Path;
    QImage Picture;
    TPhotoFile()
    {
        Picture = PhotoLike(kPhotoSize);
        Path = Dir.filePath(QStringLiteral("photo-4000x3000.jpg"));
        QImageWriter Writer(Path, "jpeg");
        Writer.setQuality(90);
        // A write failure is only printed. The run goes on, and the import benchmark then skips
        // with the loader's reason.
        if (!Writer.write(Picture))
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(Path), qPrintable(Writer.errorString()));
    }
};

const TPhotoFile& Photo()
{
    // Made once, on the first benchmark that asks for it, and shared by all the others.
    static const TPhotoFile File;
    return File;
}

void BM_LoadJpegToBitmap(benchmark::State& State)
{
    const QString Path = Photo().Path;
    rusage Before{};
    getrusage(RUSAGE_THREAD, &Before);
    for (auto _ : State) {
        QImage Picture;
        QString Why;
        if (!LoadJpegToBitmap(Path, Picture, Why)) {
            State.SkipWithError(qPrintable(Why));
            break;
        }
        benchmark::DoNotOptimize(Picture.constBits());
    }
    rusage After{};
    getrusage(RUSAGE_THREAD, &After);
    State.counters["file_MB"] = double(QFile(Path).size()) / (1024 * 1024);
    // Minor page faults of this thread, averaged per import.
    State.counters["page_faults"] = double(After.ru_minflt - Before.ru_minflt) / double(State.iterations());
}
BENCHMARK(BM_LoadJpegToBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: djpeg decoding the same file, process start included.
void BM_Djpeg(benchmark::State& State)
{
    const QString Djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
    if (Djpeg.isEmpty()) {
        State.SkipWithError("djpeg not found (package libjpeg-turbo-progs)");
        return;
    }
    // Output goes to /dev/null, so the figure is decode and process start, with no file written.
    const QStringList Arguments{QStringLiteral("-outfile"), QStringLiteral("/dev/null"), Photo().Path};
    // The machine is shared: the child's own processor time is the fairer figure.
    rusage Before{};
    // RUSAGE_CHILDREN counts only children that have ended and been waited for, which
    // waitForFinished ensures for each run.
    getrusage(RUSAGE_CHILDREN, &Before);
    for (auto _ : State) {
        QProcess Run;
        Run.start(Djpeg, Arguments);
        if (!Run.waitForFinished(60000) || Run.exitCode() != 0) {
            State.SkipWithError("djpeg failed");
            break;
        }
    }
    rusage After{};
    getrusage(RUSAGE_CHILDREN, &After);
    // A timeval in milliseconds: 1 s and 250,000 us give 1250 ms.
    const auto Ms = [](const timeval& T) { return double(T.tv_sec) * 1e3 + double(T.tv_usec) / 1e3; };
    const double Used = Ms(After.ru_utime) + Ms(After.ru_stime) - Ms(Before.ru_utime) - Ms(Before.ru_stime);
    State.counters["djpeg_cpu_ms"] = Used / double(State.iterations());
}
BENCHMARK(BM_Djpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: libjpeg-turbo's own decode loop into one reused row, no process.
void BM_LibjpegDecodeLoop(benchmark::State& State)
{
    const QByteArray Path = QFile::encodeName(Photo().Path);
    for (auto _ : State) {
        FILE* Stream = std::fopen(Path.constData(), "rb");
        jpeg_decompress_struct Info;
        jpeg_error_mgr Errors;
        // libjpeg's standard handler ends the process on a fatal error instead of returning.
        Info.err = jpeg_std_error(&Errors); // the file is known to be good
        jpeg_create_decompress(&Info);
        jpeg_stdio_src(&Info, Stream);
        jpeg_read_header(&Info, TRUE);
        jpeg_start_decompress(&Info);
        // One output row, reused for every line, so no whole picture is ever held. This gives the
        // decode cost alone.
        std::vector<JSAMPLE> Row(std::size_t(Info.output_width) * Info.output_components);
        JSAMPROW Rows[1] = {Row.data()};
        while (Info.output_scanline < Info.output_height)
            jpeg_read_scanlines(&Info, Rows, 1);
        jpeg_finish_decompress(&Info);
        jpeg_destroy_decompress(&Info);
        std::fclose(Stream);
        benchmark::DoNotOptimize(Row.data());
    }
}
BENCHMARK(BM_LibjpegDecodeLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak resident memory an import adds, against the decoded picture's size.
void BM_LoadJpegPeakMemory(benchmark::State& State)
{
    const QString Path = Photo().Path;
    double Extra = 0;
    for (auto _ : State) {
        // Each import starts from a fresh peak, so VmHWM after it covers only this iteration.
        if (!ResetPeakMemory()) {
            State.SkipWithError("cannot reset the peak resident size");
            break;
        }
        const qint64 Before = ProcStatus("VmRSS:");
        {
            QImage Picture;
            QString Why;
            LoadJpegToBitmap(Path, Picture, Why);
            benchmark::DoNotOptimize(Picture.constBits());
        }
        // Overwritten each time: the last of the three iterations is reported.
        Extra = double(ProcStatus("VmHWM:") - Before);
    }
    const double Decoded = double(kPhotoSize.width()) * kPhotoSize.height() * 4;
    State.counters["peak_extra_MB"] = Extra / (1024 * 1024);
    State.counters["picture_MB"] = Decoded / (1024 * 1024);
    // What the import holds beyond the 48,000,000-byte decoded picture.
    State.counters["beyond_picture_MB"] = (Extra - Decoded) / (1024 * 1024);
}
BENCHMARK(BM_LoadJpegPeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline for the picture work: one plain copy of the 12-megapixel picture.
void BM_CopyPicture(benchmark::State& State)
{
    const QImage& Picture = Photo().Picture;
    for (auto _ : State) {
        // copy() makes a deep copy, so the pixels really are duplicated on every pass.
        QImage Copy = Picture.copy();
        benchmark::DoNotOptimize(Copy.constBits());
    }
}
BENCHMARK(BM_CopyPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShrinkInCropWindow(benchmark::State& State)
{
    TImageCutF Form;
    Form.SetSourceImage(Photo().Picture);
    for (auto _ : State) {
        // Only the shrink is timed. The restore runs with timing paused, so every iteration
        // shrinks the full-size picture.
        Form.tbShrinkClick();
        State.PauseTiming();
        Form.tbRestoreClick();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_ShrinkInCropWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CropInCropWindow(benchmark::State& State)
{
    TImageCutF Form;
    Form.SetSourceImage(Photo().Picture);
    for (auto _ : State)
        Form.tbCutClick(); // 500 x 500 under the frame, into the preview
    QImage Cut;
    // Checked once after the loop: the result must be 500 x 500, or the run is marked as an error.
    Form.GetCutedImage(Cut);
    if (Cut.size() != QSize(500, 500))
        State.SkipWithError("the crop is not 500 x 500");
}
BENCHMARK(BM_CropInCropWindow)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Creating, filling, showing and painting the window; 0: without a picture.
void BM_OpenCropWindow(benchmark::State& State)
{
    // Arg 0 passes a null picture, giving the window's own cost.
    const QImage Picture = State.range(0) ? Photo().Picture : QImage();
    for (auto _ : State) {
        // Made and destroyed inside each iteration, so construction and teardown are both timed.
        TImageCutF Form;
        Form.SetSourceImage(Picture);
        Form.show();
        Form.repaint();
        // Delivers the show and paint events still pending inside the timed span.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OpenCropWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
