/*
 * Property test of scaling a block of the damage grid on random images and blocks. ScaleBlock may
 * change only columns 13, 14, 16 and 18 of in-use records inside the block. It must report each
 * field it handles in the order fieldsToHandle lists them. When it stops with ScaleStopped, the
 * stop must fall on the next field in that order, for a reason mayStopAt accepts. Each of seeds 1
 * to 10 runs 200 rounds on a fresh document.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ImageDifferences.h"
#include "RandomImages.h"
#include "SystemMessages.h"
#include "data/Arithmetic.h"
#include "data/DamageDocument.h"
#include "data/Error.h"

namespace dmg::test {
namespace {

// The only grid columns a scale may change.
constexpr int kScaledColumns[] = {13, 14, 16, 18};

struct Block {
    int top, bottom, left, right, percent;
};

std::string describe(const Block& b) {
    // Example: "rows 3..7, columns 2..15 at 150 %".
    return "rows " + std::to_string(b.top) + ".." + std::to_string(b.bottom) + ", columns " +
           std::to_string(b.left) + ".." + std::to_string(b.right) + " at " +
           std::to_string(b.percent) + " %";
}

// Any block the grid can select, now and then upside down, which scales nothing.
Block randomBlock(std::mt19937& random) {
    Block b{RandomBetween(random, 1, kRecordCount), RandomBetween(random, 1, kRecordCount),
            RandomBetween(random, 1, kColumnCount), RandomBetween(random, 1, kColumnCount),
            RandomBetween(random, 1, 400)};
    if (b.left > b.right) {
        std::swap(b.left, b.right);
    }
    // Of the blocks drawn with top below bottom, about one in five keeps that order.
    // fieldsToHandle then lists nothing, so the command must handle and change nothing.
    if (b.top > b.bottom && RandomChance(random, 0.8)) {
        std::swap(b.top, b.bottom);
    }
    return b;
}

// Every field the command may handle, in the order it handles them.
std::vector<FieldPlace> fieldsToHandle(const DamageImage& image, const Block& b) {
    std::vector<FieldPlace> places;
    // Every in-use row from top to bottom gets all four scaled columns, whatever the block's
    // columns, in record then column order.
    for (int n = b.top; n <= b.bottom; ++n) {
        if (image.record(n).isInUse()) {
            for (const int c : kScaledColumns) {
                places.push_back({n, c});
            }
        }
    }
    return places;
}

bool isScaledInBlock(const DamageImage& before, const Block& b, FieldPlace place) {
    // A field may change only in those four columns, inside the block's rows and columns, and only
    // for a record in use before the scale.
    const bool scalable =
        place.column == 13 || place.column == 14 || place.column == 16 || place.column == 18;
    return scalable && b.left <= place.column && place.column <= b.right && b.top <= place.record &&
           place.record <= b.bottom && before.record(place.record).isInUse();
}

// Why the command may stop at a field: a signalling NaN anywhere among the four, or a product
// that a single cannot hold.
bool mayStopAt(const DamageImage& image, const Block& b, FieldPlace place,
               std::string_view message) {
    const std::uint32_t bits = image.record(place.record).singleBits(fieldAtColumn(place.column));
    // A signalling NaN may stop the command at any of the four columns, inside the block's columns
    // or not.
    if (message == text::kInvalidFloat) {
        return isSignallingNaN(bits);
    }
    const bool inColumns = b.left <= place.column && place.column <= b.right;
    const long double value = singleAsNumber(bits);
    // Computed in long double, so the product itself stays representable. Example: 400 % of 1e38
    // gives 4e38, beyond what a single holds, so a floating point overflow there is accepted.
    const long double product = static_cast<long double>(b.percent) / 100.0L * value;
    // product == product is false for a NaN, so a NaN value never counts as an overflow.
    return message == text::kFloatOverflow && inColumns && product == product &&
           (product > 3.4028234e38L || product < -3.4028234e38L);
}

class ScaleProperty : public testing::TestWithParam<std::uint32_t> {};

TEST_P(ScaleProperty, ChangesOnlyTheFourFieldsOfRecordsInUseInsideTheBlock) {
    std::mt19937 random(GetParam());
    for (int round = 0; round < 200; ++round) {
        DamageDocument document;
        document.working() = RandomImage(random, {.inUseShare = 0.6, .oddSingleShare = 0.02});
        const DamageImage before = document.working();
        const Block block = randomBlock(random);
        SCOPED_TRACE(describe(block));

        std::vector<FieldPlace> notified;
        // Collects handled fields as grid places, from either the return value or the exception.
        const auto note = [&notified](const HandledFields& handled) {
            for (const RecordField& field : handled) {
                notified.push_back({field.record, columnOf(field.field)});
            }
        };
        std::string message;
        try {
            note(document.ScaleBlock({block.left, block.top, block.right, block.bottom},
                                     block.percent));
        } catch (const ScaleStopped& stopped) {
            note(stopped.handled());
            message = stopped.what();
        }

        const ImageDifferences changed = DifferencesBetween(before, document.working());
        EXPECT_FALSE(changed.header);
        for (const FieldPlace& place : changed.fields) {
            EXPECT_TRUE(isScaledInBlock(before, block, place)) << Describe({place});
        }
        // Each handled field is reported, in order; a failure stops at its field.
        const std::vector<FieldPlace> all = fieldsToHandle(before, block);
        // Guards std::equal, which reads all as far as notified reaches.
        ASSERT_LE(notified.size(), all.size());
        EXPECT_TRUE(std::equal(notified.begin(), notified.end(), all.begin()));
        for (const FieldPlace& place : changed.fields) {
            EXPECT_NE(std::find(notified.begin(), notified.end(), place), notified.end())
                << "changed without notice: " << Describe({place});
        }
        if (message.empty()) {
            EXPECT_EQ(notified.size(), all.size());
        } else {
            // Guards the index into all just below.
            ASSERT_LT(notified.size(), all.size()) << message;
            // notified must be a prefix of all, so the field the command stopped at is the next
            // one in all.
            const FieldPlace failing = all[notified.size()];
            EXPECT_TRUE(mayStopAt(before, block, failing, message))
                << message << " at " << Describe({failing});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScaleProperty, testing::Range(1u, 11u));

}  // namespace
}  // namespace dmg::test
