// What dmgtool prints of a file name can steer no terminal: control and bidirectional characters
// are shown as \xNN, in a UTF-8 locale and in the C locale alike.
#include <gtest/gtest.h>
#include <locale.h>

#include <filesystem>

#include "ToolRun.h"

namespace dmg::test {
namespace {

using namespace std::string_literals;

struct NameCase {
    const char* name;
    std::string fileName;
    std::string shownInAscii;  // LC_ALL=C: every byte beyond ASCII escaped
    std::string shownInUtf8;   // LC_ALL=C.UTF-8: characters that steer nothing kept
};

void PrintTo(const NameCase& param, std::ostream* out) {
    *out << param.name;
}

bool localeExists(const char* name) {
    const locale_t locale = newlocale(LC_CTYPE_MASK, name, locale_t{});
    if (locale == locale_t{}) {
        return false;
    }
    freelocale(locale);
    return true;
}

class FileNameShown : public ::testing::TestWithParam<NameCase> {
  protected:
    // The messages of a missing file and of a short one, as cells and diff print them.
    void expectShownAs(const char* locale, const std::string& shown) {
        SCOPED_TRACE(locale);
        const RunSettings settings{{"LC_ALL="s + locale}, {}, std::nullopt};
        const std::string file = dir_.path(GetParam().fileName);
        const ToolResult missing = RunTool({"cells", file}, settings);
        EXPECT_EQ(missing.status, 1);
        EXPECT_EQ(missing.err, "dmgtool: " + dir_.path(shown) + " does not exist\n");

        dir_.write(GetParam().fileName, "short");
        const ToolResult shortFile = RunTool({"diff", dir_.path("a.dat"), file}, settings);
        std::filesystem::remove(file);
        EXPECT_EQ(shortFile.status, 2);
        EXPECT_EQ(shortFile.out, "");
        EXPECT_EQ(shortFile.err, "dmgtool: " + dir_.path(shown) + ": Read beyond end of file\n");
    }

    void SetUp() override { dir_.write("a.dat", DamageImage().bytes); }

    TempFolder dir_;
};

TEST_P(FileNameShown, InTheCLocale) {
    expectShownAs("C", GetParam().shownInAscii);
}

TEST_P(FileNameShown, InAUtf8Locale) {
    if (!localeExists("C.UTF-8")) {
        GTEST_SKIP() << "the system has no locale C.UTF-8";
    }
    expectShownAs("C.UTF-8", GetParam().shownInUtf8);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileNameShown,
    ::testing::Values(
        // An 8-bit terminal takes 0x9D for "operating system command", 0x9C for its end.
        NameCase{"RawC1Bytes",
                 "raw\x9d"
                 "0;PWNED\x9c.dat",
                 "raw\\x9d0;PWNED\\x9c.dat", "raw\\x9d0;PWNED\\x9c.dat"},
        NameCase{"EscapeAndBell", "esc\x1b]0;PWNED\x07.dat", "esc\\x1b]0;PWNED\\x07.dat",
                 "esc\\x1b]0;PWNED\\x07.dat"},
        NameCase{"LineBreakAndDelete", "line\nbreak\x7f.dat", "line\\x0abreak\\x7f.dat",
                 "line\\x0abreak\\x7f.dat"},
        NameCase{"C1EncodedInUtf8",
                 "csi\xc2\x9b"
                 "2J.dat",
                 "csi\\xc2\\x9b2J.dat", "csi\\xc2\\x9b2J.dat"},
        NameCase{"RightToLeftOverride",
                 "report\xe2\x80\xae"
                 "tad.exe",
                 "report\\xe2\\x80\\xaetad.exe", "report\\xe2\\x80\\xaetad.exe"},
        NameCase{"RightToLeftIsolate",
                 "a\xe2\x81\xa7"
                 "b.dat",
                 "a\\xe2\\x81\\xa7b.dat", "a\\xe2\\x81\\xa7b.dat"},
        NameCase{"PlainUtf8", "Fl\xc3\xbcgel.dat", "Fl\\xc3\\xbcgel.dat", "Fl\xc3\xbcgel.dat"},
        // Valid UTF-8 whose later bytes an 8-bit terminal would take for controls.
        NameCase{"Utf8HoldingC1Bytes",
                 "\xc7\x9d"
                 "0;PWNED\xc4\x9c.dat",
                 "\\xc7\\x9d0;PWNED\\xc4\\x9c.dat",
                 "\xc7\x9d"
                 "0;PWNED\xc4\x9c.dat"}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts from the command line reach the messages the same way.
TEST(ArgumentShown, AnUnknownCommandIsEscaped) {
    const ToolResult result = RunTool({"\x1b[2J\xc2\x9d"}, RunSettings{{"LC_ALL=C.UTF-8"}, {}, {}});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "dmgtool: unknown command \"\\x1b[2J\\xc2\\x9d\" (see dmgtool --help)\n");
}

}  // namespace
}  // namespace dmg::test
