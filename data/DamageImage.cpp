/*
 * Gives typed access to the byte and single fields of the records in a 2110-byte image by copying
 * four bytes at each field's fieldInfo offset rather than casting pointers. DamageImage::record
 * hands out a read view or a writable record, and SingleRef holds one field so it can be read as a
 * number and stored back rounded.
 */
#include "DamageImage.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "Arithmetic.h"

namespace dmg {

namespace {

std::uint32_t loadBits(const std::uint8_t* p) {
    std::uint32_t bits;
    std::memcpy(&bits, p, sizeof bits);  // the file is little-endian, like the host
    return bits;
}

void storeBits(std::uint8_t* p, std::uint32_t bits) {
    std::memcpy(p, &bits, sizeof bits);
}

std::size_t checkedRecordOffset(int n) {
    // Every record access passes through here, so a bad number throws before any pointer past the
    // image is formed.
    if (!isRecordNumber(n)) {
        throw std::out_of_range("record number outside 1 to 30");
    }
    return recordOffset(n);
}

}  // namespace

static_assert(std::endian::native == std::endian::little, "the file layout is little-endian");

std::uint32_t SingleRef::bits() const {
    return loadBits(bytes_);
}
void SingleRef::setBits(std::uint32_t bits) {
    storeBits(bytes_, bits);
}
long double SingleRef::asNumber() const {
    return dmg::singleAsNumber(bits());
}
void SingleRef::store(long double value) {
    // roundToSingleBits throws before setBits runs, which is what keeps the field unchanged on
    // overflow.
    setBits(roundToSingleBits(value));
}

std::uint8_t DamageRecordView::byte(Field field) const {
    return bytes_[fieldInfo(field).offset];
}

std::uint32_t DamageRecordView::singleBits(Field field) const {
    return loadBits(bytes_ + fieldInfo(field).offset);
}

float DamageRecordView::single(Field field) const {
    // Unlike singleAsNumber, this reinterprets the bits with no signalling-NaN check.
    return std::bit_cast<float>(singleBits(field));
}

long double DamageRecordView::singleAsNumber(Field field) const {
    return dmg::singleAsNumber(singleBits(field));
}

void DamageRecord::setByte(Field field, std::uint8_t value) {
    // mutable_ and the view's bytes_ point at the same record; writes go through the non-const
    // pointer.
    mutable_[fieldInfo(field).offset] = value;
}

void DamageRecord::setSingleBits(Field field, std::uint32_t bits) {
    storeBits(mutable_ + fieldInfo(field).offset, bits);
}

void DamageRecord::setSingle(Field field, float value) {
    setSingleBits(field, std::bit_cast<std::uint32_t>(value));
}

SingleRef DamageRecord::singleRef(Field field) {
    return SingleRef(mutable_ + fieldInfo(field).offset);
}

DamageRecord DamageImage::record(int n) {
    return DamageRecord(bytes.data() + checkedRecordOffset(n));
}

DamageRecordView DamageImage::record(int n) const {
    return DamageRecordView(bytes.data() + checkedRecordOffset(n));
}

}  // namespace dmg
