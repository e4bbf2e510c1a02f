/*
 * Checks that render refuses an output name standing for a character device, a FIFO, a folder or a
 * link to a device or FIFO, and that it replaces a regular file or a link to one. The
 * parameterised fixture builds the node in a fresh temporary folder, runs the tool, then compares
 * the exit status, the error line, the node's file type and the folder's listing with what they
 * were before. Two more tests show a regular file and a link being written through, and '-'
 * sending the same PNG bytes to standard output.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QImage>
#include <cerrno>
#include <cstring>

#include "ToolRun.h"

namespace dmg::test {
namespace {

// What stands at the output's name before the render; every kind but a regular file is refused.
enum class Node { CharacterDevice, Fifo, Folder, LinkToCharacterDevice, LinkToFifo };

using NodeCase = NamedKind<Node>;

// Each case gets its own fixture and so its own folder; SetUp writes in.dat first, so the listing
// taken before the render already holds it.
class RenderOutputNode : public ::testing::TestWithParam<NodeCase> {
  protected:
    void SetUp() override { dir_.write("in.dat", DamageImage().bytes); }

    // Makes the node at name "node" (and the target of a link beside it); false when the
    // process may not.
    bool makeNode() const {
        // The output name is always "node"; a link points to its target by a relative name, so it
        // resolves inside the same folder.
        const std::string node = dir_.path("node");
        switch (GetParam().kind) {
            case Node::CharacterDevice:
                return makeCharacterDevice(node);
            case Node::Fifo:
                return mkfifo(node.c_str(), 0644) == 0;
            case Node::Folder:
                return mkdir(node.c_str(), 0755) == 0;
            case Node::LinkToCharacterDevice:
                // Short-circuits: when the device cannot be made no link is made, and errno still
                // holds the failure the test prints when it skips.
                return makeCharacterDevice(dir_.path("device")) &&
                       symlink("device", node.c_str()) == 0;
            case Node::LinkToFifo:
                return mkfifo(dir_.path("fifo").c_str(), 0644) == 0 &&
                       symlink("fifo", node.c_str()) == 0;
        }
        // Reached only by a value outside the five kinds; returning false turns it into a skip.
        return false;
    }

    // The file type of what the node's name stands for, after its links.
    mode_t nodeType() const {
        struct stat info {};
        // stat follows links, so for LinkToFifo this reports S_IFIFO, the target's type; a failed
        // stat yields 0, which matches no expected type.
        return stat(dir_.path("node").c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
    }

    // The type nodeType must still report after the refused render; link kinds are given by their
    // target's type.
    mode_t expectedType() const {
        switch (GetParam().kind) {
            case Node::CharacterDevice:
            case Node::LinkToCharacterDevice:
                return S_IFCHR;
            case Node::Fifo:
            case Node::LinkToFifo:
                return S_IFIFO;
            case Node::Folder:
                return S_IFDIR;
        }
        return 0;
    }

    TempFolder dir_;

  private:
    // A device like /dev/null (major 1, minor 3), in the test's own folder.
    static bool makeCharacterDevice(const std::string& path) {
        // Making a character device needs privilege; without it mknod fails, this returns false
        // and the test skips.
        return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    }
};

TEST_P(RenderOutputNode, IsRefusedAndStaysWhatItWas) {
    if (!makeNode()) {
        GTEST_SKIP() << "cannot make the node here (a device needs root): " << strerror(errno);
    }
    // Taken after the node exists, so the last comparison catches any partial or temporary file
    // the refused render leaves beside it.
    const std::vector<std::string> entriesBefore = dir_.entries();
    const std::string out = dir_.path("node");
    const ToolResult result = RunTool({"render", dir_.path("in.dat"), "-o", out});
    EXPECT_EQ(result.status, 1);
    // The message names the output exactly as passed and gives the same reason for every kind.
    EXPECT_EQ(result.err, "dmgtool: " + out + ": File access denied\n");
    // The node must be neither removed nor replaced: a link still resolves to a node of its old
    // type.
    EXPECT_EQ(nodeType(), expectedType());
    EXPECT_EQ(dir_.entries(), entriesBefore) << "nothing is left beside it";
}

// The last argument names each instance by its case, e.g.
// Table/RenderOutputNode.IsRefusedAndStaysWhatItWas/Fifo.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderOutputNode,
    ::testing::Values(NodeCase{"CharacterDevice", Node::CharacterDevice},
                      NodeCase{"Fifo", Node::Fifo}, NodeCase{"Folder", Node::Folder},
                      NodeCase{"LinkToCharacterDevice", Node::LinkToCharacterDevice},
                      NodeCase{"LinkToFifo", Node::LinkToFifo}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenderOutput, AnExistingFileAndALinkToOneAreReplaced) {
    TempFolder dir;
    dir.write("in.dat", DamageImage().bytes);
    dir.write("old.png", "an old picture");
    dir.write("target.png", "the link's old picture");
    // The target is given relatively, so link.png resolves to target.png in the same folder.
    ASSERT_EQ(symlink("target.png", dir.path("link.png").c_str()), 0);
    for (const char* name : {"old.png", "link.png"}) {
        const ToolResult result = RunTool({"render", dir.path("in.dat"), "-o", dir.path(name)});
        EXPECT_EQ(result.status, 0) << name << ": " << result.err;
    }
    // A PNG begins with one byte and then the letters "PNG", so characters 1 to 3 show the old
    // text was replaced by a picture.
    EXPECT_EQ(dir.readText("old.png").substr(1, 3), "PNG");
    // Writing to link.png must land in its target.
    EXPECT_EQ(dir.readText("target.png").substr(1, 3), "PNG");
    struct stat link {};
    // lstat does not follow the link, so this shows link.png itself is still a symbolic link and
    // not a regular file put in its place.
    ASSERT_EQ(lstat(dir.path("link.png").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link is kept and its target written";
}

TEST(RenderOutput, DashWritesThePictureToStandardOutput) {
    TempFolder dir;
    dir.write("in.dat", DamageImage().bytes);
    // Both runs get the same view and size, so only the destination differs.
    const std::vector<std::string> options{"--view", "right", "--size", "320x200"};
    std::vector<std::string> toFile{"render", dir.path("in.dat"), "-o", dir.path("out.png")};
    std::vector<std::string> toOutput{"render", dir.path("in.dat"), "-o", "-"};
    toFile.insert(toFile.end(), options.begin(), options.end());
    toOutput.insert(toOutput.end(), options.begin(), options.end());
    // The file written here is the reference the standard-output bytes are compared with.
    ASSERT_EQ(RunTool(toFile).status, 0);

    const ToolResult result = RunTool(toOutput);
    ASSERT_EQ(result.status, 0) << result.err;
    // With the picture on standard output, nothing may go to standard error.
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, dir.readText("out.png")) << "the same picture as written to a file";
    QImage picture;
    // Decoding shows the bytes form a whole PNG; its size shows the 320x200 of --size reached the
    // picture.
    ASSERT_TRUE(picture.loadFromData(reinterpret_cast<const uchar*>(result.out.data()),
                                     static_cast<int>(result.out.size()), "PNG"));
    EXPECT_EQ(picture.size(), QSize(320, 200));
}

}  // namespace
}  // namespace dmg::test
