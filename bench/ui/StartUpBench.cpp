// Start-up of the editor to its main window shown, against a bare Qt window shown, both on the
// offscreen platform in the same run. The ratio is what to watch: absolute times are noise.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "app/EditorWindows.h"
#include "bench/support/OffscreenBenchmarks.h"
#include "bench/support/SilentDialogs.h"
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
    // The main window reads its caption files from the current folder.
    const std::optional<std::map<std::string, double>> times =
        dmg::test::offscreenMedianTimes(argc, argv, 0, [] {
            if (chdir(dmg::AppDir().c_str()) != 0) {
                std::perror("chdir");
                return false;
            }
            return true;
        });
    if (!times) {
        return 1;
    }
    const auto bare = times->find("BM_BareWindowShown");
    const auto editor = times->find("BM_EditorStartUpShown");
    if (bare == times->end() || editor == times->end() || bare->second <= 0) {
        std::printf("ratio: not measured (run both benchmarks)\n");
        return 0;
    }
    std::printf("editor windows built offscreen / bare window: %.2f\n",
                editor->second / bare->second);
    return 0;
}
