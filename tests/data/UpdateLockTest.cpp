// Taking a file's lock never waits unless asked to: a single attempt tells that another program
// holds it, a wait gives up at its limit and says once that it waits, and a save inside a lock
// this process holds does not wait for itself.
#include "data/UpdateLock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <vector>

#include "data/DamageDocument.h"
#include "data/Save.h"
#include "tests/support/ErrorText.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/HeldLock.h"
#include "tests/support/SampleImage.h"

namespace dmg::test {
namespace {

using std::chrono::milliseconds;

class UpdateLockTest : public testing::Test {
  protected:
    UpdateLockTest() { folder.write("target.dat", oldBytes); }

    // A wait that only counts its pauses.
    LockWait countingWait(std::optional<milliseconds> limit) {
        LockWait wait;
        wait.limit = limit;
        wait.pause = [this](milliseconds pause) { pauses.push_back(pause); };
        wait.noticeWaiting = [this](const std::string& path) { notices.push_back(path); };
        return wait;
    }

    milliseconds waited() const {
        milliseconds total{0};
        for (const milliseconds pause : pauses) {
            total += pause;
        }
        return total;
    }

    TempFolder folder;
    FaultyFileSystem files;
    const std::string target = folder.path("target.dat");
    const Bytes oldBytes = patternBytes(2110);
    const ImageBytes newBytes = patternImage().bytes;
    std::vector<milliseconds> pauses;
    std::vector<std::string> notices;
};

TEST_F(UpdateLockTest, ASingleAttemptSaysTheFileIsInUseAndTouchesNothing) {
    {
        const HeldLock other(target);
        const UpdateLock lock(files, target);
        EXPECT_TRUE(lock.inUse());
        EXPECT_FALSE(lock.identity());
        EXPECT_EQ(errorText([&] { saveFile(files, lock, newBytes); }),
                  "File in use by another program");
        EXPECT_EQ(errorText([&] { writeImageFile(files, target, newBytes); }),
                  "File in use by another program");
        EXPECT_EQ(folder.read("target.dat"), oldBytes);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"target.dat"});
    }
    const UpdateLock lock(files, target);
    ASSERT_FALSE(lock.inUse());
    EXPECT_TRUE(lock.identity());
    saveFile(files, lock, newBytes);
    EXPECT_EQ(folder.read("target.dat"), bytesOf(patternImage()));
}

TEST_F(UpdateLockTest, AWaitGivesUpAtItsLimitAndSaysOnceThatItWaits) {
    files.failAt(FileCall::TryLock, EWOULDBLOCK, 1000);
    EXPECT_EQ(errorText([&] { UpdateLock(files, target, countingWait(milliseconds(2000))); }),
              "File in use by another program (waited 2 s)");
    EXPECT_EQ(waited(), milliseconds(2000));
    for (const milliseconds pause : pauses) {
        EXPECT_LE(pause, kLockRetryPause);
    }
    EXPECT_EQ(notices, std::vector<std::string>{target});
    EXPECT_EQ(files.openDescriptors(), 0u);
}

TEST_F(UpdateLockTest, AWaitOfNoTimeGivesUpAtOnce) {
    files.failAt(FileCall::TryLock, EWOULDBLOCK);
    EXPECT_EQ(errorText([&] { UpdateLock(files, target, countingWait(milliseconds(0))); }),
              "File in use by another program");
    EXPECT_TRUE(pauses.empty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(UpdateLockTest, AWaitTakesTheLockOnceTheOtherProgramLetsGo) {
    files.failAt(FileCall::TryLock, EWOULDBLOCK, 3);
    const UpdateLock lock(files, target, countingWait(std::nullopt));
    EXPECT_FALSE(lock.inUse());
    EXPECT_EQ(pauses.size(), 3u);
    EXPECT_TRUE(notices.empty()) << "a wait shorter than a moment says nothing";
    saveFile(files, lock, newBytes);
    EXPECT_EQ(folder.read("target.dat"), bytesOf(patternImage()));
}

// The editor takes the lock itself, attempt by attempt, then saves through the document.
TEST_F(UpdateLockTest, ASaveInsideALockThisProcessHoldsDoesNotWaitForItself) {
    const UpdateLock held(files, target);
    ASSERT_FALSE(held.inUse());
    DamageDocument document(files);
    document.working() = patternImage();
    document.SaveImage(target);
    EXPECT_EQ(folder.read("target.dat"), bytesOf(patternImage()));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"target.dat"});
}

// The lock follows the path's links first, so a link under the file's name when it opens it was
// put there since: locking nothing and reading through the link would save another file's bytes
// over this one.
TEST_F(UpdateLockTest, ALinkPutInTheFilesPlaceIsAChangeNotAFileToLeaveUnlocked) {
    files.failAt(FileCall::OpenForLocking, ELOOP);
    EXPECT_EQ(errorText([&] { UpdateLock(files, target); }),
              "File changed by another program during the save");
    EXPECT_EQ(folder.read("target.dat"), oldBytes);
    EXPECT_EQ(files.openDescriptors(), 0u);
}

TEST_F(UpdateLockTest, NothingIsLockedWhereThereIsNoFileYet) {
    const UpdateLock lock(files, folder.path("new.dat"));
    EXPECT_FALSE(lock.inUse());
    EXPECT_FALSE(lock.identity());
    saveFile(files, lock, newBytes);
    EXPECT_EQ(folder.read("new.dat"), bytesOf(patternImage()));
}

}  // namespace
}  // namespace dmg::test
