// dmgtool scale over 1,000 damage files against cp copying the same files, in one run: the ratio
// tells what loading, scaling and safely saving costs over merely moving the bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/TimeReporter.h"
#include "data/DamageImage.h"

// The spawned programs receive this process's environment.
extern char** environ;

namespace {

constexpr int kFileCount = 1000;

// Marks every record in use and gives columns 13, 14, 16 and 18 nonzero values, so the scale
// command has values in every record; record 2, for example, gets 10.2 in column 13 and 50 in
// column 16.
dmg::DamageImage InUseImage() {
    dmg::DamageImage image;
    for (int n = 1; n <= dmg::kRecordCount; ++n) {
        dmg::DamageRecord record = image.record(n);
        record.setByte(dmg::Field::inUse, 1);
        record.setSingle(dmg::Field::col13, 5.1f * static_cast<float>(n));
        record.setSingle(dmg::Field::col14, 0.25f);
        record.setSingle(dmg::Field::col16, 100.0f / static_cast<float>(n));
        record.setSingle(dmg::Field::col18, 3.0f);
    }
    return image;
}

// The files and the folder the copies go to, made once and removed at exit.
class BenchFiles {
  public:
    // mkdtemp replaces the XXXXXX in the buffer itself, which is why it gets pattern.data(). Names
    // use three hex digits, so file 0 is "000damage.dat" and file 999 is "3E7damage.dat", and
    // every file holds the same bytes.
    BenchFiles() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/dmgbench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        root_ = pattern;
        std::filesystem::create_directory(root_ / "copies");
        const dmg::DamageImage image = InUseImage();
        for (int i = 0; i < kFileCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%03Xdamage.dat", i);
            const std::string path = (root_ / name).string();
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(image.bytes.data()), dmg::kImageSize);
            files_.push_back(path);
        }
    }
    // Removes the folder and everything in it, the copies included.
    ~BenchFiles() { std::filesystem::remove_all(root_); }

    const std::vector<std::string>& files() const { return files_; }
    std::string copies() const { return (root_ / "copies").string(); }

  private:
    std::filesystem::path root_;
    std::vector<std::string> files_;
};

// Because this is a function-local static, the files are made on the first call from a benchmark
// rather than at start-up.
BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

// Runs the program with its output discarded and returns its exit status.
int RunProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output goes to /dev/null; standard error still reaches the terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns an error number instead of setting errno; when it fails, no child
    // exists to wait for.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal yields -1, so RunEachIteration treats it as a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each iteration runs the whole program once over all the files. Counting items as iterations
// times kFileCount makes the report show a per-file rate, and the first nonzero status ends the
// benchmark with an error naming the program.
void RunEachIteration(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state) {
        if (RunProgram(args) != 0) {
            state.SkipWithError(("failed: " + args.front()).c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
}

void CopyWithCp(benchmark::State& state) {
    // "--" ends cp's options; the last argument is the target folder, so every iteration
    // overwrites the same copies.
    std::vector<std::string> args{"cp", "--"};
    args.insert(args.end(), Files().files().begin(), Files().files().end());
    args.push_back(Files().copies());
    RunEachIteration(state, args);
}

// At 100 % every value stays as it is, so each iteration does the same work.
void ScaleWithDmgtool(benchmark::State& state) {
    std::vector<std::string> args{DMGTOOL_PATH, "scale", "--records", "1-30",
                                  "--columns",  "13-18", "--percent", "100"};
    args.insert(args.end(), Files().files().begin(), Files().files().end());
    RunEachIteration(state, args);
}

// The work happens in child processes, so wall-clock time is measured rather than this process's
// CPU time.
BENCHMARK(CopyWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ScaleWithDmgtool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    dmg::test::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // operator[] yields 0 for a benchmark that did not run or failed, so the check below prints a
    // ratio only when both have times; with 300 ms for scale and 60 ms for cp it prints 5.00.
    const double copy = reporter.realTime["CopyWithCp"];
    const double scale = reporter.realTime["ScaleWithDmgtool"];
    if (copy > 0 && scale > 0) {
        std::printf("dmgtool scale / cp over %d files: %.2f\n", kFileCount, scale / copy);
    }
    benchmark::Shutdown();
    return 0;
}
