#pragma once

#include "RecordLayout.h"

namespace dmg {

// A block of the grid's data cells, both ends included: grid columns left to right (1 to 22)
// and records top to bottom (1 to 30). The grid's selection gives one and the percentage
// command takes one; left <= right and top <= bottom wherever the grid gives it.
struct CellBlock {
    int left;
    int top;
    int right;
    int bottom;

    bool coversColumnOf(Field field) const {
        const int column = columnOf(field);
        return left <= column && column <= right;
    }
    bool operator==(const CellBlock&) const = default;
};

}  // namespace dmg
