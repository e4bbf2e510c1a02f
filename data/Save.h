#pragma once

// How a save replaces a file, told in the order of the README. A save first finds its file once
// (SaveTarget: the path's links followed, a descriptor of the real file's folder kept) and takes
// its lock (UpdateLock, waiting as LockWait says while another program holds it). Then, on the
// first road, it creates a temporary file beside the file, gives it the old file's owner, group
// and mode, writes and flushes the new bytes into it, checks that the name still stands for the
// file it locked, renames the temporary file over it and flushes the folder (SaveSteps); a
// failure before the rename removes the temporary file and leaves the old one as it was, and a
// failed flush after it is told apart (NotFlushedError). On the second road, where the folder
// refuses the temporary file or its rename, where the owner or mode cannot be kept, or where the
// file has several names, the file is written in place: its old bytes kept in memory, the new
// ones written over them, and the old ones written back on a failure. The third road, a batch
// of many files (SaveBatch.h), stages every temporary file first, makes them all durable with
// one flush of each file system, then renames each and flushes each folder once. Where the
// process may open no descriptor beside the lock's and the folder's, a save closes the folder's
// while it has the temporary file (or the file it writes in place) open, names that file by the
// folder's path, then opens the folder again and checks that it holds the files it found or made.

#include <cstdint>
#include <span>
#include <string>

#include "Error.h"
#include "FileReading.h"
#include "FileSystem.h"
#include "UpdateLock.h"

namespace dmg {

// A save whose file was replaced but whose folder could not be flushed: the new bytes are in
// place, but a power cut may still bring back the old ones. Told apart from a failed save, which
// leaves the old file as it was.
class NotFlushedError : public Error {
  public:
    using Error::Error;
};

// Replaces the file that path names (after its links) by bytes, holding its lock meanwhile and
// waiting for another program's lock as wait says. A failure throws dmg::Error with the user's
// text and leaves the old file as it was; NotFlushedError where only the folder's flush failed.
void saveFile(FileSystem& files, const std::string& path, std::span<const std::uint8_t> bytes,
              const LockWait& wait);

// The same for the file that the caller's lock was taken on: the end of a read, change and write
// of one file, which then writes the very file that was read. A lock in use is refused.
void saveFile(FileSystem& files, const UpdateLock& lock, std::span<const std::uint8_t> bytes);

// The document's save of a damage image. It never waits for another program's lock: a file in
// use fails at once with "File in use by another program", so that no window freezes; a window
// that offers to wait takes the lock itself first (UpdateLock.h).
void writeImageFile(FileSystem& files, const std::string& path, const ImageBytes& bytes);

}  // namespace dmg
