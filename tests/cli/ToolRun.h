#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "data/DamageImage.h"
#include "tests/support/HeldLock.h"
#include "tests/support/SampleImage.h"
#include "tests/support/TempFolder.h"

namespace dmg::test {

// The tool and the tests are built with the address and undefined-behaviour sanitizers, whose
// runtime needs memory and descriptors of its own.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
inline constexpr bool kSanitizedBuild = __has_feature(address_sanitizer);
#else
inline constexpr bool kSanitizedBuild = false;
#endif

struct ToolResult {
    int status = -1;  // the exit status; 128 + the signal when a signal ended the tool
    std::string out;
    std::string err;
};

// A test case that is one kind of setting of a fixture, named for the listings.
template <typename Kind>
struct NamedKind {
    const char* name;
    Kind kind;
};

// Test names in listings show the case's name, not its bytes.
template <typename Kind>
void PrintTo(const NamedKind<Kind>& param, std::ostream* out) {
    *out << param.name;
}

// What a run has that the test's own process has not: environment variables, resource limits
// and another user, as a shell's "VAR=value", "ulimit" and "setpriv --reuid" would give it.
struct RunSettings {
    std::vector<std::string> environment;  // "NAME=value", added to the test's or replacing it
    std::vector<std::pair<int, rlim_t>> limits;  // setrlimit's resource and its soft and hard value
    std::optional<uid_t> user;                   // with that user's group and no others
};

// A run that may open count descriptors beyond the standard streams, which are all that a run
// with settings starts with ("ulimit -n" of count + 3).
RunSettings withDescriptorsLeft(rlim_t count);

// Runs the built dmgtool with these arguments and collects what it printed.
ToolResult RunTool(const std::vector<std::string>& args);
ToolResult RunTool(const std::vector<std::string>& args, const RunSettings& settings);
// The same for another program: a copy of the built dmgtool, which finds its own folder's
// files, or a tool the tests drive (Blender).
ToolResult RunProgram(const std::string& program, const std::vector<std::string>& args);
// The same under wrapper programs started before it, found on the PATH ({"strace", ...},
// {"sh", "-c", "...; exec \"$0\" \"$@\""}): dmgtool's path and args follow the wrapper's own.
ToolResult RunToolUnder(const std::vector<std::string>& wrapper,
                        const std::vector<std::string>& args);
// The same with standard output opened on outputPath (a device, a file), which then keeps it.
ToolResult RunToolWritingTo(const std::vector<std::string>& args, const std::string& outputPath);

// A dmgtool started without waiting for it, for runs side by side and for signals sent to a run
// under way. A run not waited for is killed and reaped at the end.
class StartedTool {
  public:
    explicit StartedTool(const std::vector<std::string>& args);
    StartedTool(const StartedTool&) = delete;
    StartedTool& operator=(const StartedTool&) = delete;
    ~StartedTool();

    pid_t pid() const { return pid_; }
    // What the tool has written to its standard error so far.
    std::string errSoFar() const { return streams_.readText("err"); }
    ToolResult wait();

  private:
    TempFolder streams_;
    pid_t pid_ = -1;
};

// True when the tool is still running after a moment (it waits for something).
bool StillRunningAfterAMoment(const StartedTool& tool);

// An image whose record 1 is in use with col13 = value, and nothing else: a scale of it changes
// col13 alone, and halving it is exact.
DamageImage ImageWithCol13(float value);

// An image that uses every kind of value: a patterned header, bytes 0, 200 and 255, in-use and
// unused records, negative zero, denormals, infinities, quiet NaNs with payloads, and plain
// values in every single field. No signalling NaN, so that the grid can show all of it.
DamageImage VariedImage();

// Bits of well-known singles.
inline constexpr std::uint32_t kQuietNan = 0x7FC12345;
inline constexpr std::uint32_t kNegativeQuietNan = 0xFFC00000;
inline constexpr std::uint32_t kSignallingNan = 0x7F800001;
inline constexpr std::uint32_t kNegativeSignallingNan = 0xFF912345;
inline constexpr std::uint32_t kPlusInfinity = 0x7F800000;
inline constexpr std::uint32_t kMinusInfinity = 0xFF800000;
inline constexpr std::uint32_t kNegativeZero = 0x80000000;
inline constexpr std::uint32_t kSmallestDenormal = 0x00000001;
inline constexpr std::uint32_t kLargestNegativeDenormal = 0x807FFFFF;

}  // namespace dmg::test
