#include "RenderCommand.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <cerrno>

#include "DamageFiles.h"
#include "FileIdentity.h"
#include "data/Error.h"
#include "data/FileError.h"
#include "data/PosixFileSystem.h"
#include "hitbox/Canvas.h"
#include "hitbox/HitBoxDrawing.h"

namespace dmg::cli {

namespace {

// Large enough for any screen, small enough that the picture's memory stays modest.
constexpr int kLargestSide = 4096;

constexpr KnownOption kRenderOptions[] = {
    {"--view", true}, {"--zoom", true}, {"--size", true}, {"-o", true}};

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

// The rename at the end of the save would put a regular file in the place of a device, a FIFO
// or a folder that the name (after its links) stands for; as the damage file's save does, only
// a regular file or a name still free is written.
void refuseAnythingButAFile(const std::string& path) {
    const FileStatus status = posixFileSystem().status(path);
    if (status.error == ENOENT || (status.error == 0 && S_ISREG(status.mode))) {
        return;
    }
    const int error = status.error != 0 ? status.error : EACCES;
    throw Error(path + ": " + fileErrorMessage(error, FileAccess::Writing));
}

// Through a temporary file renamed at the end, so that a failed write leaves no broken picture.
void savePng(const QImage& picture, const std::string& path) {
    refuseAnythingButAFile(path);
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
        throw Error("cannot write " + path + ": " + file.errorString().toStdString());
    }
}

// Encoded whole first, so that a picture that cannot be encoded writes nothing.
void writePng(const QImage& picture, std::ostream& out) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        throw Error("cannot encode the picture as PNG");
    }
    out.write(png.constData(), png.size());
}

int runRender(const Arguments& args, std::ostream& out, std::ostream&) {
    const RenderRequest request = readRequest(args);
    const std::string outPath = args.required("-o");
    args.requirePositionals(1, "one FILE");
    if (outPath != kStandardOutput) {
        refuseOutputThatIsAnInput(outPath, args.positionals());
    }
    const QImage picture = renderPicture(loadDamageFile(args.positionals()[0]), request);
    if (outPath == kStandardOutput) {
        writePng(picture, out);
    } else {
        savePng(picture, outPath);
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
        "render", "FILE [--view top|right|back] [--zoom N] [--size WxH] -o OUT.png|-",
        "The hit-box viewer's picture as a PNG (to standard output for -o -); top, zoom 35\n"
        "      (1 to 150), 500x500 by default.",
        kRenderOptions, runRender};
    return command;
}

}  // namespace dmg::cli
