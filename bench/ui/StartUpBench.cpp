// Start-up of the editor to its main window shown, against a bare Qt window shown, both on the
// offscreen platform in the same run. The ratio is what to watch: absolute times are noise.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <map>
#include <string>

#include "app/EditorWindows.h"
#include "bench/support/SilentDialogs.h"
#include "bench/support/TimeReporter.h"
#include "captions/AppDir.h"
#include "data/DamageDocument.h"

namespace {

using dmg::app::createEditorWindows;
using dmg::app::EditorWindows;
using dmg::app::showMainWindow;

using dmg::test::SilentDialogs;

void BM_BareWindowShown(benchmark::State& state) {
    for (auto _ : state) {
        QWidget window;
        window.resize(631, 337);
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.isVisible());
    }
}
BENCHMARK(BM_BareWindowShown)->Unit(benchmark::kMicrosecond);

void BM_EditorStartUpShown(benchmark::State& state) {
    for (auto _ : state) {
        SilentDialogs dialogs;
        dmg::DamageDocument document;
        EditorWindows windows = createEditorWindows(document, dialogs);
        showMainWindow(*windows.Form1);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(windows.Form1->isVisible());
        if (!dialogs.lastError.isEmpty()) {
            state.SkipWithError(dialogs.lastError.toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(BM_EditorStartUpShown)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    // The main window reads its caption files from the current folder.
    if (chdir(dmg::AppDir().c_str()) != 0) {
        std::perror("chdir");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    dmg::test::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto bare = reporter.realTime.find("BM_BareWindowShown");
    const auto editor = reporter.realTime.find("BM_EditorStartUpShown");
    if (bare == reporter.realTime.end() || editor == reporter.realTime.end() || bare->second <= 0) {
        std::printf("ratio: not measured (run both benchmarks)\n");
        return 0;
    }
    std::printf("editor windows built offscreen / bare window: %.2f\n",
                editor->second / bare->second);
    return 0;
}
