// A save that replaced its file but could not flush the folder says exactly that, with its own
// exit status, instead of calling the replaced file unchanged. The folder's flush is made to fail
// for real by strace's fault injection.
#include <gtest/gtest.h>

#include <optional>

#include "ToolRun.h"

namespace dmg::test {
namespace {

// strace failing the fsync calls from the count-th on with EIO; nullopt where it cannot run.
std::optional<std::vector<std::string>> FailingFsyncFrom(int count) {
    if (RunToolUnder({"strace", "-f", "-qq", "-o", "/dev/null"}, {"--version"}).status != 0) {
        return std::nullopt;
    }
    return std::vector<std::string>{
        "strace",      "-f",        "-qq",
        "-o",          "/dev/null", "-e",
        "trace=fsync", "-e",        "inject=fsync:error=EIO:when=" + std::to_string(count) + "+"};
}

std::string NotFlushed(const std::string& path) {
    return "dmgtool: " + path +
           ": Saved, but the folder could not be flushed (I/O error 5): the new file may not "
           "survive a power cut\n";
}

TEST(FolderFlush, ABatchWhoseFolderCannotBeFlushedSaysTheFilesWereSaved) {
    // A batch flushes no file on its own, only the file system and then the folder.
    const auto strace = FailingFsyncFrom(1);
    if (!strace) {
        GTEST_SKIP() << "strace cannot trace here (not installed, or ptrace refused)";
    }
    TempFolder dir;
    dir.write("fs1.dat", ImageWithCol13(120.0f).bytes);
    dir.write("fs2.dat", ImageWithCol13(120.0f).bytes);
    const ToolResult result =
        RunToolUnder(*strace, {"scale", "--records", "1", "--columns", "13", "--percent", "50",
                               dir.path("fs1.dat"), dir.path("fs2.dat")});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, NotFlushed(dir.path("fs1.dat")) + NotFlushed(dir.path("fs2.dat")));
    DamageImage scaled = ImageWithCol13(120.0f);
    scaled.record(1).setSingle(Field::col13, 60.0f);
    EXPECT_EQ(dir.read("fs1.dat"), bytesOf(scaled));
    EXPECT_EQ(dir.read("fs2.dat"), bytesOf(scaled));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"fs1.dat", "fs2.dat"}));
}

TEST(FolderFlush, ASingleSaveWhoseFolderCannotBeFlushedSaysTheFileWasSaved) {
    // The first fsync flushes the new file, the second its folder.
    const auto strace = FailingFsyncFrom(2);
    if (!strace) {
        GTEST_SKIP() << "strace cannot trace here (not installed, or ptrace refused)";
    }
    TempFolder dir;
    dir.write("base.dat", ImageWithCol13(120.0f).bytes);
    dir.write("values.csv", "record,col2\n1,77\n");
    const ToolResult result =
        RunToolUnder(*strace, {"import", "--base", dir.path("base.dat"), dir.path("values.csv"),
                               "-o", dir.path("out.dat")});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, NotFlushed(dir.path("out.dat")));
    DamageImage imported = ImageWithCol13(120.0f);
    imported.record(1).setByte(Field::col2, 77);
    EXPECT_EQ(dir.read("out.dat"), bytesOf(imported));
}

}  // namespace
}  // namespace dmg::test
