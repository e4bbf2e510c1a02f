/*
 * Checks three path helpers. directoryWithSeparator cuts a program path down to its folder and
 * appends one separator. applicationTitle derives a title from the file name. AppDir is run inside
 * a separate probe program started through popen, so that it reports the folder of a real running
 * executable, including one copied to a path over 600 characters long.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "captions/AppDir.h"

namespace dmg::test {
namespace {

// Input path, the separator and drive mark to cut on ('\0' for none), and the expected folder.
struct DirectoryCase {
    const char* path;
    char separator;
    char driveMark;
    const char* directory;
};

class DirectoryWithSeparatorTest : public testing::TestWithParam<DirectoryCase> {};

TEST_P(DirectoryWithSeparatorTest, KeepsRootsAndAppendsOneSeparator) {
    const DirectoryCase& c = GetParam();
    EXPECT_EQ(dmg::directoryWithSeparator(c.path, c.separator, c.driveMark), c.directory) << c.path;
}

// Everything up to and including the last separator, or the drive mark, is kept, and then one more
// separator is always added. So C:\dmgedit.exe gives C:\\, C:dmgedit.exe gives C:\, doubled
// separators stay, and with neither mark the result is the lone separator.
INSTANTIATE_TEST_SUITE_P(
    DriveLetters, DirectoryWithSeparatorTest,
    testing::Values(DirectoryCase{"C:\\Games\\dmgedit.exe", '\\', ':', "C:\\Games\\"},
                    DirectoryCase{"C:\\dmgedit.exe", '\\', ':', "C:\\\\"},
                    DirectoryCase{"C:dmgedit.exe", '\\', ':', "C:\\"},
                    DirectoryCase{"C:\\Games\\\\dmgedit.exe", '\\', ':', "C:\\Games\\\\\\"},
                    DirectoryCase{"\\dmgedit.exe", '\\', ':', "\\\\"},
                    DirectoryCase{"dmgedit.exe", '\\', ':', "\\"},
                    DirectoryCase{"", '\\', ':', "\\"}));

// With '\0' as the drive mark, a ':' inside a folder name cuts nothing, and a backslash is an
// ordinary character when '/' is the separator.
INSTANTIATE_TEST_SUITE_P(Slashes, DirectoryWithSeparatorTest,
                         testing::Values(DirectoryCase{"/usr/bin/dmgedit", '/', '\0', "/usr/bin/"},
                                         DirectoryCase{"/dmgedit", '/', '\0', "//"},
                                         DirectoryCase{"dmgedit", '/', '\0', "/"},
                                         DirectoryCase{"/opt/a:b/dmgedit", '/', '\0', "/opt/a:b/"},
                                         DirectoryCase{"/opt/dir\\name/dmgedit", '/', '\0',
                                                       "/opt/dir\\name/"}));

struct TitleCase {
    const char* path;
    const char* title;
};

class ApplicationTitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitleTest, FileNameToFirstDotRestLowerCase) {
    EXPECT_EQ(dmg::applicationTitle(GetParam().path), GetParam().title) << GetParam().path;
}

// The title is the last path component up to its first dot, with the first character kept as is
// and the rest lowercased. So "DMGEDIT" gives "Dmgedit", while a leading dot or a trailing slash
// gives an empty title.
INSTANTIATE_TEST_SUITE_P(Table, ApplicationTitleTest,
                         testing::Values(TitleCase{"/opt/x/DmgEdit.bin", "Dmgedit"},
                                         TitleCase{"dmgedit", "dmgedit"},
                                         TitleCase{"/usr/bin/DMGEDIT", "Dmgedit"},
                                         TitleCase{"/opt/v1.2/Dmg.Edit.x", "Dmg"},
                                         TitleCase{"/opt/x/.hidden", ""},
                                         TitleCase{"/opt/x/", ""}));

// Runs the probe, which prints AppDir(), from the given path and returns what it printed.
std::string appDirSeenFrom(const std::filesystem::path& executable) {
    // Appended: g++ 12 at -O3 reports a false -Wrestrict on "'" + a temporary string.
    std::string command = "'";
    // The path is wrapped in single quotes so the shell takes it as one word; it must itself
    // contain no single quote.
    command.append(executable.string()).append("'");
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return "popen failed";
    }
    std::string output;
    char buffer[512];
    // fread returns 0 at end of output or on error, which ends the loop.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, n);
    }
    const int status = pclose(pipe);
    // A probe that exits non-zero or is killed by a signal yields "probe failed", which never
    // equals a folder path.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : "probe failed";
}

class AppDirTest : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/dmg-appdir-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // canonical resolves symlinks in the temporary path, so the expected folder matches the
        // resolved path the probe reports.
        root_ = std::filesystem::canonical(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;
};

TEST_F(AppDirTest, IsTheRunningExecutablesFolder) {
    // DMG_APPDIR_PROBE is a macro naming the probe executable; it is resolved so that its parent
    // folder can be compared as text.
    const std::filesystem::path probe = std::filesystem::canonical(DMG_APPDIR_PROBE);
    EXPECT_EQ(appDirSeenFrom(probe), probe.parent_path().string() + "/");
}

// The executable's path is taken whole, however long: Linux paths are not cut at 260 characters.
TEST_F(AppDirTest, LongPathIsNotTruncated) {
    std::filesystem::path folder = root_;
    // Adds 50-character components until the folder path reaches at least 600 characters.
    while (folder.string().size() < 600) {
        folder /= std::string(50, 'd');
    }
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / "probe";
    std::filesystem::copy_file(DMG_APPDIR_PROBE, copy);
    // copy_file may not carry over the execute bit, so the owner is given read, write and execute
    // so that popen can run the copy.
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);

    EXPECT_EQ(appDirSeenFrom(copy), folder.string() + "/");
}

}  // namespace
}  // namespace dmg::test
