/*
 * Tests errorBoxText, which adds a full stop when a message's last character sorts above '.', and
 * leaves it off for '.', '-', a blank or an empty message. Also tests runGuarded, which runs a
 * handler and turns a thrown dmg::Error, a standard exception or a failed allocation into exactly
 * one error box, with that box's text. A handler that does not throw shows nothing.
 */
#include "widgets/ErrorGuard.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "data/Error.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

namespace dmg::test {
namespace {

using widgets::errorBoxText;
using widgets::runGuarded;

struct FullStopCase {
    const char* message;
    const char* shown;
};

void PrintTo(const FullStopCase& param, std::ostream* out) {
    *out << '"' << param.message << '"';
}

class ErrorBoxTextTest : public ::testing::TestWithParam<FullStopCase> {};

TEST_P(ErrorBoxTextTest, AddsAFullStopAfterCharactersAboveTheFullStop) {
    EXPECT_EQ(errorBoxText(GetParam().message), GetParam().shown);
}

// '.' itself also gets no second stop, so "Done." and "Wait.." are shown unchanged.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTextTest,
    ::testing::Values(FullStopCase{"File not found", "File not found."},
                      FullStopCase{"I/O error 5", "I/O error 5."},
                      FullStopCase{"Cannot open file DM Row Headers.txt",
                                   "Cannot open file DM Row Headers.txt."},
                      FullStopCase{"Done.", "Done."}, FullStopCase{"Wait..", "Wait.."},
                      // '-' and the blank lie below '.', '/' just above it
                      FullStopCase{"a-", "a-"}, FullStopCase{"a ", "a "}, FullStopCase{"a/", "a/."},
                      // a character beyond ASCII counts as above '.'
                      FullStopCase{"caf\xc3\xa9", "caf\xc3\xa9."}, FullStopCase{"", ""}));

// The second step throws, so the third never runs. The error text gets its full stop, and nothing
// goes to the plain messages.
TEST(RunGuardedTest, AnErrorEndsTheHandlerAndShowsOneErrorBox) {
    ScriptedDialogs dialogs;
    int stepsDone = 0;
    auto step = [&](bool fails) {
        if (fails) {
            throw dmg::Error("Read beyond end of file");
        }
        ++stepsDone;
    };
    runGuarded(dialogs, [&] {
        step(false);
        step(true);
        step(false);
    });
    EXPECT_EQ(stepsDone, 1);
    EXPECT_EQ(dialogs.errors, QStringList{"Read beyond end of file."});
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST(RunGuardedTest, AHandlerWithoutErrorShowsNothing) {
    ScriptedDialogs dialogs;
    bool ran = false;
    runGuarded(dialogs, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// The exception's own text is shown, with the full stop added.
TEST(RunGuardedTest, OtherExceptionsAreShownInsteadOfEndingTheProcess) {
    ScriptedDialogs dialogs;
    runGuarded(dialogs, [] { throw std::out_of_range("record number outside 1 to 30"); });
    EXPECT_EQ(dialogs.errors, QStringList{"record number outside 1 to 30."});
}

TEST(RunGuardedTest, AFailedAllocationIsOutOfMemory) {
    ScriptedDialogs dialogs;
    // The box says "Out of memory." in place of whatever text the exception carries.
    runGuarded(dialogs, [] { throw std::bad_alloc(); });
    EXPECT_EQ(dialogs.errors, QStringList{"Out of memory."});
}

}  // namespace
}  // namespace dmg::test
