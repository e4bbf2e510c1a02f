/*
 * Tests DamageDocument::SaveImage in a real temporary folder through FaultyFileSystem. A save
 * normally writes a temporary file beside the target and renames it over the target, keeping the
 * old mode, the links and the folder's entries. Where the folder refuses a temporary file, it
 * writes in place instead. A path that cannot be saved, or a failure at any file call, must leave
 * the old file, its mode, the folder and the working image unchanged, with no descriptor open.
 * ScopedUmask fixes the umask wherever a new file's mode is checked.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <optional>

#include "data/DamageDocument.h"
#include "tests/support/ErrorText.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/SampleImage.h"

namespace dmg::test {
namespace {

// Keeps the permission bits together with the setuid, setgid and sticky bits, and drops the file
// type.
mode_t permissionsOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Sets the umask for one test, so that the mode of a new file is known.
class ScopedUmask {
  public:
    // umask returns the mask it replaces, which the destructor puts back.
    explicit ScopedUmask(mode_t mask) : previous_(umask(mask)) {}
    ~ScopedUmask() { umask(previous_); }

  private:
    mode_t previous_;
};

class SaveImageTest : public testing::Test {
  protected:
    // Every save writes the pattern image unless a test sets another one.
    SaveImageTest() { document.working() = patternImage(); }

    // An old file whose bytes no save of the sample image would write.
    void writeOldTarget() {
        // 2500 bytes and mode 0640: a save that wrote any part of the file, or changed its mode,
        // would show.
        folder.write("target.dat", oldBytes);
        chmod(folder.path("target.dat").c_str(), 0640);
    }

    std::string target() const { return folder.path("target.dat"); }

    TempFolder folder;
    FaultyFileSystem files;
    DamageDocument document{files};
    const Bytes oldBytes = patternBytes(2500);
};

// A document that never loaded saves an image of 2110 zero bytes. A plain create of 0666 less the
// umask 027 gives 0640.
TEST_F(SaveImageTest, SaveBeforeAnyLoadWrites2110ZeroBytesWithThePlainCreateMode) {
    const ScopedUmask mask(027);
    DamageDocument fresh{files};
    fresh.SaveImage(target());
    EXPECT_EQ(folder.read("target.dat"), Bytes(2110, 0));
    EXPECT_EQ(permissionsOf(target()), 0640u);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"target.dat"});
}

TEST_F(SaveImageTest, LoadAndSaveGiveAByteIdenticalFile) {
    const Bytes original = bytesOf(patternImage());
    folder.write("target.dat", original);
    ASSERT_TRUE(document.LoadImage(target()));
    document.SaveImage(target());
    EXPECT_EQ(folder.read("target.dat"), original);
}

TEST_F(SaveImageTest, SavingALongerFileWritesOnly2110Bytes) {
    const Bytes longer = patternBytes(3000);
    folder.write("target.dat", longer);
    ASSERT_TRUE(document.LoadImage(target()));
    document.SaveImage(target());
    // The 3000-byte file is loaded and saved back, and the save leaves only its first 2110 bytes:
    // the tail is dropped.
    EXPECT_EQ(folder.read("target.dat"), Bytes(longer.begin(), longer.begin() + 2110));
}

TEST_F(SaveImageTest, ResetAfterASaveReturnsToTheLoadedFileAndTheHeaderNeverChanges) {
    const DamageImage original = patternImage();
    folder.write("target.dat", bytesOf(original));
    ASSERT_TRUE(document.LoadImage(target()));
    document.KeepLoaded();
    // Two scalings change the working image, and the header must stay as loaded through both.
    document.ScaleBlock({1, 1, 22, 30}, 53);
    document.ScaleBlock({13, 3, 14, 8}, 400);
    const DamageImage scaled = document.working();
    ASSERT_NE(scaled, original);
    EXPECT_TRUE(std::ranges::equal(scaled.header(), original.header()));
    document.SaveImage(target());
    // The save changes neither image: loaded stays the original, so ResetToLoaded returns to it
    // while the file holds the scaled image.
    EXPECT_EQ(document.working(), scaled);
    EXPECT_EQ(document.loaded(), original);
    document.ResetToLoaded();
    EXPECT_EQ(document.working(), original);
    EXPECT_EQ(imageOf(folder.read("target.dat")), scaled);
    EXPECT_TRUE(std::ranges::equal(imageOf(folder.read("target.dat")).header(), original.header()));
}

TEST_F(SaveImageTest, LongestFileNameStillGetsATemporaryFileBesideIt) {
    // 245 plus the 10 characters of "damage.dat" make 255 bytes. The save must still go through a
    // temporary file in the same folder and leave only the target behind.
    const std::string name = std::string(245, 'n') + "damage.dat";  // NAME_MAX, 255 bytes
    document.SaveImage(folder.path(name));
    EXPECT_EQ(folder.read(name), bytesOf(patternImage()));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{name});
}

struct LinkCase {
    const char* name;
    bool absolute;
};

class SaveThroughLink : public SaveImageTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(SaveThroughLink, ReplacesTheRealFileKeepingTheLinkAndThePermissions) {
    std::filesystem::create_directory(folder.path("store"));
    folder.write("store/real.dat", oldBytes);
    chmod(folder.path("store/real.dat").c_str(), 0604);
    // The link is made with either an absolute or a relative target.
    const std::string linkTarget =
        GetParam().absolute ? folder.path("store/real.dat") : std::string("store/real.dat");
    std::filesystem::create_symlink(linkTarget, folder.path("link.dat"));

    document.SaveImage(folder.path("link.dat"));

    EXPECT_TRUE(std::filesystem::is_symlink(folder.path("link.dat")));
    // The link is still a link, and its target text is unchanged.
    EXPECT_EQ(std::filesystem::read_symlink(folder.path("link.dat")).string(), linkTarget);
    EXPECT_EQ(folder.read("store/real.dat"), bytesOf(patternImage()));
    EXPECT_EQ(permissionsOf(folder.path("store/real.dat")), 0604u);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"link.dat", "store"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path("store")),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file left beside the real one
}

INSTANTIATE_TEST_SUITE_P(Links, SaveThroughLink,
                         testing::Values(LinkCase{"Absolute", true}, LinkCase{"Relative", false}),
                         [](const testing::TestParamInfo<LinkCase>& info) {
                             return info.param.name;
                         });

// The link is kept, and the file it names is created where the link points.
TEST_F(SaveImageTest, DanglingLinkGetsItsFileCreated) {
    std::filesystem::create_symlink("new.dat", folder.path("link.dat"));
    document.SaveImage(folder.path("link.dat"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path("link.dat")));
    EXPECT_EQ(folder.read("new.dat"), bytesOf(patternImage()));
}

struct BadPath {
    const char* name;
    std::string (*make)(const TempFolder& folder);
    const char* message;
};

class SaveToBadPath : public SaveImageTest, public testing::WithParamInterface<BadPath> {};

TEST_P(SaveToBadPath, FailsWithoutTouchingAnything) {
    folder.write("file.dat", oldBytes);
    std::filesystem::create_directory(folder.path("sub"));
    // The folder holds a file, an empty subfolder and a FIFO, and each of them is checked as
    // untouched after the failed save.
    mkfifo(folder.path("fifo").c_str(), 0666);
    const auto entries = folder.entries();
    EXPECT_EQ(errorText([&] { document.SaveImage(GetParam().make(folder)); }), GetParam().message);
    EXPECT_EQ(folder.entries(), entries);
    EXPECT_EQ(folder.read("file.dat"), oldBytes);
    EXPECT_TRUE(std::filesystem::is_fifo(folder.path("fifo")));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path("sub")));
    EXPECT_EQ(files.openDescriptors(), 0u);
}

// A missing folder, a file used as a folder, a trailing slash and an empty path all name no file
// that can be made, so they give "Invalid filename". An existing folder gives "File access
// denied".
INSTANTIATE_TEST_SUITE_P(
    Paths, SaveToBadPath,
    testing::Values(
        BadPath{"MissingFolder", [](const TempFolder& f) { return f.path("nowhere/x.dat"); },
                "Invalid filename"},
        BadPath{"BelowAFile", [](const TempFolder& f) { return f.path("file.dat/x.dat"); },
                "Invalid filename"},
        BadPath{"TrailingSlash", [](const TempFolder& f) { return f.path("nowhere/"); },
                "Invalid filename"},
        BadPath{"Empty", [](const TempFolder&) { return std::string(); }, "Invalid filename"},
        BadPath{"Folder", [](const TempFolder& f) { return f.path("sub"); }, "File access denied"},
        // An in-place write would block on it; replacing it would swap a FIFO for a file.
        BadPath{"Fifo", [](const TempFolder& f) { return f.path("fifo"); }, "File access denied"}),
    [](const testing::TestParamInfo<BadPath>& info) { return info.param.name; });

struct SaveFault {
    const char* name;
    FileCall step;
    int error;  // 0: the write is short instead
    const char* message;
    // When false, the save would create a new file, and after the failure the folder must be
    // empty.
    bool targetExists = true;
};

class SaveImageFault : public SaveImageTest, public testing::WithParamInterface<SaveFault> {};

TEST_P(SaveImageFault, LeavesTheOldFileAndNoTemporaryFile) {
    if (GetParam().targetExists) {
        writeOldTarget();
    }
    // An error of 0 selects a first write cut short at 1000 bytes instead of a call that fails.
    if (GetParam().error == 0) {
        files.shortenFirstWrite(1000);
    } else {
        files.failAt(GetParam().step, GetParam().error);
    }
    EXPECT_EQ(errorText([&] { document.SaveImage(target()); }), GetParam().message);
    if (GetParam().targetExists) {
        EXPECT_EQ(folder.read("target.dat"), oldBytes);
        EXPECT_EQ(permissionsOf(target()), 0640u);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"target.dat"});
    } else {
        // No temporary file is left behind by the failed new save.
        EXPECT_TRUE(folder.entries().empty());
    }
    EXPECT_EQ(document.working(), patternImage());
    EXPECT_EQ(files.openDescriptors(), 0u);
}

// Each errno reaches the user through the same texts as fileErrorMessage. The TryLock row shows
// that a target locked by another program gives "File in use by another program". A new file whose
// folder cannot be opened because it is missing gives "Invalid filename".
INSTANTIATE_TEST_SUITE_P(
    Steps, SaveImageFault,
    testing::Values(
        SaveFault{"ResolveLinks", FileCall::ResolveLinks, ELOOP, "Invalid filename"},
        SaveFault{"Status", FileCall::Status, EACCES, "File access denied"},
        // Root may write anything, so a read-only target is simulated here.
        SaveFault{"ReadOnlyTarget", FileCall::CheckWritable, EACCES, "File access denied"},
        SaveFault{"CreateTemporaryDiskFull", FileCall::CreateTemporary, ENOSPC, "Disk full"},
        SaveFault{"CreateTemporaryTooManyFiles", FileCall::CreateTemporary, EMFILE,
                  "Too many open files"},
        SaveFault{"ShortWrite", FileCall::Write, 0, "Disk full"},
        SaveFault{"WriteDiskFull", FileCall::Write, ENOSPC, "Disk full"},
        SaveFault{"WriteIoError", FileCall::Write, EIO, "I/O error 5"},
        SaveFault{"FlushToDisk", FileCall::FlushToDisk, EIO, "I/O error 5"},
        SaveFault{"SetPermissions", FileCall::SetPermissions, EIO, "I/O error 5"},
        SaveFault{"Close", FileCall::Close, EIO, "I/O error 5"},
        SaveFault{"Rename", FileCall::Rename, EIO, "I/O error 5"},
        SaveFault{"NewFileShortWrite", FileCall::Write, 0, "Disk full", false},
        SaveFault{"NewFileFlushToDisk", FileCall::FlushToDisk, EIO, "I/O error 5", false},
        SaveFault{"NewFileRename", FileCall::Rename, EIO, "I/O error 5", false},
        SaveFault{"SetOwner", FileCall::SetOwner, EIO, "I/O error 5"},
        SaveFault{"OpenFolder", FileCall::OpenFolder, EACCES, "File access denied"},
        SaveFault{"StatusOf", FileCall::StatusOf, EIO, "I/O error 5"},
        SaveFault{"OpenForLocking", FileCall::OpenForLocking, EMFILE, "Too many open files"},
        SaveFault{"TryLock", FileCall::TryLock, EWOULDBLOCK, "File in use by another program"},
        SaveFault{"NewFileInAFolderThatCannotBeOpened", FileCall::OpenFolder, ENOENT,
                  "Invalid filename", false}),
    [](const testing::TestParamInfo<SaveFault>& info) { return info.param.name; });

// The parameter is the errno with which creating the temporary file fails.
class SaveInPlaceFallback : public SaveImageTest, public testing::WithParamInterface<int> {};

TEST_P(SaveInPlaceFallback, WritesInPlaceWhereTheFolderRefusesATemporaryFile) {
    writeOldTarget();
    // With the temporary file refused by EACCES, EPERM or EROFS, the save writes into the existing
    // target. The target keeps mode 0640 and no other entry appears.
    files.failAt(FileCall::CreateTemporary, GetParam());
    document.SaveImage(target());
    EXPECT_EQ(folder.read("target.dat"), bytesOf(patternImage()));
    EXPECT_EQ(permissionsOf(target()), 0640u);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"target.dat"});
    EXPECT_EQ(files.openDescriptors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Refusals, SaveInPlaceFallback, testing::Values(EACCES, EPERM, EROFS));

TEST_F(SaveImageTest, InPlaceFallbackReportsItsOwnFailures) {
    writeOldTarget();
    files.failAt(FileCall::CreateTemporary, EROFS);
    // When the in-place open fails as well, it is the in-place open's error that is reported.
    files.failAt(FileCall::OpenForUpdate, EROFS);
    EXPECT_EQ(errorText([&] { document.SaveImage(target()); }), "File access denied");
    EXPECT_EQ(folder.read("target.dat"), oldBytes);

    // This save reaches the in-place write and has it cut short. That is reported as "Disk full",
    // and the target still holds its old bytes.
    files.failAt(FileCall::CreateTemporary, EACCES);
    files.shortenFirstWrite(1000);
    EXPECT_EQ(errorText([&] { document.SaveImage(target()); }), "Disk full");
    EXPECT_EQ(folder.read("target.dat"), oldBytes);
    EXPECT_EQ(files.openDescriptors(), 0u);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"target.dat"});
}

}  // namespace
}  // namespace dmg::test
