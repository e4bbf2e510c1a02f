/*
 * Converts between the hit-box viewer's client pixels and model coordinates, and finds which
 * record's corner or point lies under the mouse. OriginX and OriginY place the model origin in the
 * client area. ToPixelX and ToPixelY scale thousandths of a unit into pixel offsets from that
 * origin, and ToModel inverts the mapping for a mouse position. fieldPairOf maps a view and a kind
 * to the two record fields drawn on screen, and both SelectFields and FindPoint read that one
 * table. FindPoint writes its result into the shared ViewerState as well as returning it.
 */
#include "hitbox/ViewGeometry.h"

#include <cmath>
#include <stdexcept>

#include "data/Arithmetic.h"
#include "data/Error.h"

namespace dmg::hitbox {

namespace {

using dmg::checkedDiv;
using dmg::checkedMul;
using dmg::checkedNeg;
using dmg::checkedSub;
using dmg::Field;

// The pick reach in model units. It is tested on each axis separately with a strict bound, so the
// reachable area is an open 0.2 by 0.2 square around the field's position, not a circle.
constexpr long double kPickTolerance = 0.1L;

// An ordered comparison with a NaN is an invalid operation, as on the x87.
bool isWithinReach(double coordinate, long double field) {
    if (std::isnan(field)) {
        throw dmg::Error(dmg::msg::kInvalidFloat);
    }
    // The double is widened first so that the subtraction and the comparison both run in extended
    // precision against the stored field.
    return std::fabs(static_cast<long double>(coordinate) - field) < kPickTolerance;
}

}  // namespace

std::int32_t OriginX(ClientSize client) {
    // Example: for an 800 by 600 client, OriginX is 400 and OriginY is 300 - 60 = 240, two fifths
    // of the height down.
    return checkedDiv(client.width, 2);
}

std::int32_t OriginY(ClientSize client) {
    return checkedSub(checkedDiv(client.height, 2), checkedDiv(client.height, 10));
}

std::int32_t ToPixelX(std::int32_t n, std::int32_t unitPixels) {
    // Example: n = 1500, which is 1.5 units, with unitPixels 5 gives 7500 / 1000 = 7 pixels to the
    // right of the origin.
    return checkedDiv(checkedMul(n, unitPixels), 1000);
}

std::int32_t ToPixelY(std::int32_t n, std::int32_t unitPixels) {
    // The product is negated before the division so that a positive model coordinate moves up the
    // screen. n = 1500 with unitPixels 5 gives -7.
    return checkedDiv(checkedNeg(checkedMul(n, unitPixels)), 1000);
}

ModelPoint ToModel(std::int32_t x, std::int32_t y, std::int32_t unitPixels, ClientSize client) {
    // Example: client 800 by 600, unitPixels 5, mouse (410, 230). The columns give 82 - 80 = 2 and
    // the rows give 48 - 46 = 2, so the result is (2, 2) model units right of and above the
    // origin.
    const long double unit = unitPixels;
    // The origin's quotient comes first: with no unit, a window without width reports the
    // invalid 0 / 0 rather than the division by zero of the mouse column.
    const long double originColumns = dmg::checkedFloatDiv(OriginX(client), unit);
    const long double mouseColumns = dmg::checkedFloatDiv(x, unit);
    const long double originRows = dmg::checkedFloatDiv(OriginY(client), unit);
    const long double mouseRows = dmg::checkedFloatDiv(y, unit);
    // Both differences are taken in long double and only then narrowed to double.
    return {static_cast<double>(mouseColumns - originColumns),
            static_cast<double>(originRows - mouseRows)};
}

FieldPair fieldPairOf(HitBoxView view, CornerKind kind) {
    // Rows are indexed by HitBoxView in the order Top, RightSide, BackSide. Columns are indexed by
    // CornerKind minus one. Each pair follows the axes named in ViewerState.h for its view.
    static constexpr FieldPair kPairs[3][3] = {
        {{Field::corner1X, Field::corner1Y},
         {Field::corner2X, Field::corner2Y},
         {Field::pointX, Field::pointY}},
        {{Field::corner1Y, Field::corner1Z},
         {Field::corner2Y, Field::corner2Z},
         {Field::pointY, Field::pointZ}},
        {{Field::corner1X, Field::corner1Z},
         {Field::corner2X, Field::corner2Z},
         {Field::pointX, Field::pointZ}},
    };
    const auto viewIndex = static_cast<unsigned>(view);
    const auto kindIndex = static_cast<unsigned>(kind);
    // CornerKind::None (0) and any value outside the enumerators throw here instead of indexing
    // outside the table.
    if (viewIndex > 2 || kindIndex < 1 || kindIndex > 3) {
        throw std::out_of_range("no field pair for this view and kind");
    }
    return kPairs[viewIndex][kindIndex - 1];
}

SelectedFields SelectFields(dmg::DamageImage& image, HitBoxView view, CornerKind kind, int record) {
    const FieldPair pair = fieldPairOf(view, kind);
    dmg::DamageRecord fields = image.record(record);
    return {fields.singleRef(pair.horizontal), fields.singleRef(pair.vertical)};
}

int FindPoint(double h, double v, const dmg::DamageImage& image, ViewerState& state) {
    // Cleared first, so a miss leaves foundRecord 0 and foundKind None while the function returns
    // -1.
    state.foundRecord = 0;
    state.foundKind = CornerKind::None;
    int result = -1;
    // Every record in use is tested and a later match overwrites an earlier one, so the
    // highest-numbered record wins. Within one record the order FirstCorner, SecondCorner, Point
    // decides which kind is reported.
    for (int n = 1; n <= dmg::kRecordCount; ++n) {
        const dmg::DamageRecordView record = image.record(n);
        if (!record.isInUse()) {
            continue;
        }
        for (CornerKind kind :
             {CornerKind::FirstCorner, CornerKind::SecondCorner, CornerKind::Point}) {
            const FieldPair pair = fieldPairOf(state.currentView, kind);
            // The vertical field is read only when the horizontal one is within reach.
            if (isWithinReach(h, record.singleAsNumber(pair.horizontal)) &&
                isWithinReach(v, record.singleAsNumber(pair.vertical))) {
                result = n;
                state.foundRecord = n;
                state.foundKind = kind;
                // Leaves only the loop over kinds; the scan of later records goes on.
                break;
            }
        }
    }
    return result;
}

}  // namespace dmg::hitbox
