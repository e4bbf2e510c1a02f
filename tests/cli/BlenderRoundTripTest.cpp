// The hit boxes out to real Blender and back: Blender imports dmgtool's export, a box is moved
// in object mode and a face of another in edit mode, Blender exports with its defaults, and
// dmgtool imports that onto the file it came from. Exactly the moved fields change, to the
// float sums, and every other byte stays; the names alone find the boxes, since Blender drops
// the extras.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "ToolRun.h"
#include "tests/exchange/ExtremeImages.h"

namespace dmg::test {
namespace {

constexpr int kMovedRecord = 7;
constexpr int kFacedRecord = 12;
// In Blender's axes, which are the model's.
constexpr std::array<float, 3> kMove = {1.5f, -2.25f, 0.75f};
constexpr float kFaceMove = 0.5f;

std::string findBlender() {
    for (const char* folder : {"/usr/bin", "/bin"}) {
        const std::string path = std::string(folder) + "/blender";
        if (access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return "";
}

// An environment variable set for a scope, for the programs started meanwhile.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

void setCorners(DamageImage& image, int n, const std::array<float, 6>& values) {
    const Field fields[] = {Field::corner1X, Field::corner1Y, Field::corner1Z,
                            Field::corner2X, Field::corner2Y, Field::corner2Z};
    for (std::size_t i = 0; i < 6; ++i) {
        image.record(n).setSingle(fields[i], values[i]);
    }
}

// Every record in use, extremes all over; the two boxes that move hold plain values: the moved
// one with its first corner's X above the second's, the faced one with -0.0 on an axis its move
// leaves alone.
DamageImage roundTripBase() {
    DamageImage image = extremeImage(2110);
    setCorners(image, kMovedRecord, {4.5f, -1.0f, 0.2f, -3.25f, 2.0f, 1.7f});
    setCorners(image, kFacedRecord, {-2.0f, -0.0f, 1.0f, 3.1f, 1.5f, 2.5f});
    return image;
}

// Row captions that Blender must keep (UTF-8) or cut (longer than its 63 bytes) without losing
// the record a node stands for.
std::string rowCaptions() {
    std::string rows = "records\n";
    for (int n = 1; n <= kRecordCount; ++n) {
        rows +=
            "Teil " + std::to_string(n) + (n % 2 ? " Fl\xC3\xBCgel" : "") +
            (n % 3 == 0 ? " mit einer Beschreibung, die l\xC3\xA4nger ist als jeder Name" : "") +
            "\n";
    }
    return rows;
}

DamageImage expectedImage(const DamageImage& base) {
    DamageImage expected = base;
    DamageRecord moved = expected.record(kMovedRecord);
    const Field corners[2][3] = {{Field::corner1X, Field::corner1Y, Field::corner1Z},
                                 {Field::corner2X, Field::corner2Y, Field::corner2Z}};
    for (const auto& corner : corners) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            moved.setSingle(corner[axis], moved.single(corner[axis]) + kMove[axis]);
        }
    }
    DamageRecord faced = expected.record(kFacedRecord);
    faced.setSingle(Field::corner2X, faced.single(Field::corner2X) + kFaceMove);
    return expected;
}

TEST(BlenderRoundTrip, ChangesExactlyTheMovedFieldsToTheirFloatSums) {
    const std::string blender = findBlender();
    if (blender.empty()) {
        GTEST_SKIP() << "Blender is not installed; scripts/setup.sh installs Debian's blender "
                        "and python3-numpy, which this round trip runs";
    }
    TempFolder dir("dmgblender");
    const DamageImage base = roundTripBase();
    dir.write("base.dat", base.bytes);
    dir.write("rows.txt", rowCaptions());
    const ToolResult exported = RunTool({"export", dir.path("base.dat"), "--captions",
                                         dir.path("rows.txt"), "-o", dir.path("scene.glb")});
    ASSERT_EQ(exported.status, 0) << exported.err;
    {
        // Blender must load Debian's own Python with its numpy, never another python3 on the
        // PATH, and keeps whatever it writes of its own out of the user's home.
        const ScopedVariable path("PATH", "/usr/bin:/bin");
        const ScopedVariable home("HOME", dir.path());
        const ToolResult edited = RunProgram(
            blender, {"-b", "--factory-startup", "-noaudio", "--python-exit-code", "1", "--python",
                      BLENDER_SCRIPT, "--", dir.path("scene.glb"), dir.path("edited.glb"), "HB07",
                      "1.5", "-2.25", "0.75", "HB12", "0.5"});
        ASSERT_EQ(edited.status, 0) << edited.out << edited.err;
    }
    const ToolResult imported = RunTool({"import", "--base", dir.path("base.dat"),
                                         dir.path("edited.glb"), "-o", dir.path("back.dat")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.err, "");
    dir.write("expected.dat", expectedImage(base).bytes);
    EXPECT_EQ(dir.readText("back.dat"), dir.readText("expected.dat"))
        << RunTool({"diff", dir.path("expected.dat"), dir.path("back.dat")}).out;
}

}  // namespace
}  // namespace dmg::test
