// An underlay of a 1 M-triangle OBJ loaded and drawn for the first time (the mesh reader in its
// child process, the triangles through the pipe and their checks, the projection, the
// silhouette and the 500 x 500 picture over it) against Assimp's own import of the same file,
// with the same steps, in this process. The baseline runs as a first import would in the editor:
// the memory the last import freed is handed back to the system before each run, so that its
// pages are asked for anew, as the reader's fresh process asks for them. The ratio against a
// warm import, whose memory this process still holds, is printed beside it.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <QImage>
#include <assimp/Importer.hpp>
#include <cstdio>
#include <map>
#include <string>

#include "bench/support/EllipsoidMesh.h"
#include "bench/support/TimeReporter.h"
#include "data/DamageImage.h"
#include "exchange/MeshReading.h"
#include "hitbox/Canvas.h"
#include "hitbox/HitBoxDrawing.h"
#include "hitbox/Underlay.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kRings = 500;
constexpr int kSegments = 1000;  // 2 x 500 x 1000 = 1 M triangles

std::string meshPath;

void importOnce(benchmark::State& state) {
    Assimp::Importer importer;
    const aiScene* scene =
        importer.ReadFile(meshPath, aiProcess_Triangulate | aiProcess_PreTransformVertices);
    if (scene == nullptr || scene->mNumMeshes == 0) {
        state.SkipWithError(importer.GetErrorString());
        return;
    }
    benchmark::DoNotOptimize(scene->mMeshes[0]->mVertices);
}

void BM_LibraryImport(benchmark::State& state) {
    ::malloc_trim(0);
    for (auto _ : state) {
        importOnce(state);
    }
}
BENCHMARK(BM_LibraryImport)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LibraryImportWarm(benchmark::State& state) {
    for (auto _ : state) {
        importOnce(state);
    }
}
BENCHMARK(BM_LibraryImportWarm)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UnderlayLoadAndFirstPicture(benchmark::State& state) {
    const dmg::DamageImage image;
    for (auto _ : state) {
        dmg::hitbox::Underlay underlay(dmg::exchange::readMesh(meshPath, {}, MESH_READER_PATH));
        QImage picture(500, 500, QImage::Format_RGB32);
        dmg::hitbox::CanvasState pen;
        dmg::hitbox::ViewerState viewer;
        {
            dmg::hitbox::Canvas canvas(picture, pen);
            dmg::hitbox::drawPicture(canvas, image, viewer, {500, 500}, 535, &underlay);
        }
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_UnderlayLoadAndFirstPicture)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    const dmg::test::TempFolder folder("dmgbench-underlay");
    meshPath = folder.path("ellipsoid.obj");
    dmg::test::writeEllipsoid(meshPath, kRings, kSegments);

    const std::map<std::string, double> times = dmg::test::medianTimes(argc, argv, 5);
    const auto import = times.find("BM_LibraryImport");
    const auto warm = times.find("BM_LibraryImportWarm");
    const auto load = times.find("BM_UnderlayLoadAndFirstPicture");
    if (import == times.end() || warm == times.end() || load == times.end() ||
        import->second <= 0 || warm->second <= 0) {
        std::fprintf(stderr, "no median for every benchmark\n");
        return 1;
    }
    std::printf(
        "underlay load median: %.0f ms; underlay load and first picture / library import alone: "
        "%.2f (against a warm import: %.2f)\n",
        load->second, load->second / import->second, load->second / warm->second);
    return 0;
}
