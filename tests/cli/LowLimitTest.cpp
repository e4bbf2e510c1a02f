// dmgtool under limits a user or an administrator may set: no thread to spare, little memory.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <sstream>

#include "ToolRun.h"
#include "cli/Command.h"
#include "cli/Dmgtool.h"
#include "data/TemporaryFiles.h"

namespace dmg::test {
namespace {

const std::string kSignalHandlerLine = std::string("dmgtool: ") + kSignalHandlerNote + "\n";

// A process limit binds no one with root's privileges: root's runs become nobody's.
std::optional<uid_t> unprivilegedUser() {
    if (geteuid() != 0) {
        return std::nullopt;
    }
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        throw std::runtime_error("no user nobody to run as");
    }
    return nobody->pw_uid;
}

DamageImage strongRecordOne() {
    DamageImage image;
    image.record(1).setByte(Field::inUse, 1);
    image.record(1).setSingle(Field::col13, 120.0f);
    return image;
}

struct ThreadLimitCase {
    const char* name;
    std::vector<std::string> args;  // "FILE" stands for a damage file that the run may write
    bool scalesTheFile;
};

void PrintTo(const ThreadLimitCase& param, std::ostream* out) {
    *out << param.name;
}

class OneProcessAllowed : public ::testing::TestWithParam<ThreadLimitCase> {};

// "ulimit -u 1": the watch for signals gets no thread of its own. The run says so once and does
// its work, the watch then in a signal handler.
TEST_P(OneProcessAllowed, SaysOnceThatASignalHandlerWatchesAndDoesItsWork) {
    const std::optional<uid_t> user = unprivilegedUser();
    TempFolder dir;
    dir.write("01damage.dat", strongRecordOne().bytes);
    if (user) {
        ASSERT_EQ(chown(dir.path().c_str(), *user, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(chown(dir.path("01damage.dat").c_str(), *user, static_cast<gid_t>(-1)), 0);
    }
    std::vector<std::string> args = GetParam().args;
    std::replace(args.begin(), args.end(), std::string("FILE"), dir.path("01damage.dat"));

    // A sanitizer's leak check at the end would need a thread too.
    const ToolResult limited =
        RunTool(args, RunSettings{{"ASAN_OPTIONS=detect_leaks=0"}, {{RLIMIT_NPROC, 1}}, user});
    if (limited.status == 127 && limited.err.empty()) {
        GTEST_SKIP() << "the run could not become an unprivileged user";
    }
    EXPECT_EQ(limited.status, 0);
    EXPECT_EQ(limited.err, kSignalHandlerLine);
    DamageImage expected = strongRecordOne();
    if (GetParam().scalesTheFile) {
        expected.record(1).setSingle(Field::col13, 60.0f);
    } else {
        EXPECT_EQ(limited.out, RunTool(args).out);
    }
    EXPECT_EQ(dir.read("01damage.dat"), bytesOf(expected));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"01damage.dat"});
}

INSTANTIATE_TEST_SUITE_P(Table, OneProcessAllowed,
                         ::testing::Values(ThreadLimitCase{"Version", {"--version"}, false},
                                           ThreadLimitCase{"Help", {"--help"}, false},
                                           ThreadLimitCase{"Cells", {"cells", "FILE"}, false},
                                           ThreadLimitCase{"Scale",
                                                           {"scale", "--records", "1", "--columns",
                                                            "13", "--percent", "50", "FILE"},
                                                           true}),
                         [](const auto& info) { return std::string(info.param.name); });

bool isNoteOrNothing(const std::string& err) {
    return err.empty() || err == kSignalHandlerLine;
}

ToolResult helpWithin(rlim_t bytes) {
    return RunTool({"--help"}, RunSettings{{}, {{RLIMIT_AS, bytes}}, std::nullopt});
}

// "ulimit -v" anywhere from plenty down to too little to load the program: every run ends by
// itself, with its work done (perhaps saying that a signal handler watches) or with "Out of
// memory" and status 1, never by an abort.
TEST(MemoryLimit, NoLimitEndsARunByASignal) {
    if (kSanitizedBuild) {
        GTEST_SKIP() << "a sanitizer's shadow memory does not fit under a memory limit";
    }
    constexpr rlim_t kMiB = 1024 * 1024;
    // The least memory with which the help comes out as usual, found by halving.
    rlim_t low = 0;
    rlim_t high = 4096 * kMiB;
    ASSERT_EQ(helpWithin(high).status, 0) << "4 GiB should be plenty";
    while (high - low > kMiB / 4) {
        const rlim_t middle = low + (high - low) / 2;
        const ToolResult run = helpWithin(middle);
        (run.status == 0 && run.err.empty() ? high : low) = middle;
    }
    const std::string help = helpWithin(high).out;
    int notesSeen = 0;
    int outOfMemorySeen = 0;
    for (rlim_t limit = high; limit > kMiB; limit -= kMiB / 4) {
        const ToolResult run = helpWithin(limit);
        SCOPED_TRACE("limit " + std::to_string(limit) + ", stderr: " + run.err);
        ASSERT_LT(run.status, 128) << "ended by signal " << run.status - 128;
        if (run.status == 127) {
            // The loader could not map the program's libraries: nothing of dmgtool ran.
            EXPECT_NE(run.err.find("error while loading shared libraries"), std::string::npos);
            break;
        }
        if (run.status == 0) {
            EXPECT_EQ(run.out, help);
            EXPECT_TRUE(isNoteOrNothing(run.err));
            notesSeen += !run.err.empty();
        } else {
            // Before main, a library may be the one to say so ("libgomp: Out of memory ...").
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("Out of memory"), std::string::npos);
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
            ++outOfMemorySeen;
        }
    }
    EXPECT_GT(notesSeen + outOfMemorySeen, 0) << "no limit tried was tight enough to matter";
}

// A command whose allocation fails, as one may at any moment under a memory limit.
int failToAllocate(const cli::Arguments&, std::ostream&, std::ostream&) {
    throw std::bad_alloc();
}

TEST(FailedAllocation, IsOutOfMemoryWithTheCommandsErrorStatus) {
    for (const int errorStatus : {cli::kExitFailure, cli::kExitUsage}) {
        const cli::Command command{"grow", "", "", {}, failToAllocate, errorStatus};
        const cli::Command* const commands[] = {&command};
        std::ostringstream out;
        std::ostringstream err;
        const std::vector<std::string> args{"grow"};
        EXPECT_EQ(cli::runDmgtool(args, commands, out, err), errorStatus);
        EXPECT_EQ(err.str(), "dmgtool: Out of memory\n");
        EXPECT_EQ(out.str(), "");
    }
}

}  // namespace
}  // namespace dmg::test
