// Benchmark entry: the program's application object on Qt's offscreen
// platform, and prompts that report instead of waiting for a click.
#include "BenchLibrary.h"

#include "data/DBAccessObjects.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"

#include <benchmark/benchmark.h>

#include <QDialog>

#include <cstdio>

namespace {

// Answers the program's prompts without blocking. Text goes to stderr, a Yes/No question always
// gets Yes and any other question gets Ok, file choosers return nothing, dialogs count as rejected
// and waits return at once.
class TConsolePrompts final : public IPrompts
{
public:
    TMsgAnswer MessageBox(const QString&, const QString& Text, TMsgIcon, TMsgButtons Buttons) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(Text));
        return Buttons == TMsgButtons::YesNo ? TMsgAnswer::Yes : TMsgAnswer::Ok;
    }
    QStringList OpenFileNames(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    int ExecDialog(QDialog&) override { return QDialog::Rejected; }
    void Wait(int) override {}
};

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is used only when the caller chose none, so QT_QPA_PLATFORM=xcb still
    // gets real windows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    // Initialize removes the benchmark flags from argc/argv first, so the application object sees
    // only what is left, and an unknown argument ends the run with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TKLOApplication App(argc, argv);
    TKLODataObjects DataObjects;
    TConsolePrompts Console;
    SetPrompts(&Console);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The library is freed while the data objects and the application still exist.
    FreeBenchLibrary();
    SetPrompts(nullptr);
    return 0;
}
