/*
 * Runs dmgtool's export and import commands on glTF scenes and compares their results with the
 * exchange library called directly in the test process. Export is checked for each way of choosing
 * the format. It is also checked with captions from the file beside dmgtool, from a --captions
 * file, or with none, and for failures that leave no output. Import is checked with scenes edited
 * through EditableScene: a moved box, an extra mesh node, a buffer file beside the text, a rotated
 * box refused or taken by its bounds, and a buffer URI that leaves the folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ToolRun.h"
#include "captions/CaptionFile.h"
#include "exchange/GltfExport.h"
#include "exchange/GltfImport.h"
#include "tests/exchange/GltfScenes.h"

namespace dmg::test {
namespace {

using exchange::GltfFormat;

// dmgtool's own folder, where the editor's caption files lie beside it.
std::string toolFolder() {
    // DMGTOOL_PATH is a macro, so the path is fixed when the test is compiled; parent_path drops
    // the file name.
    return std::filesystem::path(DMGTOOL_PATH).parent_path().string();
}

std::vector<std::string> recordCaptions(const std::string& rowFile) {
    // Reads one cell more than there are records and drops the first. In the row file of the
    // --captions test, the first line "corner" goes, and cell k then captions record k + 1.
    std::vector<std::string> cells = readCaptionCells(rowFile, kRecordCount + 1);
    cells.erase(cells.begin());
    return cells;
}

class GltfCommands : public ::testing::Test {
  protected:
    void SetUp() override { dir_.write("01damage.dat", image_.bytes); }

    // Builds the expected scene in process from the same caption file the tool reads when no
    // --captions is given.
    std::string exportedWithToolCaptions(GltfFormat format) const {
        return exchange::exportHitBoxes(
            image_, recordCaptions(toolFolder() + "/DM Row Headers.txt"), format);
    }

    const DamageImage image_ = exchangeBase();
    TempFolder dir_;
    const std::string file_ = dir_.path("01damage.dat");
    const std::string out_ = dir_.path("out.dat");
};

struct ExportCase {
    const char* name;
    std::vector<std::string> options;  // before FILE; "OUT" stands for the output's path
    const char* outName;               // "" for standard output
    GltfFormat format;
};

void PrintTo(const ExportCase& exportCase, std::ostream* out) {
    *out << exportCase.name;
}

class ExportFormats : public GltfCommands, public ::testing::WithParamInterface<ExportCase> {};

// The suffix chooses the format, standard output gets binary glTF; names carry the captions of
// the caption file beside dmgtool, as the editor's grid shows them.
TEST_P(ExportFormats, WritesTheSceneInTheFormatAsked) {
    std::vector<std::string> args{"export", file_};
    // An empty outName selects "-", standard output; otherwise the output is a file in the
    // temporary folder.
    const std::string outPath = *GetParam().outName ? dir_.path(GetParam().outName) : "-";
    for (const std::string& option : GetParam().options) {
        // The "OUT" placeholder is replaced by the real output path, wherever it stands among the
        // options.
        args.push_back(option == "OUT" ? outPath : option);
    }
    const ToolResult result = RunTool(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string written =
        *GetParam().outName ? dir_.readText(GetParam().outName) : result.out;
    EXPECT_EQ(written, exportedWithToolCaptions(GetParam().format));
}

// BOXES.GLTF shows that the suffix is matched in any case. With no suffix, or with standard
// output, only --format moves the result away from binary. The name function makes each case
// appear under its own name.
INSTANTIATE_TEST_SUITE_P(
    Table, ExportFormats,
    ::testing::Values(
        ExportCase{"Glb", {"-o", "OUT"}, "boxes.glb", GltfFormat::Binary},
        ExportCase{"Gltf", {"-o", "OUT"}, "boxes.gltf", GltfFormat::Text},
        ExportCase{"UpperCaseSuffix", {"-o", "OUT"}, "BOXES.GLTF", GltfFormat::Text},
        ExportCase{"StandardOutput", {"-o", "-"}, "", GltfFormat::Binary},
        ExportCase{"StandardOutputAsText", {"--format", "gltf", "-o", "-"}, "", GltfFormat::Text},
        ExportCase{
            "NameWithoutSuffix", {"--format", "glb", "-o", "OUT"}, "boxes", GltfFormat::Binary}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GltfCommands, ExportTakesTheCaptionsOfARowFileGiven) {
    dir_.write("rows.txt", "corner\nFuselage\nLeft wing\n");
    const ToolResult result =
        RunTool({"export", file_, "--captions", dir_.path("rows.txt"), "-o", dir_.path("b.gltf")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(
        dir_.readText("b.gltf"),
        exchange::exportHitBoxes(image_, recordCaptions(dir_.path("rows.txt")), GltfFormat::Text));
    // "Left wing" is the third line of rows.txt; once the first line is dropped, it captions
    // record 2, named with the PT02 prefix.
    EXPECT_NE(dir_.readText("b.gltf").find("\"PT02 Left wing\""), std::string::npos);
}

TEST_F(GltfCommands, ExportWithoutTheCaptionFileNamesTheNodesWithoutCaptions) {
    const std::string copy = dir_.path("dmgtool");
    // A copy of the binary in the temporary folder has no caption file beside it, so the expected
    // export gets an empty caption list.
    std::filesystem::copy_file(DMGTOOL_PATH, copy);
    const ToolResult result = RunProgram(copy, {"export", file_, "-o", "-"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, exchange::exportHitBoxes(image_, {}, GltfFormat::Binary));
}

TEST_F(GltfCommands, ExportFailuresNameTheirFileAndWriteNothing) {
    const ToolResult missing =
        RunTool({"export", file_, "--captions", dir_.path("none.txt"), "-o", dir_.path("b.glb")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "dmgtool: Cannot open file " + dir_.path("none.txt") + "\n");
    DamageImage image = image_;
    image.record(2).setSingleBits(Field::corner1X, kQuietNan);
    dir_.write("nan.dat", image.bytes);
    // Record 2 now holds a quiet NaN corner, which is refused; the check below shows that no b.glb
    // was left by either failure.
    const ToolResult nan = RunTool({"export", dir_.path("nan.dat"), "-o", dir_.path("b.glb")});
    EXPECT_EQ(nan.status, 1);
    EXPECT_EQ(nan.err, "dmgtool: " + dir_.path("nan.dat") +
                           ": record 2: corner1X is nan:0x7fc12345, and a glTF file holds finite "
                           "positions only\n");
    EXPECT_FALSE(dir_.exists("b.glb"));
}

// A box moved in a 3-D tool and an aircraft beside it: the move lands in OUT, the aircraft is
// named once on standard error.
TEST_F(GltfCommands, ImportWritesTheMovedBoxAndNamesTheIgnoredNodes) {
    EditableScene scene = EditableScene::exported(image_);
    // Moving HB05 by 0.5 along x is expected to add 0.5 to both corner X values of record 5 and to
    // change nothing else.
    scene.node("HB05")["translation"] = {0.5, 0.0, 0.0};
    // This node matches no hit box, so it is ignored and named once on standard error, while the
    // import still succeeds.
    scene.addMeshNode("Aircraft", {{-10, -2, -8}, {10, 3, 8}});
    dir_.write("boxes.glb", scene.glb());
    const ToolResult result =
        RunTool({"import", "--base", file_, dir_.path("boxes.glb"), "-o", out_});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "dmgtool: " + dir_.path("boxes.glb") +
                              ": 1 node stands for no hit box and was ignored: \"Aircraft\"\n");
    DamageImage expected = image_;
    for (const Field field : {Field::corner1X, Field::corner2X}) {
        setSingleOf(expected, 5, field, singleOf(image_, 5, field) + 0.5f);
    }
    EXPECT_EQ(dir_.read("out.dat"), bytesOf(expected));
}

// A text's buffer file is found beside the text, wherever the tool runs.
TEST_F(GltfCommands, ImportReadsABufferFileBesideTheText) {
    EditableScene scene = EditableScene::exported(image_);
    // The buffer's URI is relative, so it resolves against the folder of the .gltf file. Importing
    // the unchanged scene over file_ itself gives back the same bytes.
    ASSERT_EQ(mkdir(dir_.path("scene").c_str(), 0755), 0);
    dir_.write("scene/boxes.bin", scene.bin);
    scene.json["buffers"][0]["uri"] = "boxes.bin";
    dir_.write("scene/boxes.gltf", scene.json.dump());
    const ToolResult result =
        RunTool({"import", "--base", file_, dir_.path("scene/boxes.gltf"), "-o", file_});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(dir_.read("01damage.dat"), bytesOf(image_));
}

TEST_F(GltfCommands, ATurnedBoxIsRefusedUnlessItsBoundsAreAskedFor) {
    EditableScene scene = EditableScene::exported(image_);
    scene.node("HB05")["rotation"] = {0.0, 0.38268343236508977, 0.0, 0.92387953251128674};
    dir_.write("boxes.gltf", scene.gltfText());
    // The output is filled with 'x' beforehand, so the check after the refusal shows that it was
    // left untouched.
    dir_.write("out.dat", std::string(kImageSize, 'x'));
    const std::vector<std::string> args{"import", "--base", file_, dir_.path("boxes.gltf"),
                                        "-o",     out_};
    const ToolResult refused = RunTool(args);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "dmgtool: " + dir_.path("boxes.gltf") +
                               ": node \"HB05\": it is rotated, so it is no axis-aligned box any "
                               "more (--rotated bounds takes its bounding box)\n");
    EXPECT_EQ(dir_.readText("out.dat"), std::string(kImageSize, 'x'));

    std::vector<std::string> bounds = args;
    // --rotated bounds goes right after the command name, before the other options.
    bounds.insert(bounds.begin() + 1, {"--rotated", "bounds"});
    const ToolResult accepted = RunTool(bounds);
    ASSERT_EQ(accepted.status, 0) << accepted.err;
    // The expected image comes from importHitBoxes with rotatedBounds set, the library call the
    // option selects.
    EXPECT_EQ(dir_.read("out.dat"),
              bytesOf(exchange::importHitBoxes(image_, scene.gltfText(), dir_.path(),
                                               {.rotatedBounds = true})
                          .image));
}

TEST_F(GltfCommands, RotatedBoundsAreForGltfFilesAlone) {
    dir_.write("values.csv", "record,col2\n5,7\n");
    const ToolResult result = RunTool(
        {"import", "--base", file_, "--rotated", "bounds", dir_.path("values.csv"), "-o", out_});
    // Status 2, as for a misused option, rather than the 1 that a faulty file gives; nothing is
    // written.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "dmgtool: import: --rotated applies to glTF files, and " +
                              dir_.path("values.csv") + " is none (see dmgtool --help)\n");
    EXPECT_FALSE(dir_.exists("out.dat"));
}

TEST_F(GltfCommands, AHostileFileIsNamedAndWritesNothing) {
    EditableScene scene = EditableScene::exported(image_);
    // The URI steps out of the folder with "..". It is refused before any buffer is read, and no
    // output appears.
    scene.json["buffers"][0]["uri"] = "../../etc/passwd";
    dir_.write("boxes.gltf", scene.json.dump());
    const ToolResult result =
        RunTool({"import", "--base", file_, dir_.path("boxes.gltf"), "-o", out_});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "dmgtool: " + dir_.path("boxes.gltf") +
                              ": buffer 0: the URI \"../../etc/passwd\" steps out with \"..\"; "
                              "buffers are read only beside the file\n");
    EXPECT_FALSE(dir_.exists("out.dat"));
}

}  // namespace
}  // namespace dmg::test
