/*
 * Builds test images. patternImage takes its header from patternBytes and fills each record's
 * columns from record and column numbers before marking two records apart, and sampleImage numbers
 * the header and fills three records through one helper. The other functions convert between
 * images and bytes and reach single fields by column as raw bits.
 */
#include "tests/support/SampleImage.h"

#include <algorithm>
#include <bit>

namespace dmg::test {

DamageImage patternImage() {
    DamageImage image;
    const Bytes header = patternBytes(kHeaderSize);
    std::copy(header.begin(), header.end(), image.bytes.begin());
    // Byte columns get r * 8 + c, so record 2, column 3 holds 19; single columns get r * 100 + c +
    // 0.25, negated where r + c divides by 3, so record 1, column 2 holds -102.25.
    for (int r = 1; r <= kRecordCount; ++r) {
        DamageRecord record = image.record(r);
        for (int c = 1; c <= kColumnCount; ++c) {
            const Field field = fieldAtColumn(c);
            if (fieldInfo(field).type == FieldType::Byte) {
                record.setByte(field, static_cast<std::uint8_t>(r * 8 + c));
            } else {
                const float sign = (r + c) % 3 == 0 ? -1.0f : 1.0f;
                record.setSingle(field, sign * (static_cast<float>(r * 100 + c) + 0.25f));
            }
        }
        record.setByte(Field::inUse, 1);
        record.setSingleBits(Field::col19, 0x7FC01234u);
        record.setSingleBits(Field::col21, 0xFF800000u);
    }
    image.record(kPatternUnusedRecord).setByte(Field::inUse, 0);
    image.record(kPatternOddFlagRecord).setByte(Field::inUse, 2);
    image.record(kPatternOddFlagRecord).setSingleBits(Field::col13, 0x7F800001u);
    return image;
}

namespace {

void setScalables(DamageRecord record, std::uint8_t inUse) {
    record.setByte(Field::inUse, inUse);
    record.setSingle(Field::col13, 10.0f);
    record.setSingle(Field::col14, 20.0f);
    record.setByte(Field::col15, 5);
    record.setSingle(Field::col16, 30.0f);
    record.setByte(Field::col17, 6);
    record.setSingle(Field::col18, 40.0f);
    record.setSingle(Field::col19, 50.0f);
}

}  // namespace

DamageImage sampleImage() {
    DamageImage image;
    for (std::size_t i = 0; i < kHeaderSize; ++i) {
        image.bytes[i] = static_cast<std::uint8_t>(i + 1);
    }
    setScalables(image.record(1), 1);
    setScalables(image.record(2), 2);
    setScalables(image.record(3), 1);
    return image;
}

Bytes patternBytes(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // For i = 300: 2100 + 1 + 3 = 2104, masked to 56; the i / 256 term shifts each block of
        // 256.
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 256 + 3) & 0xFF);
    }
    return bytes;
}

Bytes bytesOf(const DamageImage& image) {
    return Bytes(image.bytes.begin(), image.bytes.end());
}

DamageImage imageOf(const Bytes& bytes) {
    DamageImage image;
    // Bytes past kImageSize are dropped; a shorter input leaves the rest as a new DamageImage has
    // it.
    std::copy_n(bytes.begin(), std::min(bytes.size(), kImageSize), image.bytes.begin());
    return image;
}

std::uint32_t singleAt(const DamageImage& image, int record, int column) {
    return image.record(record).singleBits(fieldAtColumn(column));
}

void setSingleAt(DamageImage& image, int record, int column, std::uint32_t bits) {
    image.record(record).setSingleBits(fieldAtColumn(column), bits);
}

}  // namespace dmg::test
