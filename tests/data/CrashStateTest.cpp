// A power cut at any step of a save, on every road and failure path, leaves the old file or the
// new one: never a mix, an empty or a missing file. A save that reported success has its new bytes
// on disk; one that failed has left the old file as it was, unless it says that only the folder's
// flush failed after the rename.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>

#include "data/Error.h"
#include "data/FileError.h"
#include "data/Save.h"
#include "tests/support/ModelFileSystem.h"
#include "tests/support/SampleImage.h"

namespace dmg::test {
namespace {

const std::string kTarget = "/disk/target.dat";
const std::string kOtherName = "/disk/other.dat";

enum class Outcome { Saved, Failed, ReplacedButNotFlushed };

struct CrashCase {
    const char* name;
    bool oldFileExists;
    std::function<void(ModelFileSystem&)> arrange;
    Outcome outcome;
    bool hardLinked = false;
    uid_t owner = ModelFileSystem::kProgramsOwner;  // the old file's
    bool waitsForTheLock = false;                   // for a second; the document's save does not
};

// Waits for another program's lock as dmgtool does, without sleeping.
void saveWaitingASecond(ModelFileSystem& files, const ImageBytes& bytes) {
    LockWait wait;
    wait.limit = std::chrono::seconds(1);
    wait.pause = [](std::chrono::milliseconds) {};
    saveFile(files, kTarget, bytes, wait);
}

ImageBytes newImage() {
    return patternImage().bytes;
}

ModelFileSystem::Bytes newFileBytes() {
    const ImageBytes image = newImage();
    return {image.begin(), image.end()};
}

class SaveUnderPowerCut : public testing::TestWithParam<CrashCase> {
  protected:
    const ModelFileSystem::Bytes oldBytes = patternBytes(kImageSize);
    const ModelFileSystem::Bytes newBytes = newFileBytes();

    void arrange(ModelFileSystem& files) const {
        if (GetParam().oldFileExists) {
            files.putFile(kTarget, oldBytes, 0640, GetParam().owner);
            if (GetParam().hardLinked) {
                files.putLink(kTarget, kOtherName);
            }
        }
        GetParam().arrange(files);
    }

    // Each name of the file holds the old bytes (or is missing where there was no file) or the
    // new bytes; allowNew and allowOld narrow that down.
    void expectOnly(const ModelFileSystem::Files& files, bool allowOld, bool allowNew,
                    const std::string& when) const {
        std::vector<std::string> names{kTarget};
        if (GetParam().hardLinked) {
            names.push_back(kOtherName);
        }
        for (const std::string& name : names) {
            const auto found = files.find(name);
            const bool isOld = GetParam().oldFileExists
                                   ? found != files.end() && found->second == oldBytes
                                   : found == files.end();
            const bool isNew = found != files.end() && found->second == newBytes;
            EXPECT_TRUE((allowOld && isOld) || (allowNew && isNew))
                << name << " " << when << ": "
                << (found == files.end() ? std::string("missing")
                                         : std::to_string(found->second.size()) + " bytes, " +
                                               (isOld   ? "old"
                                                : isNew ? "new"
                                                        : "a mix"));
        }
    }
};

TEST_P(SaveUnderPowerCut, RecoversTheOldOrTheNewFileAtEveryStep) {
    for (int cut = 0;; ++cut) {
        ModelFileSystem files;
        arrange(files);
        files.cutPowerAfter(cut);
        std::optional<std::string> error;
        bool notFlushed = false;
        try {
            if (GetParam().waitsForTheLock) {
                saveWaitingASecond(files, newImage());
            } else {
                writeImageFile(files, kTarget, newImage());
            }
        } catch (const NotFlushedError& failure) {
            error = failure.what();
            notFlushed = true;
        } catch (const Error& failure) {
            error = failure.what();
        }
        const std::string when = "cut before call " + std::to_string(cut);
        for (const ModelFileSystem::Files& state : files.recoveredStates()) {
            expectOnly(state, true, true, when);
        }
        if (files.powerWasCut()) {
            continue;
        }
        // The save ran to its end before the cut: its outcome is durable.
        EXPECT_EQ(files.openDescriptors(), 0u);
        switch (GetParam().outcome) {
            case Outcome::Saved:
                EXPECT_FALSE(error) << *error;
                for (const ModelFileSystem::Files& state : files.recoveredStates()) {
                    expectOnly(state, false, true, "after the save");
                }
                expectOnly(files.currentFiles(), false, true, "after the save, as seen now");
                break;
            case Outcome::Failed:
                EXPECT_TRUE(error);
                EXPECT_FALSE(notFlushed) << *error;
                for (const ModelFileSystem::Files& state : files.recoveredStates()) {
                    expectOnly(state, true, false, "after the failed save");
                }
                expectOnly(files.currentFiles(), true, false, "after the failed save, as seen now");
                break;
            case Outcome::ReplacedButNotFlushed:
                EXPECT_TRUE(notFlushed);
                EXPECT_EQ(error, notFlushedMessage(EIO));
                expectOnly(files.currentFiles(), false, true, "after the rename, as seen now");
                break;
        }
        EXPECT_GT(cut, 0) << "the save was never cut";
        break;
    }
}

void nothing(ModelFileSystem&) {}

INSTANTIATE_TEST_SUITE_P(
    Roads, SaveUnderPowerCut,
    testing::Values(
        CrashCase{"ThroughATemporaryFile", true, nothing, Outcome::Saved},
        CrashCase{"ANewFile", false, nothing, Outcome::Saved},
        CrashCase{"ANewFileInAFolderThatRefusesNewFiles", false,
                  [](ModelFileSystem& f) { f.refuseNewFiles(); }, Outcome::Failed},
        CrashCase{"InPlaceWhereTheFolderRefusesATemporaryFile", true,
                  [](ModelFileSystem& f) { f.refuseNewFiles(); }, Outcome::Saved},
        CrashCase{"InPlaceForAHardLinkedFile", true, nothing, Outcome::Saved, true},
        CrashCase{"InPlaceWhereTheRenameIsRefused", true,
                  [](ModelFileSystem& f) { f.failNext(FileCall::Rename, EPERM); }, Outcome::Saved},
        CrashCase{"InPlaceWhereTheOwnerCannotBeKept", true, nothing, Outcome::Saved, false, 0},
        CrashCase{"InPlaceWhereTheModeCannotBeKept", true,
                  [](ModelFileSystem& f) { f.failNext(FileCall::SetPermissions, EPERM); },
                  Outcome::Saved},
        CrashCase{"WhereEveryFileHasOneOwner", true,
                  [](ModelFileSystem& f) { f.failNext(FileCall::SetOwner, EPERM); },
                  Outcome::Saved},
        CrashCase{"WhereTheFileSystemStoresNoOwnerOrMode", true,
                  [](ModelFileSystem& f) {
                      f.failNext(FileCall::SetOwner, ENOSYS);
                      f.failNext(FileCall::SetPermissions, EOPNOTSUPP);
                  },
                  Outcome::Saved},
        CrashCase{"ANewFileWhereTheFileSystemStoresNoMode", false,
                  [](ModelFileSystem& f) { f.failNext(FileCall::SetPermissions, ENOSYS); },
                  Outcome::Saved},
        CrashCase{"LockedByAnotherProgram", true,
                  [](ModelFileSystem& f) { f.holdLockElsewhere(kTarget, 1); }, Outcome::Failed},
        CrashCase{"AfterWaitingForAnotherProgramsLock", true,
                  [](ModelFileSystem& f) { f.holdLockElsewhere(kTarget, 5); }, Outcome::Saved,
                  false, ModelFileSystem::kProgramsOwner, true},
        CrashCase{"LockedLongerThanTheWait", true,
                  [](ModelFileSystem& f) { f.holdLockElsewhere(kTarget, 1000); }, Outcome::Failed,
                  false, ModelFileSystem::kProgramsOwner, true},
        // Another program puts a new file of the old bytes in the target's place while the
        // temporary file is written: the save must not rename over a file it did not lock.
        CrashCase{"AFileSwappedInBeforeTheRename", true,
                  [](ModelFileSystem& f) {
                      f.beforeNext(FileCall::FlushToDisk,
                                   [&f] { f.putFile(kTarget, patternBytes(kImageSize), 0640); });
                  },
                  Outcome::Failed},
        CrashCase{"TemporaryShortWrite", true, [](ModelFileSystem& f) { f.shortenNextWrite(1000); },
                  Outcome::Failed},
        CrashCase{"TemporaryWriteError", true,
                  [](ModelFileSystem& f) { f.failNext(FileCall::Write, EIO); }, Outcome::Failed},
        CrashCase{"TemporaryFlushError", true,
                  [](ModelFileSystem& f) { f.failNext(FileCall::FlushToDisk, EIO); },
                  Outcome::Failed},
        CrashCase{"TemporaryPermissionsError", true,
                  [](ModelFileSystem& f) { f.failNext(FileCall::SetPermissions, EIO); },
                  Outcome::Failed},
        CrashCase{"TemporaryCloseError", true,
                  [](ModelFileSystem& f) { f.failNext(FileCall::Close, EIO); }, Outcome::Failed},
        CrashCase{"RenameError", true,
                  [](ModelFileSystem& f) { f.failNext(FileCall::Rename, EIO); }, Outcome::Failed},
        CrashCase{"FolderFlushError", true,
                  [](ModelFileSystem& f) { f.failNext(FileCall::FlushFolder, EIO); },
                  Outcome::ReplacedButNotFlushed},
        // With two descriptors, the lock's and one more, the folder's is set aside while the
        // temporary file, or the file written in place, is open.
        CrashCase{"WithTwoDescriptorsThroughATemporaryFile", true,
                  [](ModelFileSystem& f) { f.limitDescriptors(2); }, Outcome::Saved},
        CrashCase{"WithTwoDescriptorsInPlaceForAHardLinkedFile", true,
                  [](ModelFileSystem& f) { f.limitDescriptors(2); }, Outcome::Saved, true},
        CrashCase{"WithTwoDescriptorsATemporaryWriteError", true,
                  [](ModelFileSystem& f) {
                      f.limitDescriptors(2);
                      f.failNext(FileCall::Write, EIO);
                  },
                  Outcome::Failed},
        CrashCase{"WithTwoDescriptorsAFolderThatCannotBeOpenedAgain", true,
                  [](ModelFileSystem& f) {
                      f.limitDescriptors(2);
                      f.beforeNext(FileCall::CreateTemporary,
                                   [&f] { f.failNext(FileCall::OpenFolder, EACCES); });
                  },
                  Outcome::Failed},
        CrashCase{"WithOneDescriptor", true, [](ModelFileSystem& f) { f.limitDescriptors(1); },
                  Outcome::Failed},
        CrashCase{"InPlaceWriteError", true,
                  [](ModelFileSystem& f) {
                      f.refuseNewFiles();
                      f.failNext(FileCall::Write, EIO);
                  },
                  Outcome::Failed},
        CrashCase{"InPlaceTruncateError", true,
                  [](ModelFileSystem& f) {
                      f.refuseNewFiles();
                      f.failNext(FileCall::Truncate, EIO);
                  },
                  Outcome::Failed},
        CrashCase{"InPlaceFlushError", true,
                  [](ModelFileSystem& f) {
                      f.refuseNewFiles();
                      f.failNext(FileCall::FlushToDisk, EIO);
                  },
                  Outcome::Failed}),
    [](const testing::TestParamInfo<CrashCase>& info) { return info.param.name; });

// A write cut short in place has put part of the new bytes into the file before the old ones go
// back: a power cut in between can keep that part, which no save without a second file can
// prevent. Without a power cut the old bytes are back, and durable.
TEST(SaveInPlace, AShortWriteEndsWithTheOldBytesOnDisk) {
    ModelFileSystem files;
    const ModelFileSystem::Bytes oldBytes = patternBytes(kImageSize);
    files.putFile(kTarget, oldBytes, 0640);
    files.refuseNewFiles();
    files.shortenNextWrite(1000);
    EXPECT_THROW(writeImageFile(files, kTarget, newImage()), Error);
    for (const ModelFileSystem::Files& state : files.recoveredStates()) {
        EXPECT_EQ(state.at(kTarget), oldBytes);
    }
}

}  // namespace
}  // namespace dmg::test
