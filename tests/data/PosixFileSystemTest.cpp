#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "SampleImage.h"
#include "data/PosixFileSystem.h"

namespace dmg::test {
namespace {

class PosixFileSystemTest : public testing::Test {
  protected:
    static bool closesOnExec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

    TempFolder folder;
    FileSystem& files = posixFileSystem();
};

// The existence check cannot rule out a FIFO put in the file's place just before the open.
TEST_F(PosixFileSystemTest, OpenForReadingRefusesAFifoWithoutWaitingForAWriter) {
    ASSERT_EQ(mkfifo(folder.path("fifo").c_str(), 0666), 0);
    EXPECT_EQ(files.openForReading(folder.path("fifo")).error, EACCES);
    EXPECT_EQ(files.openForReading(folder.path("")).error, EISDIR);
}

TEST_F(PosixFileSystemTest, DescriptorsCloseOnExecAndReadingBlocksAgain) {
    folder.write("file.dat", patternBytes(10));
    const FileResult reading = files.openForReading(folder.path("file.dat"));
    ASSERT_EQ(reading.error, 0);
    const int readFd = static_cast<int>(reading.value);
    EXPECT_TRUE(closesOnExec(readFd));
    EXPECT_EQ(fcntl(readFd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(files.close(readFd), 0);

    const CreatedFile temporary = files.createTemporary(folder.path(), ".file.dat.");
    ASSERT_EQ(temporary.error, 0);
    EXPECT_TRUE(closesOnExec(temporary.fd));
    EXPECT_EQ(files.close(temporary.fd), 0);

    const UpdatedFile inPlace = files.openForUpdate(folder.path("file.dat"));
    ASSERT_EQ(inPlace.error, 0);
    EXPECT_TRUE(closesOnExec(inPlace.fd));
    EXPECT_EQ(fcntl(inPlace.fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(files.close(inPlace.fd), 0);
    EXPECT_EQ(folder.read("file.dat"), patternBytes(10));  // opened, never truncated
}

TEST_F(PosixFileSystemTest, TemporaryFilesAreNewEachTimeAndPrivateToTheirOwner) {
    const mode_t previous = umask(022);
    const CreatedFile first = files.createTemporary(folder.path(), ".target.dat.");
    const CreatedFile second = files.createTemporary(folder.path(), ".target.dat.");
    umask(previous);
    ASSERT_EQ(first.error, 0);
    ASSERT_EQ(second.error, 0);
    files.close(first.fd);
    files.close(second.fd);
    EXPECT_NE(first.path, second.path);
    EXPECT_EQ(first.path.rfind(folder.path(".target.dat."), 0), 0u) << first.path;
    EXPECT_EQ(first.path.size(), folder.path(".target.dat.").size() + 6);
    struct stat info {};
    ASSERT_EQ(stat(first.path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);  // whatever the umask, until the save sets the bits
    EXPECT_EQ(files.createTemporary(folder.path("missing"), ".x.").error, ENOENT);
}

TEST_F(PosixFileSystemTest, ResolveLinksFollowsChainsToFilesStillToBeCreated) {
    std::filesystem::create_directory(folder.path("a"));
    std::filesystem::create_symlink("a/second", folder.path("first"));
    std::filesystem::create_symlink("../final.dat", folder.path("a/second"));
    const PathResult resolved = files.resolveLinks(folder.path("first"));
    EXPECT_EQ(resolved.error, 0);
    EXPECT_EQ(resolved.path, folder.path("a/../final.dat"));
    EXPECT_EQ(files.resolveLinks(folder.path("plain.dat")).path, folder.path("plain.dat"));

    std::filesystem::create_symlink("loop", folder.path("loop"));
    EXPECT_EQ(files.resolveLinks(folder.path("loop")).error, ELOOP);
}

TEST_F(PosixFileSystemTest, OpenForUpdateNeverCreatesAndRefusesAFifo) {
    EXPECT_EQ(files.openForUpdate(folder.path("new.dat")).error, ENOENT);
    EXPECT_FALSE(folder.exists("new.dat"));
    folder.write("new.dat", patternBytes(3));
    const UpdatedFile existing = files.openForUpdate(folder.path("new.dat"));
    ASSERT_EQ(existing.error, 0);
    EXPECT_TRUE(existing.readable);
    files.close(existing.fd);

    ASSERT_EQ(mkfifo(folder.path("fifo").c_str(), 0666), 0);
    const int reader = open(folder.path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);  // with a reader the open itself would succeed
    EXPECT_EQ(files.openForUpdate(folder.path("fifo")).error, EACCES);
    close(reader);
    EXPECT_EQ(files.openForUpdate(folder.path("")).error, EISDIR);
}

TEST_F(PosixFileSystemTest, WriteAtSizeOfTruncateAndFlushFolderWorkOnRealFiles) {
    folder.write("file.dat", patternBytes(3000));
    const UpdatedFile opened = files.openForUpdate(folder.path("file.dat"));
    ASSERT_EQ(opened.error, 0);
    const Bytes front(5, 0xAB);
    EXPECT_EQ(files.writeAt(opened.fd, front, 0).value, 5);
    EXPECT_EQ(files.sizeOf(opened.fd).value, 3000);
    EXPECT_EQ(files.truncate(opened.fd, 2110), 0);
    EXPECT_EQ(files.sizeOf(opened.fd).value, 2110);
    files.close(opened.fd);
    Bytes expected = patternBytes(2110);
    std::fill_n(expected.begin(), 5, 0xAB);
    EXPECT_EQ(folder.read("file.dat"), expected);
    EXPECT_EQ(files.flushFolder(folder.path()), 0);
    EXPECT_EQ(files.flushFolder(folder.path("missing")), ENOENT);
}

}  // namespace
}  // namespace dmg::test
