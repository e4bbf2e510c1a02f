/*
 * Splits one command's arguments into options and positionals in a single pass, checked against
 * the command's list of known options. parse stores each option's value, or an empty string for
 * one that takes none, in a map that has, value and required then read; each throws UsageError for
 * a fault in the call. The number helpers wrap the exchange parser so that its errors become usage
 * errors that say what the number was for.
 */
#include "Arguments.h"

#include <algorithm>

#include "exchange/ValueText.h"

namespace dmg::cli {

// The exchange formats are this tool's own texts.
using namespace exchange;

namespace {

const KnownOption* findOption(std::span<const KnownOption> options, std::string_view name) {
    const auto found =
        std::find_if(options.begin(), options.end(),
                     [name](const KnownOption& option) { return option.name == name; });
    return found == options.end() ? nullptr : &*found;
}

bool looksLikeOption(std::string_view arg) {
    // A lone "-" is a positional, not an option.
    return arg.size() > 1 && arg.front() == '-';
}

}  // namespace

Arguments Arguments::parse(std::span<const std::string> args,
                           std::span<const KnownOption> options) {
    Arguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--" every argument is a positional, a second "--" as well.
        if (optionsEnded || !looksLikeOption(arg)) {
            parsed.positionals_.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // The name ends at the first '=': "--zoom=2" gives "--zoom" and "2", "--zoom=" an empty
        // value, and later '=' signs stay in the value.
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const KnownOption* known = findOption(options, name);
        if (known == nullptr) {
            throw UsageError("unknown option " + name);
        }
        // Checked by name, so "--zoom 2 --zoom=3" is refused whichever form each takes.
        if (parsed.values_.contains(name)) {
            throw UsageError("option " + name + " given twice");
        }
        std::string value;
        if (equals != std::string::npos) {
            if (!known->takesValue) {
                throw UsageError("option " + name + " takes no value");
            }
            value = arg.substr(equals + 1);
        } else if (known->takesValue) {
            if (i + 1 == args.size()) {
                throw UsageError("option " + name + " needs a value");
            }
            // The next argument is the value even if it starts with "-": "-o --zoom" gives -o the
            // value "--zoom".
            value = args[++i];
        }
        // An option without a value is kept with an empty string, so has() still finds it.
        parsed.values_.emplace(name, std::move(value));
    }
    return parsed;
}

bool Arguments::has(std::string_view option) const {
    // The map's std::less<> lets a string_view look up a key without building a std::string.
    return values_.contains(option);
}

std::optional<std::string> Arguments::value(std::string_view option) const {
    const auto found = values_.find(option);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string Arguments::required(std::string_view option) const {
    const auto found = values_.find(option);
    if (found == values_.end()) {
        throw UsageError("option " + std::string(option) + " is required");
    }
    return found->second;
}

void Arguments::requirePositionals(std::size_t count, std::string_view names) const {
    if (positionals_.size() != count) {
        // For example "expected two FILEs, got 1 file argument".
        throw UsageError("expected " + std::string(names) + ", got " +
                         std::to_string(positionals_.size()) + " file argument" +
                         (positionals_.size() == 1 ? "" : "s"));
    }
}

int parseNumberArgument(std::string_view text, int lowest, int highest, std::string_view what) {
    try {
        return parseWholeNumber(text, lowest, highest);
    } catch (const ValueError& fault) {
        // The parser's text is kept after the prefix, e.g. "zoom: " followed by it.
        throw UsageError(std::string(what) + ": " + fault.what());
    }
}

NumberRange parseRangeArgument(std::string_view text, int lowest, int highest,
                               std::string_view what) {
    // The search starts at 1 so a leading '-' is not taken as the separator: "-3" goes whole to
    // parseNumberArgument, which refuses the sign; "3-5" gives 3 and 5, and "5-3" is refused
    // below.
    const std::size_t dash = text.find('-', 1);
    if (dash == std::string_view::npos) {
        const int only = parseNumberArgument(text, lowest, highest, what);
        return {only, only};
    }
    const NumberRange range{parseNumberArgument(text.substr(0, dash), lowest, highest, what),
                            parseNumberArgument(text.substr(dash + 1), lowest, highest, what)};
    if (range.first > range.last) {
        throw UsageError(std::string(what) + ": \"" + std::string(text) +
                         "\" runs backwards; write the lower number first");
    }
    return range;
}

}  // namespace dmg::cli
