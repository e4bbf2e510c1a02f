#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "data/UpdateLock.h"
#include "data/CellBlock.h"

namespace dmg::cli {

// The block and percentage of one scale command, in the terms of ScaleBlock.
struct ScaleRequest {
    CellBlock block;
    int percent;
};

// Scales each file of inPaths in place, or the one file into outPath. Each file is loaded and
// scaled in memory and saved only when every field of the block was handled, so a file that
// fails stays as it was; its error is printed after its name on err and the other files go on.
// The saves go in batches made durable by one flush of the file system (see SaveBatch), each as
// large as the descriptors the process may still open allow; a file scaled in place is locked
// against other programs from its read to its save, and every file written waits for another
// program's lock as wait says. The exit status: 1 when any file failed, 3 when files were
// replaced but a folder could not be flushed, 0 when every file was saved.
int scaleFiles(const std::vector<std::string>& inPaths, const std::optional<std::string>& outPath,
               const ScaleRequest& request, const LockWait& wait, std::ostream& err);

}  // namespace dmg::cli
