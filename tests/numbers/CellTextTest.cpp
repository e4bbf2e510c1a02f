/*
 * Checks the text each grid column shows for its field of a damage record, writing raw bytes at
 * the record's file offsets. A byte shows as an unsigned number four wide, and a single shows ten
 * wide with two decimals. NaN and infinity show as words, while a signalling NaN is expected to
 * raise dmg::Error.
 */
#include "numbers/CellText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "data/DamageImage.h"
#include "data/Error.h"

namespace dmg::test {
namespace {

struct ColumnCase {
    int column;
    std::size_t offset;  // within the record
    bool isByte;
    const char* text;  // of byte 200 + column, or of single column + 0.25
};

// Grid column, record offset and type of every field, as the file layout defines them.
constexpr ColumnCase kColumns[] = {
    {1, 0, true, " 201"},          {2, 1, true, " 202"},          {3, 2, true, " 203"},
    {4, 3, false, "      4.25"},   {5, 7, false, "      5.25"},   {6, 11, false, "      6.25"},
    {7, 15, false, "      7.25"},  {8, 19, false, "      8.25"},  {9, 23, false, "      9.25"},
    {10, 27, false, "     10.25"}, {11, 31, false, "     11.25"}, {12, 35, false, "     12.25"},
    {13, 39, false, "     13.25"}, {14, 43, false, "     14.25"}, {15, 47, true, " 215"},
    {16, 48, false, "     16.25"}, {17, 52, true, " 217"},        {18, 53, false, "     18.25"},
    {19, 57, false, "     19.25"}, {20, 61, true, " 220"},        {21, 62, false, "     21.25"},
    {22, 66, true, " 222"},
};

class CellTextTest : public testing::Test {
  protected:
    // Writes raw bits at the column's offset in record 1. Columns count from 1, so column n is
    // kColumns[n - 1].
    void setSingleBits(int column, std::uint32_t bits) {
        std::memcpy(recordBytes() + kColumns[column - 1].offset, &bits, sizeof bits);
    }
    void setSingle(int column, float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        setSingleBits(column, bits);
    }
    // Record 1 begins right after the header.
    std::uint8_t* recordBytes() { return image_.bytes.data() + dmg::kHeaderSize; }
    std::string text(int column) const { return dmg::cellText(image_.record(1), column); }

    dmg::DamageImage image_;
};

// Each field gets a value of its own, so a column that reads the wrong bytes or the wrong type
// shows the wrong text.
TEST_F(CellTextTest, EachColumnShowsItsOwnField) {
    // Bytes 201 to 222 differ per column and fit in a byte, and each single is its column number
    // plus 0.25.
    for (const ColumnCase& c : kColumns) {
        if (c.isByte) {
            recordBytes()[c.offset] = static_cast<std::uint8_t>(200 + c.column);
        } else {
            setSingle(c.column, static_cast<float>(c.column) + 0.25f);
        }
    }
    for (const ColumnCase& c : kColumns) {
        EXPECT_EQ(text(c.column), c.text) << "column " << c.column;
    }
}

// A fresh image holds zeros, so byte columns read 0 and single columns read 0.00.
TEST_F(CellTextTest, ZeroRecordShowsZeros) {
    for (const ColumnCase& c : kColumns) {
        EXPECT_EQ(text(c.column), c.isByte ? "   0" : "      0.00") << "column " << c.column;
    }
}

// Read as signed, 255 would show as -1.
TEST_F(CellTextTest, ByteIsUnsigned) {
    recordBytes()[0] = 255;
    EXPECT_EQ(text(1), " 255");
}

// The error is caught so its text can be compared, and getting no error counts as a failure.
TEST_F(CellTextTest, SignallingNaNCannotBeRead) {
    setSingleBits(4, 0x7F800001u);
    try {
        text(4);
        ADD_FAILURE() << "no error for a signalling NaN";
    } catch (const dmg::Error& error) {
        EXPECT_EQ(std::string(error.what()), "Invalid floating point operation");
    }
}

TEST_F(CellTextTest, QuietNaNAndInfinityHaveTexts) {
    setSingleBits(4, 0x7FC00000u);
    // 0xFF800000 is negative infinity.
    setSingleBits(5, 0xFF800000u);
    EXPECT_EQ(text(4), "       Nan");
    EXPECT_EQ(text(5), "      -Inf");
}

}  // namespace
}  // namespace dmg::test
