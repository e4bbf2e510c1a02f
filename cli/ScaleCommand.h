#pragma once

#include <string>

namespace dmg::cli {

// The block and percentage of one scale command, in the terms of ScaleBlock.
struct ScaleRequest {
    int top;
    int bottom;
    int left;
    int right;
    int percent;
};

// Loads inPath, scales it and saves to outPath (which may be inPath). The image is scaled in
// memory and saved only when every field of the block was handled, so a failure leaves outPath
// as it was. Where outPath names inPath's file, that file is locked against other runs from the
// read to the save. It throws dmg::Error with the system's text after the name of the file
// concerned.
void ScaleFile(const std::string& inPath, const std::string& outPath, const ScaleRequest& request);

}  // namespace dmg::cli
