// The player window as the user meets it: a real full-screen window (run
// under xvfb-run with QT_QPA_PLATFORM=xcb for the X figures).
//   BM_PlayerWindowTransition/e  one transition of a 1024 x 768 picture over
//                                another in the player's picture area, effect e;
//                                baseline BM_PlayerWindowCut, the same picture
//                                put in place with one repaint
//   BM_StartToFirstPicture/n     from the start click to the first picture
//                                complete (and its voice started) with n
//                                pictures in the category; baseline n = 1
//   BM_PlayerMemoryOverSteps/n   resident memory over 300 steps through a
//                                category of n pictures; baseline n = 10
// Every row names its own picture file, all of them hard links to a few
// files, so a category of 1,000 pictures costs the disk only those few.
#include "BenchLibrary.h"

#include "controls/KLOImage.h"
#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"
#include "learning/KLOImageEffects.h"
#include "learning/PlayerSkin.h"
#include "learning/ResourcePlayerForm.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace {

// Transitions run on 1024 x 768 pictures. The library files are 640 x 480, the size the start
// benchmark expects as its first picture.
const QSize kPictureSize(1024, 768);
const QSize kLibraryPictureSize(640, 480);
// The first 50 steps let memory settle; growth is measured over the remaining 250.
constexpr int kMemorySteps = 300;

double ResidentMegabytes()
{
    // Bytes to MiB. An unreadable status gives a small negative value.
    return double(ProcStatus("VmRSS:")) / (1024.0 * 1024.0);
}

// 200 ms of silence at 22,050 Hz, mono, 16 bits.
void WriteSilentVoice(const QString& Path)
{
    // 22050 / 5 = 4410 frames at 2 bytes each gives 8820 data bytes.
    constexpr quint32 Rate = 22050, Bytes = Rate / 5 * 2;
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly))
        BenchAbort(QStringLiteral("cannot write ") + Path);
    QDataStream Out(&File);
    Out.setByteOrder(QDataStream::LittleEndian);
    Out.writeRawData("RIFF", 4);
    // The RIFF size is 36 + data: 4 bytes for "WAVE", 24 for the fmt chunk and 8 for the data
    // header.
    Out << quint32(36 + Bytes);
    Out.writeRawData("WAVEfmt ", 8);
    // fmt chunk: size 16, format 1, one channel, the rate, a byte rate of 44,100, block align 2
    // and 16 bits per sample.
    Out << quint32(16) << quint16(1) << quint16(1) << Rate << quint32(Rate * 2) << quint16(2) << quint16(16);
    Out.writeRawData("data", 4);
    Out << Bytes;
    // Zero samples are silence in signed 16-bit audio.
    Out.writeRawData(QByteArray(int(Bytes), '\0').constData(), int(Bytes));
}

// The skin and welcome picture the program folder has, or plain stand-ins.
void LayOutPlayerPictures()
{
    // Runs once per process, for every benchmark in this file.
    static bool Done = false;
    if (Done)
        return;
    Done = true;
    // Creates the library first, so the folder getters below resolve inside its temporary folder.
    BenchLibrary();
    // Voices go nowhere unless a driver was chosen.
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    const QString Installed = QStringLiteral(KLO_PROGRAM_DIR "/Background/");
    QStringList Names{QStringLiteral("FirstImage_Player.bmp")};
    for (int I = 0; I < kSkinPieceCount; ++I)
        Names.append(SkinPieceFileName(TSkinPiece(I)));
    // Copies the installed file when there is one. When there is not, or the copy fails, a 200 x
    // 120 test picture is saved under the same name.
    for (const QString& Name : Names)
        if (!QFile::copy(Installed + Name, GetBackgroundDir() + Name))
            TBenchLibrary::TestPicture(QSize(200, 120), QColor(180, 210, 240)).save(GetBackgroundDir() + Name, "BMP");
    for (const char* Name : {"Play_Btn_play1.bmp", "Play_Btn_play2.bmp", "Play_Btn_pause1.bmp", "Play_Btn_pause2.bmp"})
        TBenchLibrary::TestPicture(QSize(128, 128), QColor(40, 160, 90)).save(GetImagesDir() + QString::fromLatin1(Name), "BMP");
    WriteSilentVoice(GetVoiceFilesDir() + QStringLiteral("silence.wav"));
    // Four shared pictures, the targets of every row's hard link. For I = 3 the tint is (180, 90,
    // 80).
    for (int I = 0; I < 4; ++I)
        BenchLibrary().WriteResourceImage(QStringLiteral("shared%1.Bmp").arg(I), kLibraryPictureSize,
                                          QColor(60 * I, 90, 200 - 40 * I));
}

// A category of Count strange studying words with one picture and voice each.
QString PlayingCategory(int Count)
{
    LayOutPlayerPictures();
    // The last GUID group is Count padded to 12 digits: Count 1000 gives 000000001000. Each count
    // therefore has its own category.
    const QString Category = QStringLiteral("{CA7E0000-0000-0000-0000-%1}").arg(Count, 12, 10, QLatin1Char('0'));
    // Counts already inserted, so several benchmarks asking for the same count share one category
    // and insert no duplicates.
    static QList<int> Made;
    if (Made.contains(Count))
        return Category;
    Made.append(Count);
    TBenchLibrary& Lib = BenchLibrary();
    Lib.BeginBatch();
    Lib.Exec(QStringLiteral("insert into ResCategories (CategoryGUID, CategoryName) values (?, ?)"),
             {Category, QStringLiteral("类别%1").arg(Count)});
    for (int I = 0; I < Count; ++I) {
        const QString Tail = QStringLiteral("%1%2").arg(Count, 4, 10, QLatin1Char('0')).arg(I, 8, 10, QLatin1Char('0'));
        const QString Resource = QStringLiteral("{B0000000-0000-0000-0000-%1}").arg(Tail);
        const QString Image = QStringLiteral("{A0000000-0000-0000-0000-%1}").arg(Tail);
        const QString Picture = Image + QStringLiteral(".Bmp");
        const QString Voice = Image + QStringLiteral(".wav");
        // Each row's picture is a new name for shared picture I % 4, and its voice a new name for
        // the silence file. link fails when a name already exists, which aborts the run.
        if (::link(QFile::encodeName(GetResourceImagesDir() + QStringLiteral("shared%1.Bmp").arg(I % 4)).constData(),
                   QFile::encodeName(GetResourceImagesDir() + Picture).constData()) != 0
            || ::link(QFile::encodeName(GetVoiceFilesDir() + QStringLiteral("silence.wav")).constData(),
                      QFile::encodeName(GetVoiceFilesDir() + Voice).constData()) != 0)
            BenchAbort(QStringLiteral("cannot link ") + Picture);
        Lib.Exec(QStringLiteral("insert into Resources (ResourceGUID, CategoryGUID, ResourceName) values (?, ?, ?)"),
                 {Resource, Category, QStringLiteral("词%1").arg(I)});
        Lib.Exec(QStringLiteral("insert into ResImages (ResImageID, ResourceID, ResImageFileName, "
                                "ResImageVoiceFileName) values (?, ?, ?, ?)"),
                 {Image, Resource, Picture, Voice});
    }
    // All rows of the category are committed in one transaction.
    Lib.EndBatch();
    return Category;
}

std::unique_ptr<TKLOResourcePlayerF> ShownPlayer(const QString& Category)
{
    auto Player = std::make_unique<TKLOResourcePlayerF>();
    Player->SetPlayingInfo({0, Category, false});
    Player->show();
    // Waits until the window is really exposed, then lets pending events run, so no first paint
    // falls inside timing.
    if (!QTest::qWaitForWindowExposed(Player.get()))
        BenchAbort(QStringLiteral("the player window was not shown"));
    QCoreApplication::processEvents();
    return Player;
}

void BM_PlayerWindowTransition(benchmark::State& State)
{
    const int Effect = int(State.range(0));
    // A one-picture category is enough: the transitions use the test pictures set directly on
    // Image1.
    auto Player = ShownPlayer(PlayingCategory(1));
    const QImage Pictures[2] = {TBenchLibrary::TestPicture(kPictureSize, QColor(30, 60, 90)),
                                TBenchLibrary::TestPicture(kPictureSize, QColor(90, 40, 20))};
    // Starting from Pictures[1] means the first transition goes to Pictures[0], and every
    // transition after it swaps to the other picture.
    Player->Image1->SetPicture(Pictures[1]);
    Player->Image1->repaint();
    int Next = 0;
    for (auto _ : State) {
        RunEffect(Effect, Player->Image1, Pictures[Next]);
        Next = 1 - Next;
    }
    ReportBands(State, BandsPerTransition(Effect, kPictureSize));
    // Reports the picture area's actual size, which the window layout decides.
    State.counters["area_w"] = Player->Image1->width();
    State.counters["area_h"] = Player->Image1->height();
}
BENCHMARK(BM_PlayerWindowTransition)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayerWindowCut(benchmark::State& State)
{
    auto Player = ShownPlayer(PlayingCategory(1));
    const QImage Pictures[2] = {TBenchLibrary::TestPicture(kPictureSize, QColor(30, 60, 90)),
                                TBenchLibrary::TestPicture(kPictureSize, QColor(90, 40, 20))};
    int Next = 0;
    for (auto _ : State) {
        Player->Image1->SetPicture(Pictures[Next]);
        Player->Image1->repaint();
        Next = 1 - Next;
    }
}
BENCHMARK(BM_PlayerWindowCut)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartToFirstPicture(benchmark::State& State)
{
    const QString Category = PlayingCategory(int(State.range(0)));
    for (auto _ : State) {
        // Making and showing the window is not timed; only the start click is.
        State.PauseTiming();
        auto Player = ShownPlayer(Category);
        State.ResumeTiming();
        Player->btnPlayOrPauseClick();
        State.PauseTiming();
        // The iteration is valid only if PlayMode() is 1 and Image1 holds a 640 x 480 library
        // picture after the click.
        if (Player->PlayMode() != 1 || Player->Image1->Picture().size() != kLibraryPictureSize)
            BenchAbort(QStringLiteral("the first picture did not come"));
        // Destroyed with timing paused, so teardown adds nothing to the figure.
        Player.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstPicture)->Arg(1)->Arg(1000)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loading the rows happens when the window is made, before it shows.
void BM_LoadPlayingResources(benchmark::State& State)
{
    const QString Category = PlayingCategory(int(State.range(0)));
    TKLOResourcePlayerF Player;
    // The same window reloads the category's rows on each iteration.
    for (auto _ : State)
        Player.SetPlayingInfo({0, Category, true});
}
BENCHMARK(BM_LoadPlayingResources)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayerMemoryOverSteps(benchmark::State& State)
{
    const QString Category = PlayingCategory(int(State.range(0)));
    for (auto _ : State) {
        auto Player = ShownPlayer(Category);
        Player->btnPlayOrPauseClick();
        for (int Step = 0; Step < 50; ++Step)
            Player->Timer1Timer();
        // Measured after 50 steps, so caches filled at the start do not count as growth.
        const double Settled = ResidentMegabytes();
        for (int Step = 50; Step < kMemorySteps; ++Step)
            Player->Timer1Timer();
        const double After = ResidentMegabytes();
        State.counters["rss_MB"] = After;
        State.counters["growth_MB"] = After - Settled;
        // The record number reached after 300 steps, showing how far the steps went through the
        // rows.
        State.counters["shown"] = Player->PlayingRows().RecNo();
    }
}
// One iteration per size, because the counters are overwritten on each pass.
BENCHMARK(BM_PlayerMemoryOverSteps)->Arg(10)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
