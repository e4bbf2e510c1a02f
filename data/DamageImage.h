#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "RecordLayout.h"

namespace dmg {

// A single field inside an image, read and written by copying its four bytes (fields are
// unaligned). The bit pattern is never converted.
class SingleRef {
  public:
    explicit SingleRef(std::uint8_t* bytes) : bytes_(bytes) {}
    std::uint32_t bits() const;
    void setBits(std::uint32_t bits);
    // Widened exactly; a signalling NaN throws "Invalid floating point operation".
    long double asNumber() const;
    // Rounded to single precision; "Floating point overflow" leaves the field as it was.
    void store(long double value);

  private:
    std::uint8_t* bytes_;
};

// Read access to one 67-byte record of an image.
class DamageRecordView {
  public:
    explicit DamageRecordView(const std::uint8_t* bytes) : bytes_(bytes) {}
    std::uint8_t byte(Field field) const;         // only for byte fields
    std::uint32_t singleBits(Field field) const;  // only for single fields
    float single(Field field) const;
    long double singleAsNumber(Field field) const;
    bool isInUse() const { return byte(Field::inUse) == 1; }

  protected:
    const std::uint8_t* bytes_;
};

// Read and write access to one record, in place.
class DamageRecord : public DamageRecordView {
  public:
    explicit DamageRecord(std::uint8_t* bytes) : DamageRecordView(bytes), mutable_(bytes) {}
    void setByte(Field field, std::uint8_t value);
    void setSingleBits(Field field, std::uint32_t bits);
    void setSingle(Field field, float value);
    SingleRef singleRef(Field field);

  private:
    std::uint8_t* mutable_;
};

// The 2110 bytes of one damage file, exactly as on disk. A new image is all zeros.
struct DamageImage {
    std::array<std::uint8_t, kImageSize> bytes{};

    std::span<const std::uint8_t, kHeaderSize> header() const {
        return std::span<const std::uint8_t, kHeaderSize>(bytes.data(), kHeaderSize);
    }
    // n from 1 to 30; anything else throws std::out_of_range (a programming error).
    DamageRecord record(int n);
    DamageRecordView record(int n) const;

    bool operator==(const DamageImage&) const = default;
};

}  // namespace dmg
