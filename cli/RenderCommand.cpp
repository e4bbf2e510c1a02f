#include "RenderCommand.h"

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <span>

#include "DamageFiles.h"
#include "FileIdentity.h"
#include "LockWaitOption.h"
#include "data/Error.h"
#include "data/PosixFileSystem.h"
#include "data/Save.h"
#include "hitbox/Canvas.h"
#include "hitbox/HitBoxDrawing.h"

namespace dmg::cli {

namespace {

// Large enough for any screen, small enough that the picture's memory stays modest.
constexpr int kLargestSide = 4096;

constexpr KnownOption kRenderOptions[] = {
    {"--view", true}, {"--zoom", true}, {"--size", true}, {"-o", true}, kWaitOption};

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

void parseSize(const std::string& text, RenderRequest& request) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) {
        throw UsageError("--size must be WIDTHxHEIGHT, not \"" + text + "\"");
    }
    request.width = parseNumberArgument(text.substr(0, x), 1, kLargestSide, "--size width");
    request.height = parseNumberArgument(text.substr(x + 1), 1, kLargestSide, "--size height");
}

RenderRequest readRequest(const Arguments& args) {
    RenderRequest request;
    if (const auto view = args.value("--view")) {
        request.view = parseView(*view);
    }
    if (const auto zoom = args.value("--zoom")) {
        request.zoom = parseNumberArgument(*zoom, 1, 150, "--zoom");
    }
    if (const auto size = args.value("--size")) {
        parseSize(*size, request);
    }
    return request;
}

// The name that sends the picture to standard output.
constexpr std::string_view kStandardOutput = "-";

// The picture as PNG bytes, encoded whole in memory, so that a picture that cannot be encoded
// writes nothing.
QByteArray encodedPng(const QImage& picture) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        throw Error("cannot encode the picture as PNG");
    }
    return png;
}

// Through the same save as a damage file: a failed write leaves the old picture as it was, and
// the file keeps its owner, mode and other names, locked against other programs meanwhile.
void savePng(const QImage& picture, const std::string& path, const LockWait& wait) {
    const QByteArray png = encodedPng(picture);
    namingFile(path, [&] {
        saveFile(posixFileSystem(), path,
                 std::span(reinterpret_cast<const std::uint8_t*>(png.constData()),
                           static_cast<std::size_t>(png.size())),
                 wait);
    });
}

void writePng(const QImage& picture, std::ostream& out) {
    const QByteArray png = encodedPng(picture);
    out.write(png.constData(), png.size());
}

int runRender(const Arguments& args, std::ostream& out, std::ostream& err) {
    const RenderRequest request = readRequest(args);
    const LockWait wait = lockWaitFrom(args, err);
    const std::string outPath = args.required("-o");
    args.requirePositionals(1, "one FILE");
    if (outPath != kStandardOutput) {
        refuseOutputThatIsAnInput(outPath, args.positionals());
    }
    const QImage picture = renderPicture(loadDamageFile(args.positionals()[0]), request);
    if (outPath == kStandardOutput) {
        writePng(picture, out);
    } else {
        savePng(picture, outPath, wait);
    }
    return kExitSuccess;
}

}  // namespace

QImage renderPicture(const DamageImage& image, const RenderRequest& request) {
    QImage picture(request.width, request.height, QImage::Format_RGB32);
    picture.fill(Qt::black);
    hitbox::CanvasState pen;
    hitbox::ViewerState state;
    state.zoomValue = request.zoom;
    state.currentView = request.view;
    {
        // The canvas paints until it is gone; only then is the picture complete.
        hitbox::Canvas canvas(picture, pen);
        hitbox::drawPicture(canvas, image, state, {request.width, request.height}, request.height);
    }
    return picture;
}

const Command& RenderCommand() {
    static const Command command{
        "render",
        "FILE [--view top|right|back] [--zoom N] [--size WxH] -o OUT.png|- [--wait SECONDS]",
        "The hit-box viewer's picture as a PNG (to standard output for -o -); top, zoom 35\n"
        "      (1 to 150), 500x500 by default.",
        kRenderOptions, runRender};
    return command;
}

}  // namespace dmg::cli
