// The editor's, viewer's and file commands, each measured next to the physical floor of the
// work it does: filling a whole canvas, or moving the file's bytes in one call.

#include "app/programwiring.h"
#include "editor/launch2.h"
#include "editorsupport.h"
#include "model/sketchstate.h"
#include "servicesoverride.h"
#include "tools/autoweave.h"
#include "tools/warning.h"
#include "viewer/launch3.h"
#include "viewersupport.h"
#include "warningsupport.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

using namespace tessellux;

namespace {

// Points at a folder that lives on main's stack, so it is valid only while main runs; main sets it
// before the benchmarks start.
QTemporaryDir* scratch;
test::ScriptedDialogs dialogs;

// Fills the dots from 0 to lastDot inclusive. Since 7 and 13 are odd, each plane runs through all
// 256 values before it repeats: dot 100 gets red 100, green 700 % 256 = 188 and blue 1300 % 256 =
// 20.
void colorful()
{
    for (int i = 0; i <= lastDot; ++i) {
        sketch().redPlane[i] = i % 256;
        sketch().greenPlane[i] = (i * 7) % 256;
        sketch().bluePlane[i] = (i * 13) % 256;
    }
}

// Called ahead of the timed loops, so that a command meets the same varied colours whichever
// benchmark ran before it.
launch2& colorfulEditor()
{
    launch2& editor = *test::freshEditor();
    colorful();
    return editor;
}

void FloorCanvasFill(benchmark::State& state)
{
    QImage image(200, 200, QImage::Format_RGB32);
    unsigned color = 0;
    for (auto _ : state) {
        // A new colour each pass, with the pixels handed to DoNotOptimize, keeps the fill from
        // being treated as work nobody needs.
        image.fill(color++);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void GridRepaint(benchmark::State& state)
{
    launch2& editor = colorfulEditor();
    for (auto _ : state) editor.gridRepaint();
}

void View(benchmark::State& state)
{
    launch2& editor = colorfulEditor();
    // This untimed click on the editor's button brings up the viewer, which existing() needs on
    // the next line; the loop then times the viewer's own button.
    test::ui(editor).view->click();
    launch3& viewer = *launch3::existing();
    QPushButton* view = test::ui(viewer).view;
    for (auto _ : state) view->click();
}

void Rotate(benchmark::State& state)
{
    launch2& editor = colorfulEditor();
    test::ui(editor).view->click();
    launch3& viewer = *launch3::existing();
    // The picture is drawn once before the loop, so the first timed rotation already has a view to
    // turn.
    test::ui(viewer).view->click();
    QPushButton* rotate = test::ui(viewer).rotate;
    for (auto _ : state) rotate->click();
}

// The computation only, with the pacing taken out: on screen the weave is spread over
// weaveDuration by design, which is all this would otherwise measure.
void Autoweave(benchmark::State& state)
{
    launch2& editor = colorfulEditor();
    test::ServicesOverride unpaced;
    unpaced.pacing(false);
    for (auto _ : state) autoweave(editor);
}

void PenMove(benchmark::State& state)
{
    launch2& editor = colorfulEditor();
    platform::ScrollBar* bar = test::ui(editor).horscroll;
    int x = 0;
    // Alternates between 5 and 0, so no pass sets the value the bar already has.
    for (auto _ : state) bar->setValue(x ^= 5);
}

void SliderChange(benchmark::State& state)
{
    launch2& editor = colorfulEditor();
    platform::ScrollBar* slider = test::ui(editor).redslider;
    int red = 100;
    // Alternates between 101 and 100, a change of one step in red on each pass.
    for (auto _ : state) slider->setValue(red ^= 1);
}

void ClearWithProceed(benchmark::State& state)
{
    launch2& editor = colorfulEditor();
    QPushButton* clear = test::ui(editor).clear;
    for (auto _ : state) {
        // Clear only brings up the warning, so it stays outside the timed span; what is measured
        // is the click on Proceed, which does the clearing.
        clear->click();
        QPushButton* proceed = test::ui(warning::existing()).proceed;
        const auto start = std::chrono::steady_clock::now();
        proceed->click();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Events the click left queued run here, untimed, instead of spilling into the next pass.
        test::drainEvents();
    }
}

// Saves a drawing through the editor's own button and reads it back, so the floor moves the same
// bytes as the command. It also leaves the file "reference" behind for the load benchmarks and
// changes dialogs.answer, so callers set their own answer afterwards.
QByteArray drawingBytes()
{
    const QString path = scratch->filePath("reference");
    dialogs.answer = path;
    test::ui(colorfulEditor()).Save->click();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void FloorSaveFile(benchmark::State& state)
{
    const QByteArray bytes = drawingBytes();
    const QString path = scratch->filePath("floor");
    for (auto _ : state) {
        // QSaveFile writes to a temporary file and puts it in place on commit(), so passes after
        // the first replace an existing file.
        QSaveFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.commit();
    }
}

void SaveData(benchmark::State& state)
{
    launch2& editor = colorfulEditor();
    dialogs.answer = scratch->filePath("saved");
    QPushButton* save = test::ui(editor).Save;
    for (auto _ : state) save->click();
}

void FloorLoadFile(benchmark::State& state)
{
    // Called for the file it leaves behind; the returned bytes are not needed.
    drawingBytes();
    const QString path = scratch->filePath("reference");
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
}

void LoadData(benchmark::State& state)
{
    drawingBytes();
    launch2& editor = colorfulEditor();
    dialogs.answer = scratch->filePath("reference");
    QPushButton* load = test::ui(editor).Load;
    for (auto _ : state) load->click();
}

// Prints the usual table, then each command's median against its floor's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Tabular without the colour option, so the output carries no colour codes.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    // The library reports a median only when a benchmark is repeated, so without
    // --benchmark_repetitions the map stays empty, no ratio is printed and overCount stays 0. The
    // key is the bare function name, without suffixes such as "/manual_time", which lets
    // ClearWithProceed match its row below.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        struct Row {
            const char* name;
            const char* floor;
            double allowed;
        };
        // Names must match the registered functions exactly, or the row is skipped. With a floor
        // of 10 us, GridRepaint may take up to 80 us: exactly 8 passes, 85 us gives 8.5 and counts
        // as over.
        const Row rows[] = {
            {"GridRepaint", "FloorCanvasFill", 8},
            {"View", "FloorCanvasFill", 32},
            {"Rotate", "FloorCanvasFill", 32},
            {"Autoweave", "FloorCanvasFill", 8},
            {"PenMove", "FloorCanvasFill", 1},
            {"SliderChange", "FloorCanvasFill", 1},
            {"ClearWithProceed", "FloorCanvasFill", 8},
            {"SaveData", "FloorSaveFile", 2},
            // Its floor only reads the bytes; Load also turns 4917 lines into numbers.
            {"LoadData", "FloorLoadFile", 4},
        };
        std::printf("\n%-18s %12s %12s %8s %8s\n", "command", "median", "floor", "ratio",
                    "allowed");
        for (const Row& row : rows) {
            // A command or floor left out by --benchmark_filter has nothing to compare.
            if (!medians.contains(row.name) || !medians.contains(row.floor)) continue;
            const double time = medians[row.name];
            const double floor = medians[row.floor];
            const bool over = time / floor > row.allowed;
            if (over) ++overCount;
            // The medians are in nanoseconds, the library's default unit, hence the division by
            // 1000.
            std::printf("%-18s %10.2f us %10.2f us %7.2fx %7.0fx %s\n", row.name, time / 1000,
                        floor / 1000, time / floor, row.allowed, over ? "OVER" : "");
        }
        if (overCount > 0) std::printf("\n%d command(s) over their allowance\n", overCount);
    }

    int overCount = 0;

private:
    std::map<std::string, double> medians;
};

}  // namespace

BENCHMARK(FloorCanvasFill);
BENCHMARK(GridRepaint);
BENCHMARK(View);
BENCHMARK(Rotate);
BENCHMARK(Autoweave);
BENCHMARK(PenMove);
BENCHMARK(SliderChange);
// Makes the library use the time given to SetIterationTime instead of timing the whole loop body.
BENCHMARK(ClearWithProceed)->UseManualTime();
BENCHMARK(FloorSaveFile);
BENCHMARK(SaveData);
BENCHMARK(FloorLoadFile);
BENCHMARK(LoadData);

int main(int argc, char** argv)
{
    // Qt reads this while the application object is built, so it has to be set before.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes about window features it lacks would bury the table.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication application(argc, argv);
    QTemporaryDir folder;
    scratch = &folder;
    test::ServicesOverride services;
    services.fileDialogs(dialogs).programFolder(folder.path());
    // The buttons start their commands only once the program has bound them.
    wireProgram();
    // Takes the benchmark flags out of the arguments, after QApplication has taken Qt's own.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The windows have to go while the application object still exists.
    platform::Window::destroyAll();
    benchmark::Shutdown();
    // script/bench fails where a command is slower than its allowance.
    return reporter.overCount > 0 ? 1 : 0;
}
