// A file system that cannot store an owner or a mode does not stop a save: it goes on without
// them, as every file on it does. A real owner or mode that cannot be kept makes the save write
// in place, so that the file keeps both.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "data/DamageDocument.h"
#include "tests/support/ErrorText.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/SampleImage.h"

namespace dmg::test {
namespace {

struct stat statusOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
}

enum class Road { ThroughATemporaryFile, InPlace };

struct AttributeRefusal {
    const char* name;
    FileCall step;
    int error;
    Road road;
};

class AttributeRefused : public testing::TestWithParam<AttributeRefusal> {
  protected:
    TempFolder folder;
    FaultyFileSystem files;
    DamageDocument document{files};
};

TEST_P(AttributeRefused, TheSaveGoesOnAndSavesTheFile) {
    folder.write("target.dat", patternBytes(2110));
    const std::string target = folder.path("target.dat");
    chmod(target.c_str(), 0640);
    const ino_t inode = statusOf(target).st_ino;
    files.failAt(GetParam().step, GetParam().error);
    document.working() = patternImage();
    EXPECT_EQ(errorText([&] { document.SaveImage(target); }), "no error");
    EXPECT_EQ(folder.read("target.dat"), bytesOf(patternImage()));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"target.dat"});
    EXPECT_EQ(statusOf(target).st_ino == inode, GetParam().road == Road::InPlace);
    if (GetParam().step == FileCall::SetOwner || GetParam().road == Road::InPlace) {
        EXPECT_EQ(statusOf(target).st_mode & 07777, 0640u);
    }
    EXPECT_EQ(files.openDescriptors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, AttributeRefused,
    testing::Values(
        // A file system without owners (FAT through FUSE) says ENOSYS or EOPNOTSUPP.
        AttributeRefusal{"OwnerNotStored", FileCall::SetOwner, ENOSYS, Road::ThroughATemporaryFile},
        AttributeRefusal{"OwnerNotSupported", FileCall::SetOwner, EOPNOTSUPP,
                         Road::ThroughATemporaryFile},
        // One that shows every file with one owner refuses even that owner: nothing to keep.
        AttributeRefusal{"OwnerRefusedWhereItIsTheSame", FileCall::SetOwner, EPERM,
                         Road::ThroughATemporaryFile},
        AttributeRefusal{"ModeNotStored", FileCall::SetPermissions, ENOSYS,
                         Road::ThroughATemporaryFile},
        AttributeRefusal{"ModeNotSupported", FileCall::SetPermissions, EOPNOTSUPP,
                         Road::ThroughATemporaryFile},
        // A mount that refuses chmod: the new file would lose the old mode, so it is written
        // over in place.
        AttributeRefusal{"ModeRefused", FileCall::SetPermissions, EPERM, Road::InPlace}),
    [](const testing::TestParamInfo<AttributeRefusal>& info) { return info.param.name; });

// A new file gets the plain create's bits when it is made: no mode to set, none to refuse.
TEST(NewFileAttributes, ANewFileNeedsNoModeChange) {
    TempFolder folder;
    FaultyFileSystem files;
    files.failAt(FileCall::SetPermissions, EPERM);
    DamageDocument document(files);
    document.working() = patternImage();
    const mode_t mask = umask(027);
    EXPECT_EQ(errorText([&] { document.SaveImage(folder.path("new.dat")); }), "no error");
    umask(mask);
    EXPECT_EQ(statusOf(folder.path("new.dat")).st_mode & 07777, 0640u);
    EXPECT_EQ(folder.read("new.dat"), bytesOf(patternImage()));
}

}  // namespace
}  // namespace dmg::test
