// The whole-image pipeline on an arbitrary damage file: load, the 660 grid texts, the picture in
// all three views, picks, a drag, a scale, saves and reloads. The first 2110 bytes are the
// image; the bytes after them, which the editor ignores, choose the window, the zoom, the pixels,
// the block and the percentage. Every failure must be one of the system's own messages, and no
// byte may change that the step does not mean to change.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/Arithmetic.h"
#include "data/DamageDocument.h"
#include "data/Error.h"
#include "hitbox/Canvas.h"
#include "hitbox/HitBoxDrawing.h"
#include "hitbox/ViewGeometry.h"
#include "numbers/CellText.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/properties/FramedPicture.h"
#include "tests/properties/ImageDifferences.h"
#include "tests/properties/SystemMessages.h"
#include "tests/support/ModelFileSystem.h"

const char* const dmg::test::kTargetName = "image pipeline";

namespace {

using namespace dmg;
using namespace dmg::test;
using dmg::test::ModelFileSystem;
using hitbox::CornerKind;
using hitbox::HitBoxView;

using dmg::test::expect;
using dmg::test::fail;

// A step may fail only with these texts; anything else escaping it ends the run.
template <typename Step>
bool runAllowing(const char* step, MessageList allowed, Step&& run) {
    try {
        run();
        return true;
    } catch (const Error& error) {
        expect(IsOneOf(error.what(), allowed),
               [&] { return std::string(step) + " failed with " + error.what(); });
        return false;
    }
}

// The parameters after the image, each with the value a user would start from when the file
// holds no more bytes.
class Parameters {
  public:
    Parameters(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int take(int low, int high, int fallback) {
        if (at_ + 2 > size_) {
            return fallback;
        }
        const int raw = data_[at_] | data_[at_ + 1] << 8;
        at_ += 2;
        return low + raw % (high - low + 1);
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = kImageSize;
};

std::string padded(const std::string& text, std::size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string cellName(int n, int c) {
    return "cell (" + std::to_string(c) + ", " + std::to_string(n) + ")";
}

// The grid text of a single, judged from its printed value rather than rebuilt digit by digit.
// The texts of a failure are built only on a failure: this runs 450 times an input.
bool isRightSingleText(float value, const std::string& text) {
    if (std::isnan(value)) {
        return text == "       Nan";
    }
    if (std::isinf(value)) {
        return text == (value > 0 ? "      +Inf" : "      -Inf");
    }
    const long double magnitude = std::fabs(static_cast<long double>(value));
    const long double shown = std::strtold(text.c_str(), nullptr);
    const bool negative = text.find('-') != std::string::npos;
    if (negative != std::signbit(value)) {
        return false;
    }
    if (magnitude >= 0x1p120L) {
        return text.size() == 10 && text[2] == '.' && text[4] == 'E' &&
               std::fabs(shown - value) <= magnitude * 0.05L;
    }
    // Two decimals at width 10 without needless blanks, rounded at the second decimal from at
    // least 18 significant digits of the value.
    return text.size() >= 10 && text.find('.') == text.size() - 3 &&
           (text.size() == 10 || text[0] != ' ') &&
           std::fabs(shown - value) <= 0.005L + magnitude * 1e-16L;
}

void checkGridTexts(const DamageImage& image) {
    for (int n = 1; n <= kRecordCount; ++n) {
        const DamageRecordView record = image.record(n);
        for (int c = 1; c <= kColumnCount; ++c) {
            const Field field = fieldAtColumn(c);
            if (fieldInfo(field).type == FieldType::Byte) {
                if (cellText(record, c) != padded(std::to_string(record.byte(field)), 4)) {
                    fail(cellName(n, c) + ": the text of a byte");
                }
                continue;
            }
            const std::uint32_t bits = record.singleBits(field);
            std::string text;
            const bool shown = runAllowing("a grid text", {text::kInvalidFloat},
                                           [&] { text = cellText(record, c); });
            if (shown == isSignallingNaN(bits)) {
                fail(cellName(n, c) + ": a text must be missing exactly for a signalling NaN");
            }
            if (shown && !isRightSingleText(std::bit_cast<float>(bits), text)) {
                fail(cellName(n, c) + ": \"" + text + "\" for " +
                     std::to_string(std::bit_cast<float>(bits)));
            }
        }
    }
}

bool anyRecordInUse(const DamageImage& image) {
    for (int n = 1; n <= kRecordCount; ++n) {
        if (image.record(n).isInUse()) {
            return true;
        }
    }
    return false;
}

struct Window {
    hitbox::ClientSize client;
    std::int32_t height = 0;
};

void checkPictures(const DamageImage& image, hitbox::ViewerState& state, const Window& window) {
    hitbox::CanvasState pen;
    // One picture for every input, whatever its size: a fresh megabyte for each would cost about
    // as much as the whole rest of an input. It starts untouched, and each later view clears it.
    static FramedPicture picture(1, 1);
    picture.reframe(window.client.width, window.client.height);
    bool untouched = true;
    for (const HitBoxView view : {HitBoxView::Top, HitBoxView::RightSide, HitBoxView::BackSide}) {
        state.currentView = view;
        if (!untouched) {
            picture.clear();
        }
        untouched = false;
        const bool complete =
            runAllowing("the picture",
                        {text::kIntegerOverflow, text::kInvalidFloat, text::kDivisionByZero}, [&] {
                            hitbox::Canvas canvas(picture.client(), pen);
                            hitbox::drawPicture(canvas, image, state, window.client, window.height);
                        });
        expect(!picture.touchedMarginPixel(), "the picture painted outside the client area");
        expect(picture.clientFullyPainted(), "the picture left part of the client unpainted");
        // Without a record to draw, only a unit of 0 pixels can stop the picture.
        if (!anyRecordInUse(image)) {
            expect(complete == (window.client.height >= state.zoomValue), "an empty picture");
        }
    }
}

// The pick rule restated: the highest record in use with a kind whose two fields lie strictly
// within 0.1 units, its first such kind; a NaN compared against is an invalid operation.
struct Pick {
    bool invalid = false;
    int record = -1;
    CornerKind kind = CornerKind::None;
};

Pick modelPick(const DamageImage& image, HitBoxView view, double h, double v) {
    Pick pick;
    for (int n = 1; n <= kRecordCount; ++n) {
        const DamageRecordView record = image.record(n);
        if (!record.isInUse()) {
            continue;
        }
        for (const CornerKind kind :
             {CornerKind::FirstCorner, CornerKind::SecondCorner, CornerKind::Point}) {
            const hitbox::FieldPair pair = hitbox::fieldPairOf(view, kind);
            const std::uint32_t hBits = record.singleBits(pair.horizontal);
            const std::uint32_t vBits = record.singleBits(pair.vertical);
            const long double fh = std::bit_cast<float>(hBits);
            if (std::isnan(fh)) {
                return {.invalid = true};
            }
            if (!(std::fabs(h - fh) < 0.1L)) {
                continue;
            }
            const long double fv = std::bit_cast<float>(vBits);
            if (std::isnan(fv)) {
                return {.invalid = true};
            }
            if (std::fabs(v - fv) < 0.1L) {
                pick.record = n;
                pick.kind = kind;
                break;
            }
        }
    }
    return pick;
}

void checkPick(const DamageImage& image, hitbox::ViewerState& state, const Window& window, int x,
               int y) {
    hitbox::ModelPoint at;
    if (!runAllowing("the mouse position", {text::kFloatDivisionByZero, text::kInvalidFloat},
                     [&] { at = hitbox::ToModel(x, y, state.unitPixels, window.client); })) {
        expect(state.unitPixels == 0, "the mouse position failed with a unit of pixels");
        return;
    }
    expect(state.unitPixels != 0, "a mouse position without a unit of pixels");
    const Pick expected = modelPick(image, state.currentView, at.h, at.v);
    int found = -1;
    const bool picked = runAllowing("the pick", {text::kInvalidFloat},
                                    [&] { found = hitbox::FindPoint(at.h, at.v, image, state); });
    expect(picked != expected.invalid, "the pick's NaN rule");
    if (picked) {
        expect(found == expected.record && state.foundKind == expected.kind &&
                   state.foundRecord == std::max(found, 0),
               "the pick found another corner than the rule");
    }
}

void checkDrag(DamageDocument& document, const hitbox::ViewerState& state, const Window& window,
               Parameters& parameters) {
    const int n = parameters.take(1, kRecordCount, 1);
    const auto kind = static_cast<CornerKind>(parameters.take(1, 3, 1));
    const int x = parameters.take(0, window.client.width, 264);
    const int y = parameters.take(0, window.client.height, 186);
    if (state.unitPixels == 0 || !document.working().record(n).isInUse()) {
        return;
    }
    const DamageImage before = document.working();
    const hitbox::ModelPoint at = hitbox::ToModel(x, y, state.unitPixels, window.client);
    hitbox::SelectedFields fields =
        hitbox::SelectFields(document.working(), state.currentView, kind, n);
    fields.horizontal.store(at.h);
    fields.vertical.store(at.v);
    const hitbox::FieldPair pair = hitbox::fieldPairOf(state.currentView, kind);
    const std::vector<FieldPlace> dragged{{n, columnOf(pair.horizontal)},
                                          {n, columnOf(pair.vertical)}};
    const ImageDifferences changed = DifferencesBetween(before, document.working());
    expect(!changed.header, "a drag changed the header");
    for (const FieldPlace& place : changed.fields) {
        expect(place == dragged[0] || place == dragged[1],
               [&] { return "a drag changed " + Describe({place}); });
    }
}

void checkScale(DamageDocument& document, Parameters& parameters) {
    const int top = parameters.take(1, kRecordCount, 1);
    const int bottom = parameters.take(1, kRecordCount, kRecordCount);
    const int left = parameters.take(1, kColumnCount, 13);
    const int right = parameters.take(left, kColumnCount, 18);
    const int percent = parameters.take(1, 400, 200);
    const DamageImage before = document.working();
    runAllowing("the scale", {text::kFloatOverflow, text::kInvalidFloat}, [&] {
        document.ScaleBlock({left, top, right, bottom}, percent);
    });
    const ImageDifferences changed = DifferencesBetween(before, document.working());
    expect(!changed.header, "a scale changed the header");
    for (const FieldPlace& place : changed.fields) {
        const bool scalable =
            place.column == 13 || place.column == 14 || place.column == 16 || place.column == 18;
        expect(scalable && left <= place.column && place.column <= right && top <= place.record &&
                   place.record <= bottom && before.record(place.record).isInUse(),
               [&] { return "a scale changed " + Describe({place}); });
    }
}

// Saves and loads go to a file system in memory: the same steps of the data layer, without the
// operating system's calls.
constexpr const char* kInputPath = "/fuzz/in.dat";
constexpr const char* kSavedPath = "/fuzz/out.dat";

// The saved file holds exactly the working image, and loading it gives the image back.
void checkSaveAndReload(const DamageDocument& document, ModelFileSystem& files) {
    runAllowing("the save", {}, [&] { document.SaveImage(kSavedPath); });
    const ModelFileSystem::Bytes* const saved = files.currentFile(kSavedPath);
    expect(saved != nullptr &&
               std::equal(saved->begin(), saved->end(), document.working().bytes.begin(),
                          document.working().bytes.end()),
           "the saved file is not the working image");
    DamageDocument reloaded(files);
    bool exists = false;
    runAllowing("the reload", {}, [&] { exists = reloaded.LoadImage(kSavedPath); });
    expect(exists && reloaded.working() == document.working(), "the reload differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ModelFileSystem files;
    files.putFile(kInputPath, ModelFileSystem::Bytes(data, data + size));
    DamageDocument document(files);
    bool exists = false;
    if (!runAllowing("the load", {text::kReadBeyondEnd},
                     [&] { exists = document.LoadImage(kInputPath); })) {
        expect(size < kImageSize && document.working() == DamageImage{},
               "a failed load changed the working image");
        return 0;
    }
    expect(exists && size >= kImageSize, "a load of a short file succeeded");
    DamageImage file;
    std::copy_n(data, kImageSize, file.bytes.begin());
    expect(document.working() == file, "the load is not the file's first 2110 bytes");
    document.KeepLoaded();
    checkSaveAndReload(document, files);

    checkGridTexts(document.working());

    Parameters parameters(data, size);
    Window window;
    window.client = {parameters.take(1, 520, 500), parameters.take(1, 520, 500)};
    window.height = window.client.height + parameters.take(0, 40, 35);
    hitbox::ViewerState state;
    state.zoomValue = parameters.take(1, 150, 35);
    checkPictures(document.working(), state, window);
    for (int pick = 0; pick < 3; ++pick) {
        checkPick(document.working(), state, window, parameters.take(-5, 525, 264),
                  parameters.take(-5, 525, 186));
    }
    checkDrag(document, state, window, parameters);
    checkScale(document, parameters);
    checkSaveAndReload(document, files);

    document.ResetToLoaded();
    expect(document.working() == file, "the reset did not bring back the file");
    return 0;
}
