// Thumbnails, the resource and picture list fills and the learning query.
#include "BenchLibrary.h"

#include "controls/KLOListView.h"
#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"
#include "data/KLOThumbnailCache.h"
#include "data/lists/KLOUIControl.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>

#include <functional>
#include <malloc.h>
#include <unistd.h>

namespace {

const QSize kCoverSize(1024, 768);

// Builds a GUID-shaped string from two numbers, with Kind zero-padded to 8 digits and N to 12, so
// BenchGuid(1, 200) gives "{00000001-0000-0000-0000-000000000200}". Each setup uses its own Kind
// values so that its rows never collide with another setup's rows.
QString BenchGuid(int Kind, int N)
{
    return QStringLiteral("{%1-0000-0000-0000-%2}")
        .arg(Kind, 8, 10, QLatin1Char('0'))
        .arg(N, 12, 10, QLatin1Char('0'));
}

// Category Kind with Count resources, each with its own 1024 x 768 BMP cover
// (cover files are shared between categories by number) and mixed marks.
QString ResourceCategory(int Count)
{
    // Counts the cover files already written across all calls, so a later call only writes the
    // covers it lacks: after ResourceCategory(200), a call to ResourceCategory(1000) writes
    // cover200 to cover999.
    static int MadeCovers = 0;
    TBenchLibrary& Lib = BenchLibrary();
    if (MadeCovers < Count) {
        for (; MadeCovers < Count; ++MadeCovers)
            Lib.WriteResourceImage(QStringLiteral("cover%1.Bmp").arg(MadeCovers), kCoverSize,
                                   QColor(MadeCovers % 256, 40, 90));
        ::sync(); // the covers reach the disk now, not while a fill is timed
    }
    // The category GUID carries Count, so each size gets its own category. Every row goes in with
    // "insert or ignore", so calling this again for the same Count, as each benchmark run does,
    // adds nothing.
    const QString Category = BenchGuid(1, Count);
    Lib.BeginBatch();
    Lib.Exec(QStringLiteral("insert or ignore into ResCategories (CategoryGUID, CategoryName) values (?, ?)"),
             {Category, QStringLiteral("分类%1").arg(Count)});
    for (int I = 0; I < Count; ++I)
        Lib.Exec(QStringLiteral("insert or ignore into Resources (ResourceGUID, CategoryGUID, ResourceName, "
                                "ResourceFirstPicName, ResourceProgressInLearning, ResourceState) "
                                "values (?, ?, ?, ?, ?, ?)"),
                 {BenchGuid(Count, I), Category, QStringLiteral("资源%1").arg(I),
                  QStringLiteral("cover%1.Bmp").arg(I), I % 2 ? ProgressConversant : ProgressStrange,
                  I % 3 ? StateStuding : StateIdle});
    Lib.EndBatch();
    return Category;
}

void BM_MakeFramedThumbnail(benchmark::State& State)
{
    const int Size = int(State.range(0));
    // The 225-pixel run gets a 3-pixel frame and the 64-pixel run a 1-pixel frame.
    const int Frame = Size >= 100 ? 3 : 1;
    const QImage Picture = TBenchLibrary::TestPicture(kCoverSize, QColor(30, 60, 90));
    for (auto _ : State) {
        // A fresh copy of the source is made each iteration, so whatever MakeFramedThumbnail does
        // to Work, every iteration starts from the 1024 x 768 picture.
        QImage Work = Picture;
        MakeFramedThumbnail(Size, Size, Frame, &Work);
        // Keeps the result's pixels observable, so the work cannot be optimized away.
        benchmark::DoNotOptimize(Work.constBits());
    }
}
BENCHMARK(BM_MakeFramedThumbnail)->Arg(225)->Arg(64)->Unit(benchmark::kMicrosecond);

// A resource for each of Count covers, each with one picture: the covers as
// a picture list shows them.
QString PictureResource(int Count)
{
    // Makes sure cover0 to cover(Count - 1) exist on disk; the category this returns is not needed
    // here.
    ResourceCategory(Count);
    TBenchLibrary& Lib = BenchLibrary();
    // All picture resources share one category, while the resource GUID carries Count.
    const QString Category = BenchGuid(9, 0);
    const QString Resource = BenchGuid(7, Count);
    Lib.BeginBatch();
    Lib.Exec(QStringLiteral("insert or ignore into ResCategories (CategoryGUID, CategoryName) values (?, ?)"),
             {Category, QStringLiteral("多图")});
    Lib.Exec(QStringLiteral("insert or ignore into Resources (ResourceGUID, CategoryGUID, ResourceName, "
                            "ResourceFirstPicName) values (?, ?, ?, ?)"),
             {Resource, Category, QStringLiteral("多图"), QStringLiteral("cover0.Bmp")});
    for (int I = 0; I < Count; ++I)
        Lib.Exec(QStringLiteral("insert or ignore into ResImages (ResImageID, ResourceID, ResImageCaption, "
                                "ResImageFileName) values (?, ?, ?, ?)"),
                 {BenchGuid(8, Count * 10000 + I), Resource, QStringLiteral("图%1").arg(I),
                  QStringLiteral("cover%1.Bmp").arg(I)});
    Lib.EndBatch();
    return Resource;
}

// Today: no cache, one picture after another on this thread, as the fills
// were before the cache. Cold: an empty cache, made while filling, on every
// core. Warm: every thumbnail in the cache.
enum class TFill { Today, Cold, Warm };

// Runs Fill as the kind of fill says and reports the time per entry (equal
// figures for both sizes mean the fill grows linearly), the memory after the
// fill and its peak during the fills.
void MeasureFill(benchmark::State& State, TFill Kind, int Count, TKLOListView& List,
                 const std::function<void()>& Fill)
{
    // The previous mode is put back after the loop, so later benchmarks start from it.
    const TThumbnailFillMode Before = GetThumbnailFillMode();
    SetThumbnailFillMode(Kind == TFill::Today ? TThumbnailFillMode{false, false}
                                              : TThumbnailFillMode{true, true});
    const QString CacheDir = GetThumbnailCacheDir();
    // The warm case fills once before timing, so the cache holds every thumbnail.
    if (Kind == TFill::Warm)
        Fill();
    // The counts are reset after that warm-up fill, so the miss check below sees only the timed
    // fills.
    ResetThumbnailCacheCounts();
    ::malloc_trim(0); // what earlier benchmarks freed does not count
    ResetPeakMemory();
    for (auto _ : State) {
        if (Kind == TFill::Cold) {
            // Deleting the cache is kept out of the timing, so each cold iteration times only a
            // fill from an empty cache.
            State.PauseTiming();
            QDir(CacheDir).removeRecursively();
            State.ResumeTiming();
        }
        Fill();
    }
    SetThumbnailFillMode(Before);
    // The list holds what the last fill left; fewer or more than Count entries marks the run as
    // failed.
    if (List.Count() != Count)
        State.SkipWithError("the list does not show every entry");
    if (Kind == TFill::Warm && GetThumbnailCacheCounts().Misses > 0)
        State.SkipWithError("the warm fill missed the cache");
    // An iteration-invariant rate is Count times the iterations per second, and inverting it gives
    // seconds per entry: 200 entries in 50 ms per iteration show as 0.25 ms.
    State.counters["per_entry"] =
        benchmark::Counter(Count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // ProcStatus values are taken as bytes and shown in megabytes: VmRSS is the resident memory
    // now, and VmHWM is its peak.
    State.counters["rss_MB"] = double(ProcStatus("VmRSS:")) / (1024 * 1024);
    State.counters["peak_MB"] = double(ProcStatus("VmHWM:")) / (1024 * 1024);
}

void BM_LoadResourcesToListView(benchmark::State& State, TFill Kind)
{
    const int Count = int(State.range(0));
    const QString Category = ResourceCategory(Count);
    TKLOListView List;
    List.SetSmallImageSize(QSize(64, 64));
    MeasureFill(State, Kind, Count, List, [&] {
        FreeListItemsGuid(&List);
        LoadResourcesToListView(Category, 225, &List);
    });
}
// Real time is reported because the cold and warm fills spread over every core, while process CPU
// time adds up all their threads. The 200 and 1000 sizes let per_entry show whether fill time
// grows linearly.
BENCHMARK_CAPTURE(BM_LoadResourcesToListView, today, TFill::Today)
    ->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_LoadResourcesToListView, cold, TFill::Cold)
    ->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_LoadResourcesToListView, warm, TFill::Warm)
    ->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The picture management window's list: 160 pixels, a 1-pixel frame.
void BM_LoadResImagesToListView(benchmark::State& State, TFill Kind)
{
    const int Count = int(State.range(0));
    const QString Resource = PictureResource(Count);
    TKLOListView List;
    MeasureFill(State, Kind, Count, List, [&] {
        // Before each fill, the image infos, the entries and the large image list are all cleared,
        // so the Count check after the loop sees only one fill's entries.
        FreeListItemsImageInfo(&List);
        List.Clear();
        List.LargeImages()->Clear();
        LoadResImagesToListView(Resource, 160, 1, &List);
    });
}
BENCHMARK_CAPTURE(BM_LoadResImagesToListView, today, TFill::Today)
    ->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_LoadResImagesToListView, cold, TFill::Cold)
    ->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_LoadResImagesToListView, warm, TFill::Warm)
    ->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_QueryResourcesAndImagesOfLearningState(benchmark::State& State)
{
    // 1000 resources with 10 pictures each, so the query must return 10000 rows, one per picture.
    constexpr int Resources = 1000;
    constexpr int PicturesEach = 10;
    TBenchLibrary& Lib = BenchLibrary();
    const QString Category = BenchGuid(2, 0);
    Lib.BeginBatch();
    Lib.Exec(QStringLiteral("insert or ignore into ResCategories (CategoryGUID, CategoryName) values (?, ?)"),
             {Category, QStringLiteral("学习")});
    for (int R = 0; R < Resources; ++R) {
        // GUID kinds 3 to 6 keep resources, pictures, picture files and voice files apart; the
        // index R * 10 + P runs from 0 to 9999.
        const QString Resource = BenchGuid(3, R);
        Lib.Exec(QStringLiteral("insert or ignore into Resources (ResourceGUID, CategoryGUID, ResourceName, "
                                "ResourceFirstPicName) values (?, ?, ?, ?)"),
                 {Resource, Category, QStringLiteral("词%1").arg(R), GetDefaultResImageFileName()});
        for (int P = 0; P < PicturesEach; ++P)
            Lib.Exec(QStringLiteral("insert or ignore into ResImages (ResImageID, ResourceID, ResImageCaption, "
                                    "ResImageFileName, ResImageVoiceFileName) values (?, ?, ?, ?, ?)"),
                     {BenchGuid(4, R * PicturesEach + P), Resource, QStringLiteral("图"),
                      QString(BenchGuid(5, R * PicturesEach + P) + QStringLiteral(".Bmp")),
                      QString(BenchGuid(6, R * PicturesEach + P) + QStringLiteral(".wav"))});
    }
    Lib.EndBatch();

    // The setup above runs outside the timed loop; only the query runs per iteration.
    for (auto _ : State) {
        TKLODataSet Rows;
        QString ErrorMsg;
        if (!GetResourceObject()->QueryResourcesAndImagesOfLearningState(Category, ProgressStrange, &Rows,
                                                                         ErrorMsg)
            || Rows.RecordCount() != Resources * PicturesEach) {
            State.SkipWithError("the query did not give every picture");
            // Leaves the loop at once, so a failing query is not timed again.
            break;
        }
        benchmark::DoNotOptimize(Rows.RecordCount());
    }
}
BENCHMARK(BM_QueryResourcesAndImagesOfLearningState)->Unit(benchmark::kMillisecond);

} // namespace
