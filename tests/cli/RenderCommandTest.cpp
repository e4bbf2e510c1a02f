/*
 * Checks that the render command's PNG equals, pixel for pixel, the picture that the viewer's own
 * drawing code produces for the same image, view, zoom and size. Failure cases check that bad
 * options or undrawable data end with an exact message and no PNG. Each case writes BoxesImage to
 * a temporary folder and runs the tool. It then reloads out.png through Qt and compares it with a
 * picture drawn in-process by hitbox::drawPicture. Option errors exit with status 2 and drawing
 * errors with status 1.
 */
#include <gtest/gtest.h>
#include <QImage>
#include <QString>

#include "ToolRun.h"
#include "hitbox/Canvas.h"
#include "hitbox/HitBoxDrawing.h"

namespace dmg::test {
namespace {

// Boxes and points in every record group's colour, spread over all three views.
DamageImage BoxesImage() {
    DamageImage image = VariedImage();
    // Each coordinate scales with the record number, so every record gets its own box and point.
    // For n = 10 the box runs from (-4, -3, -0.5) to (3.7, 2.1, 3) and the point is (2, -1, 0.5).
    for (int n = 1; n <= kRecordCount; ++n) {
        DamageRecord record = image.record(n);
        const float s = static_cast<float>(n);
        // Record 9 alone gets inUse 2, and every other record gets 1.
        record.setByte(Field::inUse, n == 9 ? 2 : 1);
        record.setSingle(Field::corner1X, -0.4f * s);
        record.setSingle(Field::corner1Y, -0.3f * s);
        record.setSingle(Field::corner1Z, 0.25f * s - 3);
        record.setSingle(Field::corner2X, 0.37f * s);
        record.setSingle(Field::corner2Y, 0.21f * s);
        record.setSingle(Field::corner2Z, 4 - 0.1f * s);
        record.setSingle(Field::pointX, 0.2f * s);
        record.setSingle(Field::pointY, -0.1f * s);
        record.setSingle(Field::pointZ, 0.5f);
    }
    return image;
}

// The viewer's picture, drawn directly with the window height equal to the client height.
QImage ViewerPicture(const DamageImage& image, hitbox::HitBoxView view, int zoom, int width,
                     int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    // The picture is filled with black first, so any pixel the drawing leaves alone has a known
    // value.
    picture.fill(Qt::black);
    hitbox::CanvasState pen;
    hitbox::ViewerState state;
    state.zoomValue = zoom;
    state.currentView = view;
    hitbox::Canvas canvas(picture, pen);
    // The last argument is the same height again, used as the window height.
    hitbox::drawPicture(canvas, image, state, {width, height}, height);
    return picture;
}

// options are passed to the tool. view, zoom, width and height must describe the same picture for
// the in-process drawing. The Defaults case passes no options, so it pins the defaults to top
// view, zoom 35 and 500x500.
struct RenderCase {
    const char* name;
    std::vector<std::string> options;
    hitbox::HitBoxView view;
    int zoom;
    int width;
    int height;
};

// Test names in listings show the case's name, not its bytes.
void PrintTo(const RenderCase& param, std::ostream* out) {
    *out << param.name;
}

class RenderMatchesTheViewer : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderMatchesTheViewer, PixelForPixel) {
    const RenderCase& render = GetParam();
    TempFolder dir;
    const DamageImage image = BoxesImage();
    dir.write("01damage.dat", image.bytes);
    std::vector<std::string> args{"render", dir.path("01damage.dat"), "-o", dir.path("out.png")};
    // The options come after -o, so they are also parsed after the positional input.
    args.insert(args.end(), render.options.begin(), render.options.end());
    const ToolResult result = RunTool(args);
    ASSERT_EQ(result.status, 0) << result.err;
    // A successful render prints nothing on either stream.
    EXPECT_EQ(result.out + result.err, "");

    const QImage written =
        QImage(QString::fromStdString(dir.path("out.png"))).convertToFormat(QImage::Format_RGB32);
    const QImage expected =
        ViewerPicture(image, render.view, render.zoom, render.width, render.height);
    // The sizes must match before the loop, or pixel() could read outside the written image.
    // ASSERT in the loop stops at the first differing pixel.
    ASSERT_EQ(written.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            ASSERT_EQ(written.pixel(x, y), expected.pixel(x, y)) << "at " << x << ", " << y;
        }
    }
    // The picture holds the background and the grid, not a blank that would match a blank.
    EXPECT_EQ(written.pixel(1, 1), qRgb(0xC0, 0xC0, 0xC0));
    bool hasGrid = false;
    for (int x = 0; x < written.width() && !hasGrid; ++x) {
        hasGrid = written.pixel(x, written.height() - 1) == qRgb(0xFF, 0xFF, 0x00);
    }
    EXPECT_TRUE(hasGrid);
}

// The table uses both the "--view right" and the "--view=back" option forms. TopAtZoom1 uses a
// client height of 35.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderMatchesTheViewer,
    ::testing::Values(RenderCase{"Defaults", {}, hitbox::HitBoxView::Top, 35, 500, 500},
                      RenderCase{"RightSide",
                                 {"--view", "right", "--zoom", "20", "--size", "400x300"},
                                 hitbox::HitBoxView::RightSide,
                                 20,
                                 400,
                                 300},
                      RenderCase{"BackSide",
                                 {"--view=back", "--zoom=150", "--size=640x480"},
                                 hitbox::HitBoxView::BackSide,
                                 150,
                                 640,
                                 480},
                      RenderCase{"TopAtZoom1",
                                 {"--view", "top", "--zoom", "1", "--size", "510x35"},
                                 hitbox::HitBoxView::Top,
                                 1,
                                 510,
                                 35}),
    [](const auto& info) { return std::string(info.param.name); });

// status is the expected exit code, and message is the stderr text after "dmgtool: ".
struct FailureCase {
    const char* name;
    std::vector<std::string> options;
    int status;
    const char* message;
};

// Test names in listings show the case's name, not its bytes.
void PrintTo(const FailureCase& param, std::ostream* out) {
    *out << param.name;
}

class RenderFails : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RenderFails, WithItsMessageAndNoPicture) {
    TempFolder dir;
    DamageImage image = BoxesImage();
    // The infinity in record 30 is the only oddity the no-option InfiniteCoordinate case meets,
    // and drawing it fails with status 1. In the option cases, parsing fails before anything is
    // drawn.
    image.record(30).setSingleBits(Field::pointY, kPlusInfinity);
    image.record(9).setSingleBits(Field::pointY, kSignallingNan);  // not in use: never read
    dir.write("in.dat", image.bytes);
    std::vector<std::string> args{"render", dir.path("in.dat"), "-o", dir.path("out.png")};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const ToolResult result = RunTool(args);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.err, std::string("dmgtool: ") + GetParam().message + "\n");
    // No failure, whether from parsing or from drawing, may leave a PNG behind.
    EXPECT_FALSE(dir.exists("out.png"));
}

// With a client height of 20 below the default zoom of 35, drawing fails with "Division by zero".
INSTANTIATE_TEST_SUITE_P(
    Table, RenderFails,
    ::testing::Values(
        FailureCase{"ClientLowerThanZoom", {"--size", "500x20"}, 1, "Division by zero"},
        FailureCase{"InfiniteCoordinate", {}, 1, "Invalid floating point operation"},
        FailureCase{"Zoom0",
                    {"--zoom", "0"},
                    2,
                    "render: --zoom: \"0\" is outside 1 to 150 (see dmgtool --help)"},
        FailureCase{"Zoom151",
                    {"--zoom", "151"},
                    2,
                    "render: --zoom: \"151\" is outside 1 to 150 (see dmgtool --help)"},
        FailureCase{"UnknownView",
                    {"--view", "side"},
                    2,
                    "render: --view must be top, right or back, not \"side\" (see dmgtool --help)"},
        FailureCase{"SizeWithoutHeight",
                    {"--size", "500"},
                    2,
                    "render: --size must be WIDTHxHEIGHT, not \"500\" (see dmgtool --help)"},
        FailureCase{"SizeZero",
                    {"--size", "0x500"},
                    2,
                    "render: --size width: \"0\" is outside 1 to 4096 (see dmgtool --help)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenderCommand, NeedsAnOutputFile) {
    TempFolder dir;
    dir.write("in.dat", BoxesImage().bytes);
    // Without -o, the render command has nowhere to write, and that is a usage error with status
    // 2.
    const ToolResult result = RunTool({"render", dir.path("in.dat")});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "dmgtool: render: option -o is required (see dmgtool --help)\n");
}

}  // namespace
}  // namespace dmg::test
