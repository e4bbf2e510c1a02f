/*
 * Implements dmgtool render, which draws the hit-box viewer's picture of one damage file and
 * writes it as PNG, to a file or to standard output. runRender parses the view, zoom and size into
 * a RenderRequest, the optional mesh underlay into a MeshPlacement, and the lock wait, and it
 * refuses an output that names any input before anything is loaded. renderPicture is the public
 * part: it runs the viewer's own Canvas and drawPicture on a black RGB32 image. The PNG is encoded
 * whole in memory before any byte is written.
 */
#include "RenderCommand.h"

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "DamageFiles.h"
#include "FileIdentity.h"
#include "LockWaitOption.h"
#include "OutputFile.h"
#include "data/Error.h"
#include "exchange/MeshPlacementText.h"
#include "exchange/MeshReading.h"
#include "exchange/ValueText.h"
#include "hitbox/Canvas.h"
#include "hitbox/HitBoxDrawing.h"

namespace dmg::cli {

namespace {

// Large enough for any screen, small enough that the picture's memory stays modest.
constexpr int kLargestSide = 4096;

// Every option here takes a value; kWaitOption adds --wait.
constexpr KnownOption kRenderOptions[] = {
    {"--view", true},     {"--zoom", true},        {"--size", true},
    {"-o", true},         kWaitOption,             {"--underlay", true},
    {"--underlay-up", true}, {"--underlay-scale", true}};

// Only these three exact lower-case words are accepted; anything else is a usage error.
hitbox::HitBoxView parseView(const std::string& text) {
    if (text == "top") {
        return hitbox::HitBoxView::Top;
    }
    if (text == "right") {
        return hitbox::HitBoxView::RightSide;
    }
    if (text == "back") {
        return hitbox::HitBoxView::BackSide;
    }
    throw UsageError("--view must be top, right or back, not \"" + text + "\"");
}

// The text splits at its first 'x': "800x600" gives width 800 and height 600, each 1 to
// kLargestSide, while "800" has no 'x' and is refused.
void parseSize(const std::string& text, RenderRequest& request) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) {
        throw UsageError("--size must be WIDTHxHEIGHT, not \"" + text + "\"");
    }
    request.width = parseNumberArgument(text.substr(0, x), 1, kLargestSide, "--size width");
    request.height = parseNumberArgument(text.substr(x + 1), 1, kLargestSide, "--size height");
}

// Options left out keep the RenderRequest defaults: top view, zoom 35, 500 by 500.
RenderRequest readRequest(const Arguments& args) {
    RenderRequest request;
    if (const auto view = args.value("--view")) {
        request.view = parseView(*view);
    }
    if (const auto zoom = args.value("--zoom")) {
        // Zoom is limited to 1 to 150, the range the help states.
        request.zoom = parseNumberArgument(*zoom, 1, 150, "--zoom");
    }
    if (const auto size = args.value("--size")) {
        parseSize(*size, request);
    }
    return request;
}

// The mesh file and how its axes become the model's, when one is asked for.
std::optional<std::string> readUnderlayRequest(const Arguments& args,
                                               exchange::MeshPlacement& placement) {
    const auto mesh = args.value("--underlay");
    // The dependent options are refused before they are parsed, so "--underlay-up z" without
    // --underlay reports the missing --underlay and not the value.
    for (const char* option : {"--underlay-up", "--underlay-scale"}) {
        if (args.has(option) && !mesh) {
            throw UsageError(std::string(option) + " needs --underlay");
        }
    }
    // A ValueError from a parser becomes a UsageError with the option's name in front, so the exit
    // status is the usage status.
    try {
        if (const auto up = args.value("--underlay-up")) {
            placement.up = exchange::parseUpAxis(*up);
        }
    } catch (const exchange::ValueError& fault) {
        throw UsageError(std::string("--underlay-up ") + fault.what());
    }
    try {
        if (const auto scale = args.value("--underlay-scale")) {
            placement.scale = exchange::parseMeshScale(*scale);
        }
    } catch (const exchange::ValueError& fault) {
        throw UsageError(std::string("--underlay-scale ") + fault.what());
    }
    // nullopt when no underlay is asked for; placement keeps its defaults for any option left out.
    return mesh;
}

// The picture as PNG bytes, encoded whole in memory, so that a picture that cannot be encoded
// writes nothing.
QByteArray encodedPng(const QImage& picture) {
    // buffer writes into png and is declared after it, so buffer is destroyed first and never
    // outlives the array it writes to.
    QByteArray png;
    QBuffer buffer(&png);
    // Either failure throws before any byte reaches a file or standard output.
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        throw Error("cannot encode the picture as PNG");
    }
    return png;
}

void savePng(const QImage& picture, const std::string& path, const LockWait& wait) {
    const QByteArray png = encodedPng(picture);
    // QByteArray's size is signed, so it is cast to size_t for the string_view.
    writeOutputFile(path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())),
                    wait);
}

void writePng(const QImage& picture, std::ostream& out) {
    const QByteArray png = encodedPng(picture);
    // A failed write here only sets the stream's state; runDmgtool detects it when it flushes at
    // the end.
    out.write(png.constData(), png.size());
}

int runRender(const Arguments& args, std::ostream& out, std::ostream& err) {
    const RenderRequest request = readRequest(args);
    exchange::MeshPlacement placement;
    const std::optional<std::string> mesh = readUnderlayRequest(args, placement);
    // The wait is read before -o and FILE are checked, so a bad --wait is reported first.
    const LockWait wait = lockWaitFrom(args, err);
    const std::string outPath = args.required("-o");
    args.requirePositionals(1, "one FILE");
    if (outPath != kStandardOutput) {
        std::vector<std::string> inputs = args.positionals();
        if (mesh) {
            inputs.push_back(*mesh);
        }
        refuseOutputThatIsAnInput(outPath, inputs);
    }
    const DamageImage image = loadDamageFile(args.positionals()[0]);
    std::optional<hitbox::Underlay> underlay;
    if (mesh) {
        // The mesh is read only after the damage file has loaded, and its errors propagate to the
        // command's error handling.
        underlay.emplace(exchange::readMesh(*mesh, placement));
    }
    // A null pointer tells renderPicture to draw without an underlay.
    const QImage picture = renderPicture(image, request, underlay ? &*underlay : nullptr);
    if (outPath == kStandardOutput) {
        writePng(picture, out);
    } else {
        savePng(picture, outPath, wait);
    }
    return kExitSuccess;
}

}  // namespace

QImage renderPicture(const DamageImage& image, const RenderRequest& request,
                     hitbox::Underlay* underlay) {
    // Every pixel starts black; drawPicture paints over it.
    QImage picture(request.width, request.height, QImage::Format_RGB32);
    picture.fill(Qt::black);
    hitbox::CanvasState pen;
    hitbox::ViewerState state;
    // Only zoom and view come from the request; the rest of the viewer state keeps its defaults.
    state.zoomValue = request.zoom;
    state.currentView = request.view;
    {
        // The canvas paints until it is gone; only then is the picture complete.
        hitbox::Canvas canvas(picture, pen);
        // The request's height serves both as the client height and as the window height.
        hitbox::drawPicture(canvas, image, state, {request.width, request.height}, request.height,
                            underlay);
    }
    return picture;
}

// Same function-local static pattern as the other commands: built once, the reference stays valid.
const Command& RenderCommand() {
    static const Command command{
        "render",
        "FILE [--view top|right|back] [--zoom N] [--size WxH]\n"
        "      [--underlay MESH [--underlay-up y|z] [--underlay-scale S]] -o OUT.png|-\n"
        "      [--wait SECONDS]",
        "The hit-box viewer's picture as a PNG (to standard output for -o -); top, zoom 35\n"
        "      (1 to 150), 500x500 by default. --underlay draws a mesh file (glTF, OBJ, STL,\n"
        "      PLY, FBX, Collada, 3DS ...) under the boxes: Y up but STL and PLY Z up unless\n"
        "      --underlay-up says otherwise, its units times S (0.01 for centimetres).",
        kRenderOptions, runRender};
    return command;
}

}  // namespace dmg::cli
