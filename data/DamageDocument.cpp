#include "DamageDocument.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Error.h"
#include "FileReading.h"
#include "PosixFileSystem.h"
#include "Save.h"

namespace dmg {

namespace {

// The four fields the percentage command multiplies, in the order they are handled.
constexpr std::array<Field, 4> kScaledFields{Field::col13, Field::col14, Field::col16,
                                             Field::col18};

long double scaled(long double factor, long double value) {
    const long double product = factor * value;
    // 0 x infinity, reachable only with a percent of 0, is the x87's invalid operation.
    if (std::isnan(product) && !std::isnan(value)) {
        throw Error(msg::kInvalidFloat);
    }
    return product;
}

// Reading the field as a number comes first even outside the block: a signalling NaN is an
// error whether the field is multiplied or not.
void scaleField(DamageRecord record, Field scaledField, bool inBlock, long double factor) {
    SingleRef field = record.singleRef(scaledField);
    const long double value = field.asNumber();
    if (inBlock) {
        field.store(scaled(factor, value));
    }
}

}  // namespace

DamageDocument::DamageDocument() : DamageDocument(posixFileSystem()) {}

DamageDocument::DamageDocument(FileSystem& files) : files_(files) {}

bool DamageDocument::LoadImage(const std::string& path) {
    if (!files_.isExistingFile(path)) {
        return false;
    }
    // The working image changes only once the read and the close have succeeded.
    ImageBytes read{};
    readImageFile(files_, path, read);
    working_.bytes = read;
    return true;
}

void DamageDocument::KeepLoaded() {
    loaded_ = working_;
}

void DamageDocument::SaveImage(const std::string& path) const {
    writeImageFile(files_, path, working_.bytes);
}

void DamageDocument::ResetToLoaded() {
    working_ = loaded_;
}

HandledFields DamageDocument::ScaleBlock(const CellBlock& block, int percent) {
    HandledFields handled;
    if (block.bottom < block.top) {
        return handled;
    }
    const long double factor = static_cast<long double>(percent) / 100.0L;
    // Numbers outside 1 to 30 name no record; clamping also keeps the loop from overflowing.
    const int first = std::max(block.top, 1);
    const int last = std::min(block.bottom, kRecordCount);
    try {
        for (int r = first; r <= last; ++r) {
            DamageRecord record = working_.record(r);
            if (!record.isInUse()) {
                continue;
            }
            for (const Field field : kScaledFields) {
                scaleField(record, field, block.coversColumnOf(field), factor);
                handled.push_back({r, field});
            }
        }
    } catch (const Error& cause) {
        throw ScaleStopped(cause, std::move(handled));
    }
    return handled;
}

}  // namespace dmg
