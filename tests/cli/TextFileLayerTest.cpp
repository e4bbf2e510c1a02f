// The CSV reader's failures at each call of the file layer.
#include <gtest/gtest.h>

#include <cerrno>

#include "cli/TextFile.h"
#include "tests/support/ErrorText.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempFolder.h"

namespace dmg::test {
namespace {

// Each test writes the 21-byte text to in.csv in a fresh folder and reads it back through a
// FaultyFileSystem, which a test first tells how to misbehave, and which counts the descriptors
// left open.
class TextFileLayerTest : public testing::Test {
  protected:
    TextFileLayerTest() { folder.write("in.csv", text); }

    std::string path() const { return folder.path("in.csv"); }

    TempFolder folder;
    FaultyFileSystem files;
    const std::string text = "record,inUse\n1,1\n2,0\n";
};

TEST_F(TextFileLayerTest, ShortAndInterruptedReadsGiveTheWholeText) {
    // With reads cut to 3 bytes at a time, readTextFile must keep reading until end of file to
    // return all 21 bytes; 1024 is well above the text's size.
    files.readInChunks(3);
    EXPECT_EQ(cli::readTextFile(files, path(), 1024), text);
    // The success path must close the file too.
    EXPECT_EQ(files.openDescriptors(), 0u);
}

// One row of the fault table: the file call that fails, the errno it fails with, and the message
// readTextFile must then report.
struct LayerFault {
    const char* name;
    FileCall step;
    int error;
    const char* message;
};

class TextFileLayerFault : public TextFileLayerTest,
                           public testing::WithParamInterface<LayerFault> {};

TEST_P(TextFileLayerFault, ReportsTheSystemTextAndLeavesNoDescriptorOpen) {
    files.failAt(GetParam().step, GetParam().error);
    // A failing close must be reported like a failing open or read, with the system's text for
    // that errno, not passed over.
    EXPECT_EQ(errorText([&] { cli::readTextFile(files, path(), 1024); }), GetParam().message);
    // Zero open descriptors on every path, including a failed open or read.
    EXPECT_EQ(files.openDescriptors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TextFileLayerFault,
    testing::Values(LayerFault{"Open", FileCall::OpenForReading, EACCES, "File access denied"},
                    LayerFault{"Read", FileCall::Read, EIO, "I/O error 5"},
                    LayerFault{"Close", FileCall::Close, EIO, "I/O error 5"}),
    [](const testing::TestParamInfo<LayerFault>& info) { return info.param.name; });

}  // namespace
}  // namespace dmg::test
