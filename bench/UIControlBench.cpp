// Thumbnails, the resource list fill and the learning query.
#include "BenchLibrary.h"

#include "controls/KLOListView.h"
#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"
#include "data/lists/KLOUIControl.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace {

const QSize kCoverSize(1024, 768);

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
    static int MadeCovers = 0;
    TBenchLibrary& Lib = BenchLibrary();
    for (; MadeCovers < Count; ++MadeCovers)
        Lib.WriteResourceImage(QStringLiteral("cover%1.Bmp").arg(MadeCovers), kCoverSize,
                               QColor(MadeCovers % 256, 40, 90));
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
    const int Frame = Size >= 100 ? 3 : 1;
    const QImage Picture = TBenchLibrary::TestPicture(kCoverSize, QColor(30, 60, 90));
    for (auto _ : State) {
        QImage Work = Picture;
        MakeFramedThumbnail(Size, Size, Frame, &Work);
        benchmark::DoNotOptimize(Work.constBits());
    }
}
BENCHMARK(BM_MakeFramedThumbnail)->Arg(225)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_LoadResourcesToListView(benchmark::State& State)
{
    const int Count = int(State.range(0));
    const QString Category = ResourceCategory(Count);
    TKLOListView List;
    List.SetSmallImageSize(QSize(64, 64));
    for (auto _ : State) {
        FreeListItemsGuid(&List);
        LoadResourcesToListView(Category, 225, &List);
    }
    if (List.Count() != Count)
        State.SkipWithError("the list does not show every resource");
    // Time per resource: equal figures for both sizes mean the fill grows linearly.
    State.counters["per_resource"] =
        benchmark::Counter(Count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadResourcesToListView)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QueryResourcesAndImagesOfLearningState(benchmark::State& State)
{
    constexpr int Resources = 1000;
    constexpr int PicturesEach = 10;
    TBenchLibrary& Lib = BenchLibrary();
    const QString Category = BenchGuid(2, 0);
    Lib.BeginBatch();
    Lib.Exec(QStringLiteral("insert or ignore into ResCategories (CategoryGUID, CategoryName) values (?, ?)"),
             {Category, QStringLiteral("学习")});
    for (int R = 0; R < Resources; ++R) {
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

    for (auto _ : State) {
        TKLODataSet Rows;
        QString ErrorMsg;
        if (!GetResourceObject()->QueryResourcesAndImagesOfLearningState(Category, ProgressStrange, &Rows,
                                                                         ErrorMsg)
            || Rows.RecordCount() != Resources * PicturesEach) {
            State.SkipWithError("the query did not give every picture");
            break;
        }
        benchmark::DoNotOptimize(Rows.RecordCount());
    }
}
BENCHMARK(BM_QueryResourcesAndImagesOfLearningState)->Unit(benchmark::kMillisecond);

} // namespace
