// Picture transitions of a 1024 x 768 picture over another, per effect, with
// the time per band. Baselines in the same run: one repaint of the whole
// picture, the same sweep repainting the whole control after each band, and
// the bands' pixel work without any repaint.
#include "BenchLibrary.h"

#include "controls/KLOImage.h"
#include "learning/KLOImageEffects.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTest>

#include <memory>

int BandsPerTransition(int Effect, QSize Size)
{
    const TEffectSweeps Sweeps = EffectSweeps(Effect);
    return int(BandSequence(Sweeps.Wipe, Size.width(), Size.height()).size()
               + BandSequence(Sweeps.Reveal, Size.width(), Size.height()).size());
}

void ReportBands(benchmark::State& State, int Bands)
{
    State.counters["bands"] = Bands;
    State.counters["per_band"] =
        benchmark::Counter(Bands, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

namespace {

const QSize kPictureSize(1024, 768);

struct TEffectStage
{
    std::unique_ptr<TKLOImage> Image = std::make_unique<TKLOImage>();
    QImage Pictures[2] = {TBenchLibrary::TestPicture(kPictureSize, QColor(30, 60, 90)),
                          TBenchLibrary::TestPicture(kPictureSize, QColor(90, 40, 20))};

    TEffectStage()
    {
        Image->resize(kPictureSize);
        Image->SetPicture(Pictures[1]);
        Image->show();
        if (!QTest::qWaitForWindowExposed(Image.get()))
            std::abort();
        QCoreApplication::processEvents();
    }
};


void BM_Transition(benchmark::State& State)
{
    const int Effect = int(State.range(0));
    TEffectStage Stage;
    int Next = 0;
    for (auto _ : State) {
        RunEffect(Effect, Stage.Image.get(), Stage.Pictures[Next]);
        Next = 1 - Next;
    }
    ReportBands(State, BandsPerTransition(Effect, kPictureSize));
}
BENCHMARK(BM_Transition)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: one repaint of the whole picture, as a cut without a transition.
void BM_WholePictureRepaint(benchmark::State& State)
{
    TEffectStage Stage;
    for (auto _ : State)
        Stage.Image->repaint();
}
BENCHMARK(BM_WholePictureRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The transition's band work, with AfterBand in place of the band's repaint.
template <typename TAfterBand>
void SweepBands(TKLOImage* Image, TEffectSweeps Sweeps, const QImage& Source, TAfterBand AfterBand)
{
    for (const QRect& Band : BandSequence(Sweeps.Wipe, kPictureSize.width(), kPictureSize.height())) {
        Image->FillPictureRect(Band, 0xFFFFFFFF);
        AfterBand();
    }
    for (const QRect& Band : BandSequence(Sweeps.Reveal, kPictureSize.width(), kPictureSize.height())) {
        Image->CopyPictureRect(Source, Band);
        AfterBand();
    }
}

// Baseline: the same bands, each followed by a repaint of the whole control.
void BM_TransitionWholeRepaints(benchmark::State& State)
{
    const int Effect = int(State.range(0));
    TEffectStage Stage;
    TKLOImage* Image = Stage.Image.get();
    int Next = 0;
    for (auto _ : State) {
        SweepBands(Image, EffectSweeps(Effect), Stage.Pictures[Next], [Image] { Image->repaint(); });
        Next = 1 - Next;
    }
    ReportBands(State, BandsPerTransition(Effect, kPictureSize));
}
BENCHMARK(BM_TransitionWholeRepaints)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the bands' pixel work alone, without any repaint.
void BM_TransitionWithoutRepaint(benchmark::State& State)
{
    const int Effect = int(State.range(0));
    TEffectStage Stage;
    int Next = 0;
    for (auto _ : State) {
        SweepBands(Stage.Image.get(), EffectSweeps(Effect), Stage.Pictures[Next], [] {});
        Next = 1 - Next;
    }
    ReportBands(State, BandsPerTransition(Effect, kPictureSize));
}
BENCHMARK(BM_TransitionWithoutRepaint)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
