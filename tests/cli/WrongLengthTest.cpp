// A command that writes back a file it read refuses one of another length than a damage file:
// a longer one the save would cut to 2110 bytes. Commands that only read a longer file take its
// first 2110 bytes as the editor does.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ToolRun.h"

namespace dmg::test {
namespace {

// Files up to this length are compared byte for byte; a longer one by its length.
constexpr off_t kComparedLength = 1 << 20;

struct LengthCase {
    const char* name;
    off_t length;
};

void PrintTo(const LengthCase& param, std::ostream* out) {
    *out << param.name;
}

// A file of the given length that begins with a damage image; beyond 1 MiB it is sparse.
void writeLongFile(const TempFolder& dir, const std::string& name, off_t length) {
    Bytes bytes = bytesOf(VariedImage());
    bytes.resize(static_cast<std::size_t>(std::min<off_t>(length, 1 << 20)), 'x');
    dir.write(name, bytes);
    ASSERT_EQ(truncate(dir.path(name).c_str(), length), 0);
}

off_t lengthOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

std::string refusal(const std::string& path, off_t length) {
    return "dmgtool: " + path + ": " + std::to_string(length) +
           " bytes long, not the 2110 of a damage file; left as it is\n";
}

class WrongLength : public testing::TestWithParam<LengthCase> {
  protected:
    void SetUp() override {
        dir.write("good.dat", VariedImage().bytes);
        writeLongFile(dir, "long.dat", GetParam().length);
        if (GetParam().length <= kComparedLength) {
            before = dir.read("long.dat");
        }
    }

    void expectUntouched() const {
        EXPECT_EQ(lengthOf(dir.path("long.dat")), GetParam().length);
        if (GetParam().length <= kComparedLength) {
            EXPECT_EQ(dir.read("long.dat"), before);
        }
    }

    TempFolder dir;
    Bytes before;
};

TEST_P(WrongLength, AScaleInPlaceRefusesItAndScalesTheOthers) {
    const ToolResult result = RunTool({"scale", "--records", "1-30", "--columns", "13", "--percent",
                                       "50", dir.path("long.dat"), dir.path("good.dat")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, refusal(dir.path("long.dat"), GetParam().length));
    expectUntouched();
    EXPECT_NE(dir.read("good.dat"), bytesOf(VariedImage())) << "the other file is scaled";
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"good.dat", "long.dat"}));
}

TEST_P(WrongLength, AnImportOverItsBaseRefusesIt) {
    dir.write("values.csv", "record,col2\n1,77\n");
    const ToolResult result = RunTool({"import", "--base", dir.path("long.dat"),
                                       dir.path("values.csv"), "-o", dir.path("./long.dat")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, refusal(dir.path("long.dat"), GetParam().length));
    expectUntouched();
}

// Only a file that holds a whole damage image can be read by the others.
class LongFile : public WrongLength {};

TEST_P(LongFile, CommandsThatOnlyReadItTakeItsFirst2110Bytes) {
    const ToolResult cells = RunTool({"cells", dir.path("long.dat")});
    EXPECT_EQ(cells.status, 0) << cells.err;
    EXPECT_EQ(cells.out, RunTool({"cells", dir.path("good.dat")}).out);
    const ToolResult scaled = RunTool({"scale", "--records", "1-30", "--columns", "13", "--percent",
                                       "50", dir.path("long.dat"), "-o", dir.path("out.dat")});
    EXPECT_EQ(scaled.status, 0) << scaled.err;
    EXPECT_EQ(lengthOf(dir.path("out.dat")), 2110);
    expectUntouched();
}

const auto kLongLengths =
    testing::Values(LengthCase{"OneByteMore", 2111}, LengthCase{"OneMebibyte", 1 << 20},
                    LengthCase{"SparseTebibyte", off_t{1} << 40});
const auto kShortLengths = testing::Values(LengthCase{"OneByteLess", 2109}, LengthCase{"Empty", 0});

std::string caseName(const testing::TestParamInfo<LengthCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Long, WrongLength, kLongLengths, caseName);
INSTANTIATE_TEST_SUITE_P(Short, WrongLength, kShortLengths, caseName);
INSTANTIATE_TEST_SUITE_P(Long, LongFile, kLongLengths, caseName);

}  // namespace
}  // namespace dmg::test
