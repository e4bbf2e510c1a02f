#pragma once

namespace dmg::test {

// The calls of the file layer, by which a test file system is told which one to fail or to run
// another program's change before.
enum class FileCall {
    OpenForReading,
    Read,
    Close,
    ResolveLinks,
    OpenFolder,
    PathStatus,  // status: of a path as it is passed
    Status,      // statusAt: of the save's target, in its folder
    StatusOf,
    CheckWritable,
    CreateTemporary,
    Write,
    Truncate,
    FlushToDisk,
    SetOwner,
    SetPermissions,
    Rename,
    FlushFolder,
    FlushFileSystem,
    Remove,
    OpenForUpdate,
    OpenForLocking,
    TryLock,
};

}  // namespace dmg::test
