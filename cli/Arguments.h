#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"

namespace dmg::cli {

// A fault in how the tool was called rather than in a file: reported in one line that points to
// --help, with exit status 2 where other errors have the command's own.
class UsageError : public Error {
  public:
    explicit UsageError(const std::string& message) : Error(message) {}
};

struct KnownOption {
    std::string_view name;  // "--zoom", "-o"
    bool takesValue;
};

// One command's arguments after the command name: options (given at most once each, as
// "--name value" or "--name=value") and positionals; "--" ends the options.
class Arguments {
  public:
    static Arguments parse(std::span<const std::string> args, std::span<const KnownOption> options);

    bool has(std::string_view option) const;
    std::optional<std::string> value(std::string_view option) const;
    // The value of an option the command cannot do without.
    std::string required(std::string_view option) const;
    const std::vector<std::string>& positionals() const { return positionals_; }
    // Throws UsageError unless exactly count positionals were given; names says which.
    void requirePositionals(std::size_t count, std::string_view names) const;

  private:
    std::map<std::string, std::string, std::less<>> values_;
    std::vector<std::string> positionals_;
};

// A whole number from lowest to highest, written in decimal digits alone: a sign ("-0", "+1")
// makes it a number outside the range. Throws UsageError naming what the number is for.
int parseNumberArgument(std::string_view text, int lowest, int highest, std::string_view what);

struct NumberRange {
    int first;
    int last;
};

// "A-B" or a single "A" (meaning A-A), both within lowest..highest and A <= B.
NumberRange parseRangeArgument(std::string_view text, int lowest, int highest,
                               std::string_view what);

}  // namespace dmg::cli
