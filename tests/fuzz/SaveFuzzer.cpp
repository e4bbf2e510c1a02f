// The save on every road (through a temporary file, in place where the folder refuses new files,
// for a hard-linked file, where the rename or the owner is refused; after waiting for another
// program's lock; with a file swapped in by another program; with the folder's descriptor set
// aside where only two descriptors may be open) with a failure of any one call, a
// write cut short at any offset and a power cut after any call, over a model file system.
// Whatever happens, each name of the file recovers to its old bytes or to the new ones; a save
// that ran to its end leaves its outcome on disk; nothing stays open.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Error.h"
#include "data/Save.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/ModelFileSystem.h"

const char* const dmg::test::kTargetName = "save";

namespace {

using dmg::ImageBytes;
using dmg::kImageSize;
using dmg::test::expect;
using dmg::test::FileCall;
using dmg::test::ModelFileSystem;

const std::string kTarget = "/disk/target.dat";
const std::string kOtherName = "/disk/other.dat";

constexpr FileCall kCalls[] = {
    FileCall::Status,      FileCall::CheckWritable,  FileCall::CreateTemporary,
    FileCall::SetOwner,    FileCall::SetPermissions, FileCall::Write,
    FileCall::FlushToDisk, FileCall::Close,          FileCall::Rename,
    FileCall::FlushFolder, FileCall::Remove,         FileCall::OpenForUpdate,
    FileCall::StatusOf,    FileCall::Read,           FileCall::Truncate,
    FileCall::OpenFolder,  FileCall::ResolveLinks,   FileCall::OpenForLocking,
    FileCall::TryLock};
// Calls before a save's rename or the end of its in-place write, where another program may put a
// file in the target's place.
constexpr FileCall kSwapMoments[] = {FileCall::OpenForLocking, FileCall::TryLock,
                                     FileCall::Status,         FileCall::CreateTemporary,
                                     FileCall::SetPermissions, FileCall::FlushToDisk,
                                     FileCall::OpenForUpdate,  FileCall::Truncate};
constexpr int kErrors[] = {EIO,   ENOSPC, EDQUOT, EACCES,     EPERM,       EROFS,
                           EINTR, EMFILE, ENOSYS, EOPNOTSUPP, EWOULDBLOCK, ENOLCK};

// Reads the input's bytes one by one, zero once they run out.
class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t next() { return used_ < size_ ? data_[used_++] : 0; }
    unsigned nextWord() { return next() | (unsigned{next()} << 8); }
    std::uint8_t byteAt(std::size_t index) const {
        return used_ + index < size_ ? data_[used_ + index] : static_cast<std::uint8_t>(index * 7);
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t used_ = 0;
};

struct Save {
    bool oldFileExists;
    bool hardLinked;
    ModelFileSystem::Bytes oldBytes;
    ImageBytes newBytes;
    bool swappedIn = false;  // another program may part the target from its other name
};

bool isNew(const ModelFileSystem::Bytes& bytes, const ImageBytes& image) {
    return bytes.size() >= kImageSize && std::equal(image.begin(), image.end(), bytes.begin());
}

// The old file as the system reads it. Of a file longer than 2110 bytes a failed in-place save
// may have cut the bytes after the 2110th, which are never read.
bool isOld(const ModelFileSystem::Bytes& bytes, const ModelFileSystem::Bytes& old) {
    if (old.size() <= kImageSize) {
        return bytes == old;
    }
    return bytes.size() >= kImageSize && bytes.size() <= old.size() &&
           std::equal(bytes.begin(), bytes.end(), old.begin());
}

// allowOld, allowNew: which of the two each name of the file may hold in these files.
void expectOnly(const ModelFileSystem::Files& files, const Save& save, bool allowOld, bool allowNew,
                const char* when) {
    std::vector<std::string> names{kTarget};
    if (save.hardLinked) {
        names.push_back(kOtherName);
    }
    for (const std::string& name : names) {
        const auto found = files.find(name);
        const bool old = save.oldFileExists
                             ? found != files.end() && isOld(found->second, save.oldBytes)
                             : found == files.end();
        const bool fresh = found != files.end() && isNew(found->second, save.newBytes);
        // A name parted from the target by another program's file is no longer the save's.
        const bool parted = save.swappedIn && name == kOtherName;
        expect(((allowOld || parted) && old) || ((allowNew || parted) && fresh), [&] {
            return name + " " + when + ": neither what the save allows (" +
                   (found == files.end() ? "missing"
                                         : std::to_string(found->second.size()) + " bytes") +
                   ")";
        });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t road = input.next();
    const std::uint8_t failingCall = input.next();
    const std::uint8_t failingError = input.next();
    const unsigned shortWrite = input.nextWord();
    const std::uint8_t powerCut = input.next();
    // The size's two top bits limit the descriptors: to two (the lock's and one more, with
    // which the save sets its folder's aside) or to one (too few to save at all).
    const unsigned sizeAndLimit = input.nextWord();
    const unsigned oldSize = (sizeAndLimit & 0x3FFF) % 4200;
    const unsigned descriptorLimit = sizeAndLimit >> 14;

    Save save{(road & 1) == 0, (road & 2) != 0, {}, {}};
    save.hardLinked = save.hardLinked && save.oldFileExists;
    for (unsigned i = 0; i < oldSize; ++i) {
        save.oldBytes.push_back(static_cast<std::uint8_t>(i * 31 + 5));
    }
    for (std::size_t i = 0; i < kImageSize; ++i) {
        save.newBytes[i] = input.byteAt(i);
    }
    if (save.oldFileExists && save.oldBytes.size() >= kImageSize &&
        isNew(save.oldBytes, save.newBytes)) {
        return 0;  // old and new alike: nothing to tell apart
    }

    ModelFileSystem files;
    if (save.oldFileExists) {
        // Another owner's file, whose owner this program cannot keep.
        files.putFile(kTarget, save.oldBytes, 0640,
                      (road & 32) != 0 ? 0 : ModelFileSystem::kProgramsOwner);
        if (save.hardLinked) {
            files.putLink(kTarget, kOtherName);
        }
        if ((road & 64) != 0) {
            files.holdLockElsewhere(kTarget, failingError % 8);
        }
        save.swappedIn = (road & 128) != 0;
        if (save.swappedIn) {
            // Another program's new file of the old bytes, which the save did not lock.
            files.beforeNext(kSwapMoments[failingError % std::size(kSwapMoments)],
                             [&] { files.putFile(kTarget, save.oldBytes, 0640); });
        }
    }
    if (descriptorLimit == 1 || descriptorLimit == 2) {
        files.limitDescriptors(3 - descriptorLimit);
    }
    if ((road & 4) != 0) {
        files.refuseNewFiles();
    }
    if ((road & 8) != 0) {
        files.failNext(FileCall::Rename, (road & 16) != 0 ? EPERM : EACCES);
    }
    if (failingCall != 0) {
        files.failNext(kCalls[failingCall % std::size(kCalls)],
                       kErrors[failingError % std::size(kErrors)]);
    }
    // One fault at a time: a write cut short and the failure of the call that would put the old
    // bytes back are two, and no save can undo the first without the second.
    const bool writeCutShort = failingCall == 0 && shortWrite < kImageSize;
    if (writeCutShort) {
        files.shortenNextWrite(shortWrite);
    }
    if (powerCut != 0xFF) {
        files.cutPowerAfter(powerCut % 40);
    }

    // Waits up to five attempts for another program's lock, without sleeping.
    dmg::LockWait wait;
    wait.limit = 4 * dmg::kLockRetryPause;
    wait.pause = [](std::chrono::milliseconds) {};
    bool saved = true;
    try {
        dmg::saveFile(files, kTarget, save.newBytes, wait);
    } catch (const dmg::Error&) {
        saved = false;
    }

    // In place, a failure leaves part of the new bytes in the file until the old ones are back:
    // a power cut before that may keep the part, which nothing without a second file can
    // prevent. Every other road, failure and cut recovers to the old or the new file.
    const bool faultInjected = failingCall != 0 || writeCutShort;
    if (!(faultInjected && files.powerWasCut() && files.wroteInPlace())) {
        for (const ModelFileSystem::Files& state : files.recoveredStates()) {
            expectOnly(state, save, true, true, "after a power cut");
        }
    }
    if (files.powerWasCut()) {
        return 0;
    }
    expect(files.openDescriptors() == 0, "a descriptor was left open");
    if (saved) {
        for (const ModelFileSystem::Files& state : files.recoveredStates()) {
            expectOnly(state, save, false, true, "after a save that succeeded");
        }
    } else {
        // Failed before the rename, or in place: the old bytes are back as the program sees
        // them. A failure after the rename (flushing the folder) has left the new file.
        expectOnly(files.currentFiles(), save, true, true, "after a failed save");
    }
    return 0;
}
