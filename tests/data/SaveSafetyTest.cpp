// What a save keeps of the file it replaces (its other names, owner, mode) and how the in-place
// write keeps the old bytes when the new ones cannot all be written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>

#include "data/DamageDocument.h"
#include "data/Save.h"
#include "tests/support/ErrorText.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/SampleImage.h"

namespace dmg::test {
namespace {

// Owner and group ids that the root-only tests give the target before saving; the tests then
// expect the save to leave these same ids on the file.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// A failing stat is recorded as a test failure that names the path, and the zero-filled struct is
// still returned so the caller's comparisons simply fail.
struct stat statusOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
}

// Runs body in a child process and gives its exit status; the child never returns into the
// test framework, so limits and identities it takes stay its own.
int inChildProcess(const std::function<bool()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        // _exit skips atexit handlers and stdio flushing in the child, so the test framework's
        // state copied by fork is never torn down or reported twice.
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal gives 128 plus the signal number, so it can never read as the 0
    // of a body that returned true.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class SaveSafetyTest : public testing::Test {
  protected:
    // Every document's working image is the pattern image, so a successful save writes
    // bytesOf(patternImage()), which is 2110 bytes.
    SaveSafetyTest() { document.working() = patternImage(); }

    std::string target() const { return folder.path("target.dat"); }
    // The default of 2110 matches the new image's size; tests pass 2500 for an old file that the
    // save must shorten and 1500 for one it must lengthen.
    void writeOld(std::size_t size = 2110) {
        oldBytes = patternBytes(size);
        folder.write("target.dat", oldBytes);
        // The mode 0640 is what later checks expect to survive the save.
        chmod(target().c_str(), 0640);
    }

    TempFolder folder;
    FaultyFileSystem files;
    // Declared after files, so files is built first; the document makes its file calls through
    // files, which is how failAt steers them.
    DamageDocument document{files};
    // Kept so that failed saves can be checked to have left exactly these bytes.
    Bytes oldBytes;
};

TEST_F(SaveSafetyTest, EveryNameOfAHardLinkedFileSeesTheNewBytes) {
    writeOld();
    ASSERT_EQ(link(target().c_str(), folder.path("other.dat").c_str()), 0);
    const ino_t inode = statusOf(target()).st_ino;
    document.SaveImage(target());
    EXPECT_EQ(folder.read("target.dat"), bytesOf(patternImage()));
    EXPECT_EQ(folder.read("other.dat"), bytesOf(patternImage()));
    // A temporary file renamed over the target would get a new inode and break the link; the same
    // inode and a link count of 2 show the bytes went into the existing file.
    EXPECT_EQ(statusOf(target()).st_ino, inode);
    EXPECT_EQ(statusOf(target()).st_nlink, 2u);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"other.dat", "target.dat"}));
}

TEST_F(SaveSafetyTest, RootSavingAnotherUsersFileKeepsItsOwnerGroupAndMode) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file to another user";
    }
    writeOld();
    ASSERT_EQ(chown(target().c_str(), kNobody, kNogroup), 0);
    document.SaveImage(target());
    const struct stat after = statusOf(target());
    EXPECT_EQ(after.st_uid, kNobody);
    EXPECT_EQ(after.st_gid, kNogroup);
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits from st_mode.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.read("target.dat"), bytesOf(patternImage()));
}

// Records what the file written to looked like when its first byte arrived.
class WatchingFileSystem : public FaultyFileSystem {
  public:
    FileResult writeAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) override {
        struct stat info {};
        // Only the first writeAt call is recorded, because firstWrite is set then and later calls
        // pass straight through.
        if (!firstWrite && fstat(fd, &info) == 0) {
            firstWrite = info;
        }
        return FaultyFileSystem::writeAt(fd, bytes, offset);
    }
    std::optional<struct stat> firstWrite;
};

TEST_F(SaveSafetyTest, TheTemporaryFileHasTheKeptModeAndOwnerBeforeItsFirstByte) {
    writeOld();
    // Mode 0604 is set only here, so a temporary file that somehow got writeOld's 0640 would fail
    // the check.
    chmod(target().c_str(), 0604);
    WatchingFileSystem watching;
    DamageDocument watched{watching};
    watched.working() = patternImage();
    watched.SaveImage(target());
    ASSERT_TRUE(watching.firstWrite.has_value());
    EXPECT_EQ(watching.firstWrite->st_mode & 07777, 0604u);
    EXPECT_EQ(watching.firstWrite->st_uid, geteuid());
    // The file that took the first byte ended up with the target's inode, so the temporary file
    // was renamed into place and already had its mode and owner when writing began.
    EXPECT_EQ(watching.firstWrite->st_ino, statusOf(target()).st_ino);  // it became the file
}

class RenameRefused : public SaveSafetyTest, public testing::WithParamInterface<int> {};

TEST_P(RenameRefused, EndsInAnInPlaceWriteWithTheRightBytes) {
    // 2500 old bytes against 2110 new ones, so the matching read below also proves the in-place
    // write truncated the tail.
    writeOld(2500);
    const ino_t inode = statusOf(target()).st_ino;
    // The rename fails with the parameter's error, EPERM or EACCES, and the save must still
    // finish.
    files.failAt(FileCall::Rename, GetParam());
    document.SaveImage(target());
    EXPECT_EQ(folder.read("target.dat"), bytesOf(patternImage()));
    EXPECT_EQ(statusOf(target()).st_ino, inode);
    EXPECT_EQ(statusOf(target()).st_mode & 07777, 0640u);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"target.dat"});
    EXPECT_EQ(files.openDescriptors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Errors, RenameRefused, testing::Values(EPERM, EACCES));

// The file system refuses to give the new file the old one's owner, which differs from the
// saving program's: the file is written in place and stays its owner's.
TEST_F(SaveSafetyTest, AnOwnerThatCannotBeKeptMeansTheFileIsWrittenInPlace) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file to another user";
    }
    writeOld();
    ASSERT_EQ(chown(target().c_str(), kNobody, kNogroup), 0);
    const ino_t inode = statusOf(target()).st_ino;
    // Refusing to set the owner is what pushes this save into an in-place write.
    files.failAt(FileCall::SetOwner, EPERM);
    document.SaveImage(target());
    EXPECT_EQ(folder.read("target.dat"), bytesOf(patternImage()));
    EXPECT_EQ(statusOf(target()).st_ino, inode);
    EXPECT_EQ(statusOf(target()).st_uid, kNobody);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"target.dat"});
}

TEST_F(SaveSafetyTest, AUserWhoMayWriteAnotherUsersFileInASharedStickyFolderSavesIt) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to make the shared folder and to become nobody";
    }
    // Mode 0755 lets the child, once it is no longer root, pass through the test's folder to reach
    // shared.
    chmod(folder.path().c_str(), 0755);
    const std::string shared = folder.path("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    // The sticky bit stops a non-owner from removing or renaming over root's file in this folder,
    // so the child's save can only write in place.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string file = shared + "/target.dat";
    folder.write("shared/target.dat", patternBytes(2110));
    ASSERT_EQ(chmod(file.c_str(), 0666), 0);  // root's, writable by everyone

    const int status = inChildProcess([&] {
        // The group is changed first, since after setuid drops root the process could no longer
        // call setgid.
        if (setgid(kNogroup) != 0 || setuid(kNobody) != 0) {
            return false;
        }
        DamageDocument asNobody;
        asNobody.working() = patternImage();
        return errorText([&] { asNobody.SaveImage(file); }) == "no error";
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(folder.read("shared/target.dat"), bytesOf(patternImage()));
    EXPECT_EQ(statusOf(file).st_uid, 0u);
    // Exactly one entry means no temporary file was left in the shared folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared),
                            std::filesystem::directory_iterator()),
              1);
}

// How the save is made to write in place.
enum class InPlaceRoad { FolderRefusesTemporary, HardLink };

class UnderAFileSizeLimit : public SaveSafetyTest,
                            public testing::WithParamInterface<InPlaceRoad> {};

TEST_P(UnderAFileSizeLimit, AnInPlaceWriteThatIsCutKeepsTheOldBytes) {
    writeOld(2500);
    if (GetParam() == InPlaceRoad::HardLink) {
        ASSERT_EQ(link(target().c_str(), folder.path("other.dat").c_str()), 0);
    } else {
        // Refusing the temporary file is the other route into an in-place write.
        files.failAt(FileCall::CreateTemporary, EACCES);
    }
    const int status = inChildProcess([&] {
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        // A 1024-byte limit is below both the 2500 old bytes and the 2110 new ones, so the
        // in-place write is cut off.
        const rlimit limit{1024, 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return false;
        }
        return errorText([&] { document.SaveImage(target()); }) == "Disk full";
    });
    EXPECT_EQ(status, 0);
    // The parent reads the file only after the limited child has exited.
    EXPECT_EQ(folder.read("target.dat"), oldBytes);
    if (GetParam() == InPlaceRoad::HardLink) {
        EXPECT_EQ(folder.read("other.dat"), oldBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, UnderAFileSizeLimit,
                         testing::Values(InPlaceRoad::FolderRefusesTemporary,
                                         InPlaceRoad::HardLink));

struct InPlaceFault {
    const char* name;
    FileCall step;
    // Used for the message that the save must report.
    int error;  // 0: the first write is short instead
    // Set against the 2110 new bytes: 2500 longer, 1500 shorter, 2110 equal.
    std::size_t oldSize;
    const char* message;
};

class InPlaceFailure : public SaveSafetyTest, public testing::WithParamInterface<InPlaceFault> {};

TEST_P(InPlaceFailure, WritesTheOldBytesBackAndReportsTheFailure) {
    writeOld(GetParam().oldSize);
    // Every case first refuses the temporary file, so each fault hits the in-place write.
    files.failAt(FileCall::CreateTemporary, EACCES);
    if (GetParam().error == 0) {
        files.shortenFirstWrite(1000);
    } else {
        files.failAt(GetParam().step, GetParam().error);
    }
    EXPECT_EQ(errorText([&] { document.SaveImage(target()); }), GetParam().message);
    EXPECT_EQ(folder.read("target.dat"), oldBytes);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"target.dat"});
    EXPECT_EQ(files.openDescriptors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, InPlaceFailure,
    testing::Values(InPlaceFault{"ShortWrite", FileCall::Write, 0, 2500, "Disk full"},
                    InPlaceFault{"WriteOfAShorterFile", FileCall::Write, EIO, 1500, "I/O error 5"},
                    InPlaceFault{"QuotaExceeded", FileCall::Write, EDQUOT, 2110, "Disk full"},
                    InPlaceFault{"StatusOf", FileCall::StatusOf, EIO, 2500, "I/O error 5"},
                    InPlaceFault{"Truncate", FileCall::Truncate, EIO, 2500, "I/O error 5"},
                    InPlaceFault{"FlushToDisk", FileCall::FlushToDisk, EIO, 2110, "I/O error 5"}),
    [](const testing::TestParamInfo<InPlaceFault>& info) { return info.param.name; });

TEST_F(SaveSafetyTest, ANewFileIsNeverMadeInPlace) {
    // There is no target file yet, so refusing the temporary file leaves the save with no route;
    // it must fail without creating the target.
    files.failAt(FileCall::CreateTemporary, EACCES);
    EXPECT_EQ(errorText([&] { document.SaveImage(target()); }), "File access denied");
    EXPECT_TRUE(folder.entries().empty());
    EXPECT_EQ(files.openDescriptors(), 0u);
}

// The file was replaced: the message says so, and that the new file may not survive a power cut.
TEST_F(SaveSafetyTest, AFolderThatCannotBeFlushedAfterTheRenameIsReportedAsSuch) {
    writeOld();
    files.failAt(FileCall::FlushFolder, EIO);
    // Only the exception type is checked here; the fault is set again before the second save,
    // whose message text is checked.
    EXPECT_THROW(document.SaveImage(target()), NotFlushedError);
    files.failAt(FileCall::FlushFolder, EIO);
    EXPECT_EQ(errorText([&] { document.SaveImage(target()); }),
              "Saved, but the folder could not be flushed (I/O error 5): the new file may not "
              "survive a power cut");
    EXPECT_EQ(folder.read("target.dat"), bytesOf(patternImage()));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"target.dat"});
    EXPECT_EQ(files.openDescriptors(), 0u);
}

}  // namespace
}  // namespace dmg::test
