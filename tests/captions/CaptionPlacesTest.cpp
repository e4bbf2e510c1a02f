/*
 * Checks where caption files are looked for. captionPlaces derives, from the editor's folder, an
 * install layout, XDG_CONFIG_HOME and HOME, whether the editor is installed, along with its user
 * folder and system folder. captionPath then takes those places and picks each caption file's
 * path, asking an existence check about the user's copy only when the editor is installed.
 * Existence is answered by an injected lambda that records every path asked, and the last test
 * uses the default check against real folders.
 */
#include "captions/CaptionPlaces.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/TempFolder.h"

namespace dmg::test {
namespace {

using dmg::CaptionPlaces;
using dmg::CaptionRead;

// The editor folder's place under an install root, and the system folder relative to it.
// "/usr/lib/dmgedit/" joined with "../../../etc/dmgedit" steps up to "/" and expects
// "/etc/dmgedit/"; under "/tmp/root/" it expects "/tmp/root/etc/dmgedit/", so the join is expected
// to come back normalised.
const dmg::InstallLayout kUsrLayout{"lib/dmgedit", "../../../etc/dmgedit"};

struct PlacesCase {
    const char* name;
    const char* editorFolder;
    const char* xdgConfigHome;  // null: unset
    // Null means HOME is unset; an empty userFolder or systemFolder means no such folder is
    // expected.
    const char* home;
    bool installed;
    const char* userFolder;
    const char* systemFolder;
};

// gtest prints a parameter through PrintTo in its output, so a failing case shows its name rather
// than raw bytes.
void PrintTo(const PlacesCase& param, std::ostream* out) {
    *out << param.name;
}

class CaptionPlacesTest : public ::testing::TestWithParam<PlacesCase> {};

TEST_P(CaptionPlacesTest, FollowTheEditorsFolderAndTheUsersEnvironment) {
    const PlacesCase& param = GetParam();
    // Nulls are passed straight through to stand for unset variables.
    const CaptionPlaces places =
        dmg::captionPlaces(param.editorFolder, kUsrLayout, param.xdgConfigHome, param.home);
    EXPECT_EQ(places.installed, param.installed);
    EXPECT_EQ(places.userFolder, param.userFolder);
    EXPECT_EQ(places.systemFolder, param.systemFolder);
}

// XDG_CONFIG_HOME counts only when it is absolute, and a trailing slash is not doubled. With
// neither HOME nor a usable XDG_CONFIG_HOME, the user folder is empty. The editor counts as
// installed only when its folder ends in the whole components "lib/dmgedit", and when it is not
// installed both folders stay empty.
INSTANTIATE_TEST_SUITE_P(
    Table, CaptionPlacesTest,
    ::testing::Values(
        PlacesCase{"Installed", "/usr/lib/dmgedit/", nullptr, "/home/pilot", true,
                   "/home/pilot/.config/dmgedit/", "/etc/dmgedit/"},
        PlacesCase{"InstalledUnderAnotherRoot", "/tmp/root/usr/lib/dmgedit/", nullptr,
                   "/home/pilot", true, "/home/pilot/.config/dmgedit/", "/tmp/root/etc/dmgedit/"},
        PlacesCase{"OwnConfigurationFolder", "/usr/lib/dmgedit/", "/home/pilot/settings",
                   "/home/pilot", true, "/home/pilot/settings/dmgedit/", "/etc/dmgedit/"},
        PlacesCase{"ConfigurationFolderWithSlash", "/usr/lib/dmgedit/", "/cfg/", "/home/pilot",
                   true, "/cfg/dmgedit/", "/etc/dmgedit/"},
        // The standard asks a relative XDG_CONFIG_HOME to be ignored, and an empty one.
        PlacesCase{"RelativeConfigurationFolder", "/usr/lib/dmgedit/", "settings", "/home/pilot",
                   true, "/home/pilot/.config/dmgedit/", "/etc/dmgedit/"},
        PlacesCase{"EmptyConfigurationFolder", "/usr/lib/dmgedit/", "", "/home/pilot", true,
                   "/home/pilot/.config/dmgedit/", "/etc/dmgedit/"},
        PlacesCase{"NoHome", "/usr/lib/dmgedit/", nullptr, nullptr, true, "", "/etc/dmgedit/"},
        // Run from a folder of its own, the editor looks at no other.
        PlacesCase{"BuildFolder", "/work/dmgedit/build/default/bin/", nullptr, "/home/pilot", false,
                   "", ""},
        // Only the whole folder name counts: "mylib/dmgedit" is no install layout's folder.
        PlacesCase{"FolderNameEndingAlike", "/opt/mylib/dmgedit/", nullptr, "/home/pilot", false,
                   "", ""}),
    [](const ::testing::TestParamInfo<PlacesCase>& info) { return info.param.name; });

// Where each caption file is read from, given which of the user's files are there.
struct PathCase {
    const char* name;
    bool installed;
    CaptionRead when;
    // Holds full paths under the user folder that the fake existence check reports as there.
    std::set<std::string> there;  // the user's files that are there
    // Expected results for the row file and the column file.
    const char* rowFile;
    const char* columnFile;
};

void PrintTo(const PathCase& param, std::ostream* out) {
    *out << param.name;
}

class CaptionPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(CaptionPathTest, EachFileComesFromTheUsersFolderWhenItIsThere) {
    const PathCase& param = GetParam();
    CaptionPlaces places;
    places.installed = param.installed;
    // The editor folder shows only in the paths chosen for a not-installed editor on a load
    // command; installed cases never use it.
    places.editorFolder = "/app/";
    places.userFolder = "/home/pilot/.config/dmgedit/";
    places.systemFolder = "/etc/dmgedit/";
    std::set<std::string> asked;
    // Records each path asked, so the test can prove that a not-installed editor asks nothing.
    const auto isThere = [&](const std::string& path) {
        asked.insert(path);
        return param.there.count(path) != 0;
    };
    // Row and column are resolved independently with the same check, so one user file can be used
    // while the other comes from the system folder.
    EXPECT_EQ(dmg::captionPath(places, dmg::kRowCaptionFile, param.when, isThere), param.rowFile);
    EXPECT_EQ(dmg::captionPath(places, dmg::kColumnCaptionFile, param.when, isThere),
              param.columnFile);
    if (!param.installed) {
        EXPECT_TRUE(asked.empty()) << "run from its own folder, the editor asks for no user file";
    }
}

const std::string kUserRows = "/home/pilot/.config/dmgedit/DM Row Headers.txt";
const std::string kUserColumns = "/home/pilot/.config/dmgedit/DM Column Headers.txt";

// From its own folder, the editor takes bare file names at start-up and prefixes its own folder on
// a load command, even when user files are present. Installed, each file comes from the user
// folder when that file is there, and otherwise from the system folder.
INSTANTIATE_TEST_SUITE_P(
    Table, CaptionPathTest,
    ::testing::Values(PathCase{"OwnFolderAtStartUp",
                               false,
                               CaptionRead::StartUp,
                               {kUserRows, kUserColumns},
                               "DM Row Headers.txt",
                               "DM Column Headers.txt"},
                      PathCase{"OwnFolderOnALoad",
                               false,
                               CaptionRead::LoadCommand,
                               {kUserRows},
                               "/app/DM Row Headers.txt",
                               "/app/DM Column Headers.txt"},
                      PathCase{"InstalledWithoutTheUsersFiles",
                               true,
                               CaptionRead::StartUp,
                               {},
                               "/etc/dmgedit/DM Row Headers.txt",
                               "/etc/dmgedit/DM Column Headers.txt"},
                      PathCase{"InstalledWithBothOfTheUsersFiles",
                               true,
                               CaptionRead::LoadCommand,
                               {kUserRows, kUserColumns},
                               "/home/pilot/.config/dmgedit/DM Row Headers.txt",
                               "/home/pilot/.config/dmgedit/DM Column Headers.txt"},
                      PathCase{"InstalledWithTheUsersRowsAlone",
                               true,
                               CaptionRead::StartUp,
                               {kUserRows},
                               "/home/pilot/.config/dmgedit/DM Row Headers.txt",
                               "/etc/dmgedit/DM Column Headers.txt"},
                      PathCase{"InstalledWithTheUsersColumnsAlone",
                               true,
                               CaptionRead::LoadCommand,
                               {kUserColumns},
                               "/etc/dmgedit/DM Row Headers.txt",
                               "/home/pilot/.config/dmgedit/DM Column Headers.txt"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

// Uses the overload without a check, so it runs against the real filesystem.
TEST(CaptionPathTest, AUsersFileThatIsThereButNoFileIsStillTheOneNamed) {
    TempFolder folder;
    // A folder is made under the row file's name; the column file is not made at all, and the
    // system folder does not exist either.
    std::filesystem::create_directories(folder.path("config/dmgedit/DM Row Headers.txt"));
    CaptionPlaces places;
    places.installed = true;
    places.userFolder = folder.path("config/dmgedit/");
    places.systemFolder = folder.path("etc/dmgedit/");
    // A folder in its place is reported when it is read ("Cannot open file ..."), rather than
    // passed over for the system's file without a word.
    EXPECT_EQ(dmg::captionPath(places, dmg::kRowCaptionFile, CaptionRead::StartUp),
              folder.path("config/dmgedit/DM Row Headers.txt"));
    // The user's column file is absent, so the system path is given even though it does not exist.
    EXPECT_EQ(dmg::captionPath(places, dmg::kColumnCaptionFile, CaptionRead::StartUp),
              folder.path("etc/dmgedit/DM Column Headers.txt"));
}

}  // namespace
}  // namespace dmg::test
