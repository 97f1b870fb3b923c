// Reading a library picture with our BMP reader, side by side with Qt's
// content-guessing reader as the baseline, on a cover and on a hostile file.
#include "BenchLibrary.h"

#include "data/KLODirs.h"
#include "data/KLOPictureFile.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>

namespace {

const QString kCover = QStringLiteral("bench-cover.Bmp");
const QString kSlowJpeg = QStringLiteral("progressive-2816-scans.Bmp");

// A 1024 x 768 24-bit cover, as the store writes them.
QString CoverFile()
{
    static const QString Name = BenchLibrary().WriteResourceImage(kCover, QSize(1024, 768), QColor(20, 90, 160));
    return Name;
}

// A JPEG built to decode slowly, under a picture's name.
QString SlowJpegFile()
{
    static const bool Copied = QFile::copy(QStringLiteral(KLO_FIXTURES_DIR "/progressive-2816-scans.jpg"),
                                           GetResourceImagesDir() + kSlowJpeg);
    return Copied ? kSlowJpeg : QString();
}

void BM_ReadLibraryPicture(benchmark::State& State, QString (*File)())
{
    const QString Name = File();
    for (auto _ : State) {
        QImage Picture;
        QString Why;
        ReadLibraryPicture(GetResourceImagesDir(), Name, Picture, Why);
        benchmark::DoNotOptimize(Picture.constBits());
    }
}

// The reader the lists used before: Qt guesses the format from the content.
void BM_QtImageReader(benchmark::State& State, QString (*File)())
{
    const QString Path = GetResourceImagesDir() + File();
    for (auto _ : State) {
        QImage Picture(Path);
        benchmark::DoNotOptimize(Picture.constBits());
    }
}

BENCHMARK_CAPTURE(BM_ReadLibraryPicture, Cover1024x768, CoverFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QtImageReader, Cover1024x768, CoverFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadLibraryPicture, SlowJpegNamedBmp, SlowJpegFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QtImageReader, SlowJpegNamedBmp, SlowJpegFile)->Unit(benchmark::kMillisecond);

} // namespace
