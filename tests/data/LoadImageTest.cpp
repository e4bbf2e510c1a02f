/*
 * Tests DamageDocument::LoadImage against a FaultyFileSystem in a temporary folder: which paths it
 * accepts, how it treats a file of the wrong length or one read in pieces, and that a failure at
 * any file call leaves the document as it was. SetUp first makes the working and loaded images
 * differ and takes a snapshot of both. expectNothingChanged can then tell whether a failed load
 * touched either image or left a descriptor open. Thrown errors are compared as text through
 * errorText.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "data/DamageDocument.h"
#include "tests/support/ErrorText.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/SampleImage.h"

namespace dmg::test {
namespace {

class LoadImageTest : public testing::Test {
  protected:
    // Working and loaded image differ and are unlike any file the tests load.
    void SetUp() override {
        // Only this change is in place when KeepLoaded runs, so the change after it makes the
        // working image differ from the loaded one.
        document.working().record(1).setByte(Field::col2, 0xAA);
        document.KeepLoaded();
        document.working().record(2).setByte(Field::col3, 0xBB);
        workingBefore = document.working();
        loadedBefore = document.loaded();
    }

    // Every failed load must end this way: both images equal their SetUp snapshots and the
    // fault-injecting file system holds no open descriptor.
    void expectNothingChanged() const {
        EXPECT_EQ(document.working(), workingBefore);
        EXPECT_EQ(document.loaded(), loadedBefore);
        EXPECT_EQ(files.openDescriptors(), 0u);
    }

    TempFolder folder;
    FaultyFileSystem files;
    // Declared after files, so files is already constructed when document takes it, and document
    // is destroyed first.
    DamageDocument document{files};
    DamageImage workingBefore;
    DamageImage loadedBefore;
};

// name becomes the test's suffix, make builds the path inside the folder, and isFile says whether
// LoadImage must return true.
struct PathCase {
    const char* name;
    std::string (*make)(const TempFolder& folder);  // returns the path to load
    bool isFile;
};

class LoadImagePath : public LoadImageTest, public testing::WithParamInterface<PathCase> {};

TEST_P(LoadImagePath, LoadsOnlyAnExistingRegularFile) {
    const std::string path = GetParam().make(folder);
    // Every case must come back without throwing: a path that is not a regular file gives false,
    // not an error.
    ASSERT_EQ(document.LoadImage(path), GetParam().isFile);
    if (GetParam().isFile) {
        EXPECT_EQ(document.working(), patternImage());
        // A successful load replaces only the working image; copying it to the loaded image is
        // left to KeepLoaded.
        EXPECT_EQ(document.loaded(), loadedBefore);  // KeepLoaded is the caller's step
        EXPECT_EQ(files.openDescriptors(), 0u);
    } else {
        expectNothingChanged();
    }
}

// Writes the bytes of the pattern image, so any case built on this file must load exactly
// patternImage.
std::string regularFile(const TempFolder& folder) {
    folder.write("file.dat", bytesOf(patternImage()));
    return folder.path("file.dat");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LoadImagePath,
    testing::Values(
        PathCase{"RegularFile", regularFile, true},
        PathCase{"ReadOnlyFile",
                 [](const TempFolder& f) {
                     const std::string path = regularFile(f);
                     // Read-only permission is enough, since loading only reads.
                     chmod(path.c_str(), 0444);
                     return path;
                 },
                 true},
        PathCase{"LinkToFile",
                 [](const TempFolder& f) {
                     regularFile(f);
                     // The relative target "file.dat" is resolved against the link's folder, so
                     // the link names the regular file.
                     std::filesystem::create_symlink("file.dat", f.path("link"));
                     return f.path("link");
                 },
                 true},
        PathCase{"Missing", [](const TempFolder& f) { return f.path("missing.dat"); }, false},
        PathCase{"Folder", [](const TempFolder& f) { return f.path(""); }, false},
        PathCase{"LinkToFolder",
                 [](const TempFolder& f) {
                     std::filesystem::create_symlink(".", f.path("link"));
                     return f.path("link");
                 },
                 false},
        PathCase{"DanglingLink",
                 [](const TempFolder& f) {
                     std::filesystem::create_symlink("gone.dat", f.path("link"));
                     return f.path("link");
                 },
                 false},
        PathCase{"Fifo",  // would hang a blocking open or read
                 [](const TempFolder& f) {
                     mkfifo(f.path("fifo").c_str(), 0666);
                     return f.path("fifo");
                 },
                 false},
        PathCase{"BelowAFile", [](const TempFolder& f) { return regularFile(f) + "/inner.dat"; },
                 false},
        PathCase{"Empty", [](const TempFolder&) { return std::string(); }, false}),
    [](const testing::TestParamInfo<PathCase>& info) { return info.param.name; });

// One byte short of a full image: the load throws "Read beyond end of file" and keeps no part of
// what it read.
TEST_F(LoadImageTest, FileOneByteShortIsReadBeyondEndOfFile) {
    Bytes bytes = bytesOf(patternImage());
    bytes.pop_back();
    folder.write("short.dat", bytes);
    EXPECT_EQ(errorText([&] { document.LoadImage(folder.path("short.dat")); }),
              "Read beyond end of file");
    expectNothingChanged();
}

// Of 3000 bytes, only the first 2110 form the image; the rest are ignored and do not count as an
// error.
TEST_F(LoadImageTest, LongerFileGivesItsFirst2110Bytes) {
    const Bytes bytes = patternBytes(3000);
    folder.write("long.dat", bytes);
    ASSERT_TRUE(document.LoadImage(folder.path("long.dat")));
    EXPECT_EQ(document.working(), imageOf(bytes));
}

TEST_F(LoadImageTest, ShortAndInterruptedReadsAreNotTheEndOfTheFile) {
    folder.write("file.dat", bytesOf(patternImage()));
    // Reads come back at most 100 bytes at a time, so LoadImage must keep reading until the image
    // is full rather than take a short read as the end of the file.
    files.readInChunks(100);
    ASSERT_TRUE(document.LoadImage(folder.path("file.dat")));
    EXPECT_EQ(document.working(), patternImage());
}

// step is the file call that fails, error the errno it fails with, and message the text the load
// must throw.
struct LoadFault {
    const char* name;
    FileCall step;
    int error;
    const char* message;
};

class LoadImageFault : public LoadImageTest, public testing::WithParamInterface<LoadFault> {};

TEST_P(LoadImageFault, LeavesBothImagesAsTheyWere) {
    folder.write("file.dat", bytesOf(patternImage()));
    files.failAt(GetParam().step, GetParam().error);
    EXPECT_EQ(errorText([&] { document.LoadImage(folder.path("file.dat")); }), GetParam().message);
    expectNothingChanged();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LoadImageFault,
    testing::Values(LoadFault{"OpenTooManyFiles", FileCall::OpenForReading, EMFILE,
                              "Too many open files"},
                    LoadFault{"OpenVanished", FileCall::OpenForReading, ENOENT, "File not found"},
                    LoadFault{"OpenDenied", FileCall::OpenForReading, EACCES, "File access denied"},
                    LoadFault{"Read", FileCall::Read, EIO, "I/O error 5"},
                    LoadFault{"Close", FileCall::Close, EIO, "I/O error 5"}),
    [](const testing::TestParamInfo<LoadFault>& info) { return info.param.name; });

}  // namespace
}  // namespace dmg::test
