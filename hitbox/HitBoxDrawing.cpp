/*
 * Paints the hit-box viewer's picture onto a Canvas: a silver fill, the yellow unit grid, an
 * optional underlay layer, and each record's box and point marker. Record fields are scaled to
 * thousandths of a model unit and turned into pixels around the client origin. The 32-bit sums,
 * products and quotients go through the checked helpers. drawPicture sets state.unitPixels before
 * DrawGrid and the boxes read it.
 */
#include "hitbox/HitBoxDrawing.h"

#include <limits>

#include "data/Arithmetic.h"

namespace dmg::hitbox {

namespace {

using dmg::checkedAdd;
using dmg::checkedDiv;
using dmg::checkedMul;
using dmg::checkedSub;

// The point marker's corners are the point scaled by 0.99 and 1.01: a point at (2, 3) gives
// corners (1980, 2970) and (2020, 3030), a small box around it.
constexpr std::int32_t kCornerScale = 1000;
constexpr std::int32_t kMarkerNearScale = 990;
constexpr std::int32_t kMarkerFarScale = 1010;
constexpr double kInt32Lowest = std::numeric_limits<std::int32_t>::min();
constexpr double kInt32Highest = std::numeric_limits<std::int32_t>::max();

// Records 5 to 8 compute a value wider than 24 bits; only its low 24 bits name a colour.
Colour boxColour(std::int32_t n) {
    // Colours are 0xBBGGRR. For n = 3, 3 * 60 * 0x100 = 0x00B400, green 180. For n = 6, 360 *
    // 0x10000 = 0x1680000, keeping 0x680000. For n = 10, 600 = 0x000258, red 0x58 with green 0x02.
    if (n <= 4) {
        return static_cast<Colour>(checkedMul(checkedMul(n, 60), 0x100));
    }
    if (n <= 8) {
        return static_cast<Colour>(checkedMul(checkedMul(n, 60), 0x10000)) & 0xFFFFFF;
    }
    if (n <= 12) {
        return static_cast<Colour>(checkedMul(n, 60));
    }
    if (n <= 15) {
        return 0x00FF00;
    }
    if (n == 16) {
        return 0x000080;
    }
    return 0x808080;
}

// Thousandths of a unit (or a little more or less for the point marker), halves to even. A
// single times a factor below 2^11 is exact in double precision, so a whole product in the
// 32-bit range is the answer as it stands: only a fraction, a product out of range or a value
// that is no number takes the rounding with its errors.
std::int32_t scaled(const dmg::DamageRecordView& record, dmg::Field field, std::int32_t factor) {
    const long double value = record.singleAsNumber(field);
    // For 1.5 the product 1500.0 is whole and returned as it is; 0.0015 gives a fraction and NaN
    // fails both comparisons, so either goes to roundToInt32 in long double.
    const double product = static_cast<double>(value) * factor;
    if (product >= kInt32Lowest && product <= kInt32Highest) {
        const auto whole = static_cast<std::int32_t>(product);
        if (whole == product) {
            return whole;
        }
    }
    return dmg::roundToInt32(value * factor);
}

void drawScaledBox(Canvas& canvas, const dmg::DamageRecordView& record, FieldPair first,
                   FieldPair second, std::int32_t firstFactor, std::int32_t secondFactor,
                   std::int32_t unitPixels, ClientSize client) {
    const std::int32_t firstH = scaled(record, first.horizontal, firstFactor);
    const std::int32_t firstV = scaled(record, first.vertical, firstFactor);
    const std::int32_t secondH = scaled(record, second.horizontal, secondFactor);
    const std::int32_t secondV = scaled(record, second.vertical, secondFactor);
    DrawBox(canvas, unitPixels, client, firstH, firstV, secondH, secondV);
}

void drawRecord(Canvas& canvas, const dmg::DamageRecordView& record, std::int32_t n,
                const ViewerState& state, ClientSize client) {
    canvas.SetPenColor(boxColour(n));
    drawScaledBox(canvas, record, fieldPairOf(state.currentView, CornerKind::FirstCorner),
                  fieldPairOf(state.currentView, CornerKind::SecondCorner), kCornerScale,
                  kCornerScale, state.unitPixels, client);
    canvas.SetPenColor(kWhite);
    const FieldPair point = fieldPairOf(state.currentView, CornerKind::Point);
    drawScaledBox(canvas, record, point, point, kMarkerNearScale, kMarkerFarScale, state.unitPixels,
                  client);
}

}  // namespace

void DrawBox(Canvas& canvas, std::int32_t unitPixels, ClientSize client, std::int32_t firstH,
             std::int32_t firstV, std::int32_t secondH, std::int32_t secondV) {
    const std::int32_t l = checkedAdd(OriginX(client), ToPixelX(firstH, unitPixels));
    const std::int32_t t = checkedAdd(OriginY(client), ToPixelY(firstV, unitPixels));
    const std::int32_t r = checkedAdd(OriginX(client), ToPixelX(secondH, unitPixels));
    const std::int32_t b = checkedAdd(OriginY(client), ToPixelY(secondV, unitPixels));

    // Arc keeps the current position, so this MoveTo is where the following LineTo starts.
    canvas.MoveTo(l, t);
    // Equal start and end points give the whole circle in the rectangle from (l - 3, t - 3) to (l
    // + 3, t + 3), right and bottom edges excluded.
    canvas.Arc(checkedSub(l, 3), checkedSub(t, 3), checkedAdd(l, 3), checkedAdd(t, 3),
               checkedAdd(l, 5), checkedAdd(t, 5), checkedAdd(l, 5), checkedAdd(t, 5));
    canvas.LineTo(r, t);
    // LineTo leaves out its end pixel; each MoveTo restates the corner it just reached before the
    // next side.
    canvas.MoveTo(r, t);
    canvas.LineTo(r, b);
    canvas.MoveTo(r, b);
    canvas.Arc(checkedSub(r, 3), checkedSub(b, 3), checkedAdd(r, 3), checkedAdd(b, 3),
               checkedAdd(r, 3), checkedAdd(b, 3), checkedAdd(r, 3), checkedAdd(b, 3));
    canvas.LineTo(l, b);
    canvas.MoveTo(l, b);
    canvas.LineTo(l, t);
}

void DrawGrid(Canvas& canvas, std::int32_t unitPixels, ClientSize client,
              std::int32_t windowHeight) {
    const std::int32_t u = unitPixels;

    const std::int32_t originX = OriginX(client);
    // The first line sits at originX modulo u when originX is not negative. For originX 250 and u
    // 20 that is 250 - 12 * 20 = 10, and columns = 500 / 20 = 25 gives lines at 10, 30, ... 490.
    std::int32_t x = checkedSub(originX, checkedMul(checkedDiv(originX, u), u));
    canvas.MoveTo(x, 0);
    canvas.SetPenColor(kYellow);
    const std::int32_t columns = checkedDiv(checkedMul(2, originX), u);
    for (std::int32_t i = 0; i < columns; ++i) {
        canvas.LineTo(x, client.height);
        x = checkedAdd(x, u);
        canvas.MoveTo(x, 0);
    }

    const std::int32_t originY = OriginY(client);
    std::int32_t y = checkedSub(originY, checkedMul(checkedDiv(originY, u), u));
    canvas.MoveTo(0, y);
    canvas.SetPenColor(kYellow);
    const std::int32_t rows = checkedDiv(checkedMul(2, windowHeight), u);
    for (std::int32_t i = 0; i < rows; ++i) {
        canvas.LineTo(client.width, y);
        y = checkedAdd(y, u);
        canvas.MoveTo(0, y);
    }

    canvas.SetPenColor(kBlack);
}

void drawPicture(Canvas& canvas, const dmg::DamageImage& image, ViewerState& state,
                 ClientSize client, std::int32_t windowHeight, Underlay* underlay) {
    canvas.SetBrushColor(kSilver);
    canvas.FillRect(0, 0, client.width, client.height);
    // Integer division: a client height of 500 at zoom 1 gives 500 pixels a unit, at zoom 150 it
    // gives 3.
    state.unitPixels = checkedDiv(client.height, state.zoomValue);
    DrawGrid(canvas, state.unitPixels, client, windowHeight);
    if (underlay != nullptr) {
        // Copied after the fill and grid, the layer joins the held-back background, and the record
        // boxes drawn next land on top of it.
        canvas.copyLayer(underlay->pictureFor(state.currentView, state.unitPixels, client));
    }
    canvas.SetPenWidth(2);
    for (std::int32_t n = 1; n <= dmg::kRecordCount; ++n) {
        const dmg::DamageRecordView record = image.record(n);
        if (record.isInUse()) {
            drawRecord(canvas, record, n, state, client);
        }
    }
    // The pen width lives in CanvasState and outlives this canvas, so it is set back to 1 for the
    // next drawing.
    canvas.SetPenWidth(1);
}

}  // namespace dmg::hitbox
