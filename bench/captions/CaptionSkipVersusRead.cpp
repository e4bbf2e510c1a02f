// The caption reader over a 256 MiB caption file of one line with no line end, against plain
// reads of the same file through a buffer of the same size, in one run: the ratio tells what
// skipping the line's bytes past its first 4096 costs over merely reading them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/TimeReporter.h"
#include "captions/CaptionFile.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr std::size_t kFileSize = 256 * 1024 * 1024;
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kRowCaptionCells = 31;

// The file, written once in pieces into a folder removed at exit.
class LongLineFile {
  public:
    LongLineFile() : folder_("dmgbench") {
        std::ofstream out(path(), std::ios::binary);
        const std::string block(kBufferSize, 'x');
        for (std::size_t written = 0; written < kFileSize; written += block.size()) {
            out << block;
        }
    }

    std::string path() const { return folder_.path("DM Row Headers.txt"); }

  private:
    dmg::test::TempFolder folder_;
};

const LongLineFile& File() {
    static const LongLineFile file;
    return file;
}

void ReadPlainly(benchmark::State& state) {
    std::vector<char> buffer(kBufferSize);
    for (auto _ : state) {
        const int fd = open(File().path().c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t total = 0;
        for (ssize_t got; (got = read(fd, buffer.data(), buffer.size())) > 0;) {
            total += static_cast<std::size_t>(got);
        }
        close(fd);
        benchmark::DoNotOptimize(total);
    }
}

void ReadCaptions(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(dmg::readCaptionCells(File().path(), kRowCaptionCells));
    }
}

BENCHMARK(ReadPlainly)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(ReadCaptions)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    dmg::test::TimeReporter reporter;
    File();  // written before the first measurement, so that every read finds it cached
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.realTime["ReadPlainly"];
    const double captions = reporter.realTime["ReadCaptions"];
    if (plain > 0 && captions > 0) {
        std::printf("caption line skipped / read alone: %.2f\n", captions / plain);
    }
    benchmark::Shutdown();
    return 0;
}
