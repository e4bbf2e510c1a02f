/*
 * Runs the real POSIX FileSystem from posixFileSystem() against a temporary folder, checking
 * behaviour the load and save code relies on. Descriptors must close on exec and be left blocking.
 * FIFOs and links must be refused where the call says so, and temporary names must be new each
 * time and carry the requested mode less the umask. A lock must be refused at once rather than
 * waited for. The fixture opens the folder once, passes its descriptor to each ...At call and
 * closes it in the destructor.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "data/PosixFileSystem.h"
#include "tests/support/SampleImage.h"

namespace dmg::test {
namespace {

class PosixFileSystemTest : public testing::Test {
  protected:
    PosixFileSystemTest() {
        const FileResult opened = files.openFolder(folder.path());
        EXPECT_EQ(opened.error, 0);
        // FileResult carries a wider value than a descriptor; the cast narrows it to the int that
        // the ...At calls take.
        dir = static_cast<int>(opened.value);
    }
    ~PosixFileSystemTest() override { files.close(dir); }

    // FD_CLOEXEC is read from the descriptor flags through F_GETFD, not from the file status
    // flags.
    static bool closesOnExec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

    TempFolder folder;
    FileSystem& files = posixFileSystem();
    int dir = -1;
};

// The existence check cannot rule out a FIFO put in the file's place just before the open.
TEST_F(PosixFileSystemTest, OpenForReadingRefusesAFifoWithoutWaitingForAWriter) {
    ASSERT_EQ(mkfifo(folder.path("fifo").c_str(), 0666), 0);
    // The FIFO has no writer, so a blocking open for reading would wait for one; getting EACCES
    // back shows the call returns at once. The folder itself is refused with EISDIR.
    EXPECT_EQ(files.openForReading(folder.path("fifo")).error, EACCES);
    EXPECT_EQ(files.openForReading(folder.path("")).error, EISDIR);
}

TEST_F(PosixFileSystemTest, DescriptorsCloseOnExecAndReadingBlocksAgain) {
    folder.write("file.dat", patternBytes(10));
    const FileResult reading = files.openForReading(folder.path("file.dat"));
    ASSERT_EQ(reading.error, 0);
    const int readFd = static_cast<int>(reading.value);
    EXPECT_TRUE(closesOnExec(readFd));
    // O_NONBLOCK must be off on the descriptor handed back, so later reads wait for data rather
    // than fail with EAGAIN.
    EXPECT_EQ(fcntl(readFd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(files.close(readFd), 0);
    EXPECT_TRUE(closesOnExec(dir));

    // Created through the folder's descriptor, with a name that starts with the prefix given.
    const CreatedFile temporary = files.createTemporaryAt(dir, ".file.dat.", 0600);
    ASSERT_EQ(temporary.error, 0);
    EXPECT_TRUE(closesOnExec(temporary.fd));
    EXPECT_EQ(files.close(temporary.fd), 0);

    // Both kinds of open on an existing file must be close-on-exec and blocking.
    for (const UpdatedFile opened :
         {files.openForUpdateAt(dir, "file.dat"), files.openForLockingAt(dir, "file.dat")}) {
        ASSERT_EQ(opened.error, 0);
        EXPECT_TRUE(closesOnExec(opened.fd));
        EXPECT_EQ(fcntl(opened.fd, F_GETFL) & O_NONBLOCK, 0);
        EXPECT_EQ(files.close(opened.fd), 0);
    }
    EXPECT_EQ(folder.read("file.dat"), patternBytes(10));  // opened, never truncated
}

TEST_F(PosixFileSystemTest, TemporaryFilesAreNewEachTimeAndHaveTheBitsAskedFor) {
    // The umask is changed only around the two creations and restored before any assertion can
    // return early.
    const mode_t previous = umask(022);
    const CreatedFile first = files.createTemporaryAt(dir, ".target.dat.", 0600);
    const CreatedFile second = files.createTemporaryAt(dir, ".target.dat.", 0666);
    umask(previous);
    ASSERT_EQ(first.error, 0);
    ASSERT_EQ(second.error, 0);
    files.close(first.fd);
    files.close(second.fd);
    EXPECT_NE(first.name, second.name);
    EXPECT_TRUE(first.name.starts_with(".target.dat.")) << first.name;
    // The name is the prefix followed by exactly six more characters.
    EXPECT_EQ(first.name.size(), std::string(".target.dat.").size() + 6);
    EXPECT_EQ(files.statusAt(dir, first.name).permissions(), 0600u);
    // The asked-for 0666 less the umask 022 gives 0644, while 0600 has no bits that mask removes.
    EXPECT_EQ(files.statusAt(dir, second.name).permissions(), 0644u);  // less the umask
}

// first leads to a/second, which leads to ../final.dat, a file that does not exist. The result
// joins the last link's folder to its relative target as it stands, giving a/../final.dat without
// collapsing the "..".
TEST_F(PosixFileSystemTest, ResolveLinksFollowsChainsToFilesStillToBeCreated) {
    std::filesystem::create_directory(folder.path("a"));
    std::filesystem::create_symlink("a/second", folder.path("first"));
    std::filesystem::create_symlink("../final.dat", folder.path("a/second"));
    const PathResult resolved = files.resolveLinks(folder.path("first"));
    EXPECT_EQ(resolved.error, 0);
    EXPECT_EQ(resolved.path, folder.path("a/../final.dat"));
    // A path with no link in it comes back unchanged, even though no file exists there.
    EXPECT_EQ(files.resolveLinks(folder.path("plain.dat")).path, folder.path("plain.dat"));

    std::filesystem::create_symlink("loop", folder.path("loop"));
    // A link that names itself never ends and gives ELOOP.
    EXPECT_EQ(files.resolveLinks(folder.path("loop")).error, ELOOP);
}

TEST_F(PosixFileSystemTest, OpeningInAFolderNeverCreatesFollowsNoLinkAndRefusesAFifo) {
    // Neither open may create the file: both give ENOENT and no file is left behind.
    EXPECT_EQ(files.openForUpdateAt(dir, "new.dat").error, ENOENT);
    EXPECT_EQ(files.openForLockingAt(dir, "new.dat").error, ENOENT);
    EXPECT_FALSE(folder.exists("new.dat"));
    folder.write("new.dat", patternBytes(3));
    const UpdatedFile existing = files.openForUpdateAt(dir, "new.dat");
    ASSERT_EQ(existing.error, 0);
    EXPECT_TRUE(existing.readable);
    files.close(existing.fd);

    std::filesystem::create_symlink("new.dat", folder.path("link.dat"));
    // A final link is not followed: both opens give ELOOP and the link is left as a link.
    EXPECT_EQ(files.openForUpdateAt(dir, "link.dat").error, ELOOP);
    EXPECT_EQ(files.openForLockingAt(dir, "link.dat").error, ELOOP);
    EXPECT_TRUE(S_ISLNK(files.statusAt(dir, "link.dat").mode));

    ASSERT_EQ(mkfifo(folder.path("fifo").c_str(), 0666), 0);
    // Opening a reader first means that a plain open for writing would neither block nor fail, so
    // the EACCES has to come from a check of the file type.
    const int reader = open(folder.path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);  // with a reader the open itself would succeed
    EXPECT_EQ(files.openForUpdateAt(dir, "fifo").error, EACCES);
    close(reader);
}

TEST_F(PosixFileSystemTest, WriteAtTruncateAndTheFlushesWorkOnRealFiles) {
    folder.write("file.dat", patternBytes(3000));
    const UpdatedFile opened = files.openForUpdateAt(dir, "file.dat");
    ASSERT_EQ(opened.error, 0);
    const Bytes front(5, 0xAB);
    // value carries the count written; writing five bytes at offset 0 leaves the size at 3000.
    EXPECT_EQ(files.writeAt(opened.fd, front, 0).value, 5);
    EXPECT_EQ(files.statusOf(opened.fd).size, 3000);
    EXPECT_EQ(files.truncate(opened.fd, 2110), 0);
    EXPECT_EQ(files.statusOf(opened.fd).size, 2110);
    files.close(opened.fd);
    Bytes expected = patternBytes(2110);
    // The expected file is the first 2110 pattern bytes with the first five overwritten by 0xAB.
    std::fill_n(expected.begin(), 5, 0xAB);
    EXPECT_EQ(folder.read("file.dat"), expected);
    EXPECT_EQ(files.flushFolder(dir), 0);
    EXPECT_EQ(files.flushFileSystem(dir), 0);
    // Opening a folder that does not exist gives ENOENT.
    EXPECT_EQ(files.openFolder(folder.path("missing")).error, ENOENT);
}

TEST_F(PosixFileSystemTest, ALockIsRefusedWithoutWaitingWhileAnotherOpenFileHoldsIt) {
    folder.write("file.dat", patternBytes(10));
    const UpdatedFile first = files.openForLockingAt(dir, "file.dat");
    const UpdatedFile second = files.openForLockingAt(dir, "file.dat");
    ASSERT_EQ(first.error, 0);
    ASSERT_EQ(second.error, 0);
    EXPECT_EQ(files.tryLock(first.fd), 0);
    // A second open of the same file is refused with EWOULDBLOCK at once rather than waiting.
    // Closing the first descriptor releases its lock, and the second can then take it.
    EXPECT_EQ(files.tryLock(second.fd), EWOULDBLOCK);
    files.close(first.fd);
    EXPECT_EQ(files.tryLock(second.fd), 0);
    files.close(second.fd);
}

TEST_F(PosixFileSystemTest, DescriptorsLeftCountsTheOpenOnes) {
    // The count drops by one for each descriptor held open and is back where it started after the
    // close.
    const std::size_t before = files.descriptorsLeft();
    const FileResult opened = files.openFolder(folder.path());
    ASSERT_EQ(opened.error, 0);
    EXPECT_EQ(files.descriptorsLeft(), before - 1);
    files.close(static_cast<int>(opened.value));
    EXPECT_EQ(files.descriptorsLeft(), before);
}

}  // namespace
}  // namespace dmg::test
