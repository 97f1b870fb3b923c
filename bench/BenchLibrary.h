#pragma once
// A throw-away program folder with a fresh learning database and thumbnail
// cache for the benchmarks; the folder functions and the cache point at it
// while it lives.

#include <QColor>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

class TBenchLibrary
{
public:
    TBenchLibrary(); // aborts the run when the folder cannot be laid out
    ~TBenchLibrary();
    TBenchLibrary(const TBenchLibrary&) = delete;
    TBenchLibrary& operator=(const TBenchLibrary&) = delete;

    // A picture of the given size with a gradient, so it does not compress
    // or scale as a flat colour would.
    static QImage TestPicture(QSize Size, QColor Tint);
    // Writes TestPicture as a BMP into Datas/Resource Images; gives the bare name.
    QString WriteResourceImage(const QString& FileName, QSize Size, QColor Tint);

    // Statements on the shared connection; an error aborts the run.
    void Exec(const QString& Sql, const QVariantList& Params = {});
    void BeginBatch();
    void EndBatch();

private:
    QTemporaryDir FDir;
};

// Ends the run when a benchmark cannot set up what it measures.
[[noreturn]] void BenchAbort(const QString& What);

// A "Vm...:  N kB" line of /proc/self/status, in bytes (-1 when unreadable).
qint64 ProcStatus(const char* Key);
// Resets the peak resident size (VmHWM) to the current one.
bool ResetPeakMemory();

// Bands one transition of the given effect draws over a picture of Size, and
// the counters that give the time per band.
int BandsPerTransition(int Effect, QSize Size);
namespace benchmark { class State; }
void ReportBands(benchmark::State& State, int Bands);

// The one library all benchmarks share, made on first use.
TBenchLibrary& BenchLibrary();
void FreeBenchLibrary();
