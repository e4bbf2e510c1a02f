// One drag step of the viewer (a mouse move that converts, picks, writes both fields and draws
// the picture anew with 30 records in use, 500 x 500) against filling the same picture alone, and
// the same drag step over the silhouette of a 100 k-triangle mesh shown under the boxes.
// All run in the same program on the offscreen platform; the ratios are what to watch.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "bench/support/EllipsoidMesh.h"
#include "bench/support/OffscreenBenchmarks.h"
#include "bench/support/SilentDialogs.h"
#include "data/DamageDocument.h"
#include "editing/DocumentEditor.h"
#include "editing/ImageViews.h"
#include "hitbox/Canvas.h"
#include "hitbox/HitBoxDrawing.h"
#include "hitbox/Thbox.h"
#include "tests/support/TempFolder.h"
#include "ui/DamageGrid.h"

namespace {

using dmg::hitbox::Thbox;
using dmg::test::SilentDialogs;
using dmg::ui::DamageGrid;

constexpr int kRings = 100;
constexpr int kSegments = 500;  // 2 x 100 x 500 = 100 k triangles

// The mesh under the boxes in the drag with an underlay; empty for the drag without.
std::string meshPath;

// The main window's grid as the viewer and its drag reach it; the moves measured never show it.
class GridViews : public dmg::editing::ImageViews, public dmg::hitbox::GridLink {
  public:
    GridViews(const dmg::DamageDocument& document, DamageGrid& grid)
        : document_(document), grid_(grid) {}
    void refillGrid() override { grid_.FillGrid(document_.working()); }
    void rewriteCells(std::span<const dmg::RecordField> fields) override {
        grid_.rewriteCells(document_.working(), fields);
    }
    QString rowCaption(int n) const override { return grid_.cell(0, n); }
    void drawShownViewer() override {}

  private:
    const dmg::DamageDocument& document_;
    DamageGrid& grid_;
};

// Thirty boxes in a six-by-five block around the origin, each with its point inside.
void FillWithBoxes(dmg::DamageImage& image) {
    using dmg::Field;
    for (int n = 1; n <= dmg::kRecordCount; ++n) {
        const float x = -12.0f + static_cast<float>((n - 1) % 6) * 4;
        const float y = 8.0f - static_cast<float>((n - 1) / 6) * 4;
        dmg::DamageRecord record = image.record(n);
        record.setByte(Field::inUse, 1);
        record.setSingle(Field::corner1X, x);
        record.setSingle(Field::corner1Y, y);
        record.setSingle(Field::corner2X, x + 2);
        record.setSingle(Field::corner2Y, y - 2);
        record.setSingle(Field::pointX, x + 1);
        record.setSingle(Field::pointY, y - 1);
    }
}

void BM_FillPicture(benchmark::State& state) {
    QImage picture(500, 500, QImage::Format_RGB32);
    dmg::hitbox::CanvasState pen;
    for (auto _ : state) {
        dmg::hitbox::Canvas canvas(picture, pen);
        canvas.SetBrushColor(dmg::hitbox::kSilver);
        canvas.FillRect(0, 0, 500, 500);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillPicture)->Unit(benchmark::kMicrosecond);

void dragSteps(benchmark::State& state, bool withUnderlay) {
    SilentDialogs dialogs;
    dmg::DamageDocument document;
    FillWithBoxes(document.working());
    DamageGrid grid;
    GridViews views(document, grid);
    dmg::editing::DocumentEditor editor(document, views);
    Thbox viewer(editor, views, dialogs);
    if (withUnderlay) {
        viewer.setMeshReader(MESH_READER_PATH, {});
        viewer.loadUnderlay({QString::fromStdString(meshPath), {}});
        if (viewer.underlay() == nullptr) {
            state.SkipWithError("the underlay was not read");
            return;
        }
    }
    // Record 30's first corner, (8, -8), lies at column 362, row 312.
    viewer.FormMouseDown(362, 312);
    if (viewer.viewerState().editRecord != 30) {
        state.SkipWithError("the drag did not start");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        const int offset = (step++ % 2) * 14;
        viewer.FormMouseMove(362 + offset, 312 - offset);
        benchmark::DoNotOptimize(viewer.picture().constBits());
    }
    if (!dialogs.lastError.isEmpty()) {
        state.SkipWithError(dialogs.lastError.toStdString().c_str());
    }
}

void BM_DragStep(benchmark::State& state) {
    dragSteps(state, false);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

void BM_DragStepWithUnderlay(benchmark::State& state) {
    dragSteps(state, true);
}
BENCHMARK(BM_DragStepWithUnderlay)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const dmg::test::TempFolder folder("dmgbench-drag");
    meshPath = folder.path("ellipsoid.obj");
    dmg::test::writeEllipsoid(meshPath, kRings, kSegments);

    const std::map<std::string, double> times = *dmg::test::offscreenMedianTimes(argc, argv, 10);
    const auto fill = times.find("BM_FillPicture");
    const auto drag = times.find("BM_DragStep");
    const auto over = times.find("BM_DragStepWithUnderlay");
    if (fill == times.end() || drag == times.end() || over == times.end() || fill->second <= 0) {
        std::fprintf(stderr, "no median for every benchmark\n");
        return 1;
    }
    std::printf("drag step median: %.1f us; drag step / fill alone: %.2f\n", drag->second,
                drag->second / fill->second);
    std::printf(
        "drag step with underlay median: %.1f us; drag step with underlay / fill alone: "
        "%.2f\n",
        over->second, over->second / fill->second);
    return 0;
}
