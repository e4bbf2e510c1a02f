#pragma once

#include <vector>

#include "Error.h"
#include "RecordLayout.h"

namespace dmg {

// One field of one record.
struct RecordField {
    int record;
    Field field;
    bool operator==(const RecordField&) const = default;
};

// The fields a scale handled, in order: the four scalable fields of each in-use record of the
// block, whether multiplied or not.
using HandledFields = std::vector<RecordField>;

// The error a scale stopped at, with the fields it handled before it, which keep their new
// values. Its text is that of the error.
class ScaleStopped : public Error {
  public:
    ScaleStopped(const Error& cause, HandledFields handled)
        : Error(cause.what()), handled_(std::move(handled)) {}
    const HandledFields& handled() const { return handled_; }

  private:
    HandledFields handled_;
};

}  // namespace dmg
