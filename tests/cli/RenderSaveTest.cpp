// render writes its picture through the damage file's save: a full disk fails with "Disk full"
// and leaves the old picture as it was, and the picture keeps its other names, its owner and its
// mode, and waits for another program's lock.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "ToolRun.h"

namespace dmg::test {
namespace {

// Owner ids for a file given away; any ids other than the test's own would show whether render
// keeps them.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// A failed stat is recorded as a non-fatal failure naming the path, and the zeroed struct is still
// returned, so callers go on comparing against zeros.
struct stat StatusOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
}

// A 64 KiB tmpfs mounted on a folder of its own, filled but for a few bytes.
class FullDisk {
  public:
    // The mkdir result is not checked; if the folder is missing, mount fails and mounted() says
    // so. errno is read right after mount, so why() explains that failure.
    explicit FullDisk(const std::string& folder) : folder_(folder) {
        mkdir(folder_.c_str(), 0755);
        mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") == 0;
        error_ = errno;
    }
    // Unmounts only what this object mounted, dropping the tmpfs contents; in the test it is
    // declared after the TempFolder, so it is destroyed first and the mount point is empty of
    // mounts when the folder goes.
    ~FullDisk() {
        if (mounted_) {
            umount(folder_.c_str());
        }
    }
    // Not copyable, so no two objects unmount the same mount.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool mounted() const { return mounted_; }
    const char* why() const { return std::strerror(error_); }

    // Fills the disk with a file of its own until a write finds no room.
    void fill() const {
        // The filler lives on the tmpfs itself, which is why the mount folder is later expected to
        // hold two entries.
        FILE* filler = std::fopen((folder_ + "/filler").c_str(), "w");
        // An ASSERT in a void function returns only from fill; the test goes on with a disk not
        // filled.
        ASSERT_NE(filler, nullptr);
        const std::string block(512, 'f');
        // Each 512-byte block is flushed at once, so the loop ends at the first block with no
        // room, whether the write or the flush reports it.
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
               std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }

  private:
    std::string folder_;
    bool mounted_ = false;
    int error_ = 0;
};

TEST(RenderSave, OnAFullDiskItSaysDiskFullAndKeepsTheOldPicture) {
    // Mounting needs root.
    if (geteuid() != 0) {
        GTEST_SKIP() << "mounting the small tmpfs needs root";
    }
    TempFolder dir;
    dir.write("in.dat", DamageImage().bytes);
    const FullDisk disk(dir.path("m"));
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.why();
    }
    // Written before fill so it has room; afterwards the disk has no space for a picture.
    dir.write("m/pic.png", "the old picture");
    disk.fill();
    // Replacing an existing picture and making a new one must fail the same way.
    for (const char* name : {"m/pic.png", "m/new.png"}) {
        const ToolResult result = RunTool({"render", dir.path("in.dat"), "-o", dir.path(name)});
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_EQ(result.err, "dmgtool: " + dir.path(name) + ": Disk full\n");
    }
    EXPECT_EQ(dir.readText("m/pic.png"), "the old picture");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.dat", "m"}));
    EXPECT_FALSE(dir.exists("m/new.png"));
    // Counts entries in the mount folder: the filler and pic.png.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path("m")),
                            std::filesystem::directory_iterator()),
              2)
        << "only the filler and the old picture, no temporary file";
}

TEST(RenderSave, APictureWithTwoNamesIsWrittenUnderBoth) {
    TempFolder dir;
    dir.write("in.dat", DamageImage().bytes);
    dir.write("pic.png", "the old picture");
    // A hard link: both names share one inode.
    ASSERT_EQ(link(dir.path("pic.png").c_str(), dir.path("same.png").c_str()), 0);
    // Kept so the test can show the picture went into the same file; a new file renamed over
    // pic.png would have a new inode and leave same.png with the old text.
    const ino_t inode = StatusOf(dir.path("pic.png")).st_ino;
    const ToolResult result = RunTool({"render", dir.path("in.dat"), "-o", dir.path("pic.png")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(dir.readText("pic.png").substr(1, 3), "PNG");
    EXPECT_EQ(dir.readText("same.png"), dir.readText("pic.png"));
    EXPECT_EQ(StatusOf(dir.path("pic.png")).st_ino, inode);
}

TEST(RenderSave, WithTwoDescriptorsBeyondTheStandardStreamsThePictureIsWritten) {
    TempFolder dir;
    dir.write("in.dat", DamageImage().bytes);
    dir.write("pic.png", "the old picture");
    const ToolResult result =
        RunTool({"render", dir.path("in.dat"), "-o", dir.path("pic.png")}, withDescriptorsLeft(2));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(dir.readText("pic.png").substr(1, 3), "PNG");
    // No temporary file is left beside the picture.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.dat", "pic.png"}));
}

TEST(RenderSave, AnotherUsersPictureKeepsItsOwnerAndMode) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file to another user";
    }
    TempFolder dir;
    dir.write("in.dat", DamageImage().bytes);
    dir.write("pic.png", "the old picture");
    // Giving the file away needs root, checked above.
    ASSERT_EQ(chown(dir.path("pic.png").c_str(), kNobody, kNogroup), 0);
    // The group gets no access while others may read, a mode a recreated file would be unlikely to
    // get by chance.
    ASSERT_EQ(chmod(dir.path("pic.png").c_str(), 0604), 0);
    const ToolResult result = RunTool({"render", dir.path("in.dat"), "-o", dir.path("pic.png")});
    ASSERT_EQ(result.status, 0) << result.err;
    const struct stat after = StatusOf(dir.path("pic.png"));
    EXPECT_EQ(after.st_uid, kNobody);
    EXPECT_EQ(after.st_gid, kNogroup);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type.
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(dir.readText("pic.png").substr(1, 3), "PNG");
}

TEST(RenderSave, WaitsForAnotherProgramsLockOnThePicture) {
    TempFolder dir;
    dir.write("in.dat", DamageImage().bytes);
    dir.write("pic.png", "the old picture");
    // The lock stays held until release() below.
    HeldLock held(dir.path("pic.png"));
    StartedTool tool({"render", dir.path("in.dat"), "-o", dir.path("pic.png")});
    // A tool that had already finished would have ignored the lock.
    EXPECT_TRUE(StillRunningAfterAMoment(tool)) << "wrote without waiting for the lock";
    // While the tool waits, the file keeps its old content.
    EXPECT_EQ(dir.readText("pic.png"), "the old picture");
    held.release();
    // After release the tool can take the lock, write and end.
    const ToolResult result = tool.wait();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(dir.readText("pic.png").substr(1, 3), "PNG");
}

}  // namespace
}  // namespace dmg::test
