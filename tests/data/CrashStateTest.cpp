// A power cut at any step of a save, on every road and failure path, leaves the old file or the
// new one: never a mix, an empty or a missing file. A save that reported success has its new bytes
// on disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>

#include "SampleImage.h"
#include "data/Error.h"
#include "data/ImageFile.h"
#include "tests/support/ModelFileSystem.h"

namespace dmg::test {
namespace {

const std::string kTarget = "/disk/target.dat";
const std::string kOtherName = "/disk/other.dat";

enum class Outcome { Saved, Failed, FailedAfterTheRename };

struct CrashCase {
    const char* name;
    bool oldFileExists;
    std::function<void(ModelFileSystem&)> arrange;
    Outcome outcome;
    bool hardLinked = false;
};

ImageBytes newImage() {
    return sampleImage().bytes;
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
            files.putFile(kTarget, oldBytes, 0640);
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
        try {
            writeImageFile(files, kTarget, newImage());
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
                for (const ModelFileSystem::Files& state : files.recoveredStates()) {
                    expectOnly(state, true, false, "after the failed save");
                }
                expectOnly(files.currentFiles(), true, false, "after the failed save, as seen now");
                break;
            case Outcome::FailedAfterTheRename:
                EXPECT_TRUE(error);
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
                  [](ModelFileSystem& f) { f.failNext("rename", EPERM); }, Outcome::Saved},
        CrashCase{"InPlaceWhereTheOwnerCannotBeKept", true,
                  [](ModelFileSystem& f) { f.failNext("setOwner", EPERM); }, Outcome::Saved},
        CrashCase{"TemporaryShortWrite", true, [](ModelFileSystem& f) { f.shortenNextWrite(1000); },
                  Outcome::Failed},
        CrashCase{"TemporaryWriteError", true,
                  [](ModelFileSystem& f) { f.failNext("writeAt", EIO); }, Outcome::Failed},
        CrashCase{"TemporaryFlushError", true,
                  [](ModelFileSystem& f) { f.failNext("flushToDisk", EIO); }, Outcome::Failed},
        CrashCase{"TemporaryPermissionsError", true,
                  [](ModelFileSystem& f) { f.failNext("setPermissions", EIO); }, Outcome::Failed},
        CrashCase{"TemporaryCloseError", true, [](ModelFileSystem& f) { f.failNext("close", EIO); },
                  Outcome::Failed},
        CrashCase{"RenameError", true, [](ModelFileSystem& f) { f.failNext("rename", EIO); },
                  Outcome::Failed},
        CrashCase{"FolderFlushError", true,
                  [](ModelFileSystem& f) { f.failNext("flushFolder", EIO); },
                  Outcome::FailedAfterTheRename},
        CrashCase{"InPlaceWriteError", true,
                  [](ModelFileSystem& f) {
                      f.refuseNewFiles();
                      f.failNext("writeAt", EIO);
                  },
                  Outcome::Failed},
        CrashCase{"InPlaceTruncateError", true,
                  [](ModelFileSystem& f) {
                      f.refuseNewFiles();
                      f.failNext("truncate", EIO);
                  },
                  Outcome::Failed},
        CrashCase{"InPlaceFlushError", true,
                  [](ModelFileSystem& f) {
                      f.refuseNewFiles();
                      f.failNext("flushToDisk", EIO);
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
