/*
 * Runs the built editor as a child process with its window-system variables removed, and checks
 * how it ends. runEditor starts from the system environment, removes each display variable, adds
 * the case's own pairs, starts the program at DMGEDIT_PATH and waits up to twenty seconds. The
 * test then expects no crash, the case's exit status and empty standard output. Standard error
 * must match exactly, or, when reasonFollows is set, be a single line that starts with the
 * expected prefix and carries more text after it. One suite covers command-line refusals ending
 * with status 2, the other covers display failures ending with status 1.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "tests/support/QtTestSupport.h"

namespace dmg::test {
namespace {

// The editor's window-system variables, all removed before each run and then set as a case
// asks: without them Qt has no display to open, and the editor must say so, never abort.
const char* const kDisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                         "XDG_SESSION_TYPE"};

struct ProcessCase {
    const char* name;
    QStringList arguments;
    QStringList environment;  // NAME=VALUE pairs set for the run
    // The exit code the editor must end with; the cases below use 2 for a refused command line and
    // 1 for a missing display.
    int status;
    // Standard error exactly, or, for a reason that Qt words, its one line up to the reason.
    // Standard output stays empty.
    QString err;
    // When true, err is only a prefix, and the rest of the line is Qt's own wording, which the
    // test does not pin down.
    bool reasonFollows = false;
};

void PrintTo(const ProcessCase& param, std::ostream* out) {
    *out << param.name;
}

// status stays -1 and both strings stay empty when a run times out, so the test's later checks
// fail as well as the recorded failure.
struct Finished {
    int status = -1;
    bool crashed = false;
    QString out;
    QString err;
};

Finished runEditor(const ProcessCase& param) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : kDisplayVariables) {
        environment.remove(QString::fromLatin1(name));
    }
    for (const QString& pair : param.environment) {
        // section('=', 0, 0) takes the text before the first '=' and section('=', 1) takes
        // everything after it, so a value that contains '=' keeps it; for example, "DISPLAY=:7919"
        // becomes the name DISPLAY with the value :7919.
        environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
    }
    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(DMGEDIT_PATH), param.arguments);
    // Closing standard input at once means the editor gets end of file if it ever reads from it,
    // instead of waiting for input.
    editor.closeWriteChannel();
    Finished finished;
    // A run still going after 20000 ms is killed and waited for, so the child does not outlive the
    // test; the failure is recorded and the default Finished is returned.
    if (!editor.waitForFinished(20000)) {
        editor.kill();
        editor.waitForFinished();
        ADD_FAILURE() << "the editor did not end";
        return finished;
    }
    // The exit code only means something after a normal exit, which is why the test checks crashed
    // before it compares status.
    finished.crashed = editor.exitStatus() == QProcess::CrashExit;
    finished.status = editor.exitCode();
    finished.out = QString::fromLocal8Bit(editor.readAllStandardOutput());
    finished.err = QString::fromLocal8Bit(editor.readAllStandardError());
    return finished;
}

class EditorProcessTest : public ::testing::TestWithParam<ProcessCase> {};

TEST_P(EditorProcessTest, EndsWithOneMessageAndItsStatusWithoutADisplay) {
    const Finished finished = runEditor(GetParam());
    EXPECT_FALSE(finished.crashed) << "the editor aborted: " << finished.err.toStdString();
    EXPECT_EQ(finished.status, GetParam().status);
    EXPECT_EQ(finished.out, "");
    if (!GetParam().reasonFollows) {
        EXPECT_EQ(finished.err, GetParam().err);
        return;
    }
    EXPECT_TRUE(finished.err.startsWith(GetParam().err)) << finished.err.toStdString();
    // The +1 requires at least one character of reason besides the closing newline, so a prefix
    // followed only by a newline does not count.
    EXPECT_GT(finished.err.size(), GetParam().err.size() + 1) << "no reason given";
    // There must be exactly one newline and it must come last, so the reason stays on the prefix's
    // line.
    EXPECT_EQ(finished.err.count('\n'), 1) << finished.err.toStdString();
    EXPECT_TRUE(finished.err.endsWith('\n'));
}

// Builds the two-line refusal text; for example, usage("unknown option 'bogus'") gives "dmgedit:
// unknown option 'bogus'", a newline, the --help hint and a final newline.
QString usage(const char* reason) {
    return QStringLiteral("dmgedit: ") + reason + "\nTry 'dmgedit --help' for more information.\n";
}

// Each refusal ends with status 2. The named option loses its leading dashes whether one or two
// were given, only the first of several unknown options is named, and control bytes come back as
// backslash-x escapes of their UTF-8 bytes. The two control-character cases run with
// LC_ALL=C.UTF-8.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, EditorProcessTest,
    ::testing::Values(
        ProcessCase{"UnknownOption", {"--bogus"}, {}, 2, usage("unknown option 'bogus'")},
        ProcessCase{"UnknownSingleDashOption", {"-bogus"}, {}, 2, usage("unknown option 'bogus'")},
        ProcessCase{"FirstOfTwoUnknownOptions",
                    {"--zoom", "--fast", "1Fdamage.dat"},
                    {},
                    2,
                    usage("unknown option 'zoom'")},
        ProcessCase{
            "ValueForAFlag", {"--help=all"}, {}, 2, usage("unexpected value after '--help'")},
        ProcessCase{
            "TwoFiles", {"a.dat", "b.dat"}, {}, 2, usage("only one FILE can be loaded, 2 given")},
        // The refused word reaches the terminal with nothing in it that could set the window's
        // title or turn the line around.
        ProcessCase{"ControlCharactersInAnOption",
                    {QString::fromUtf8("--\x1b]0;x\x07")},
                    {"LC_ALL=C.UTF-8"},
                    2,
                    usage("unknown option '\\x1b]0;x\\x07'")},
        ProcessCase{"C1AndBidiControlsInAnOption",
                    {QString::fromUtf8("--a\xc2\x9d"
                                       "b\xe2\x80\xae"
                                       "c")},
                    {"LC_ALL=C.UTF-8"},
                    2,
                    usage("unknown option 'a\\xc2\\x9db\\xe2\\x80\\xaec'")}),
    [](const ::testing::TestParamInfo<ProcessCase>& info) { return info.param.name; });

// Qt's own reason for the failure follows this prefix, so every case using it sets reasonFollows.
const QString kNoDisplay = QStringLiteral("dmgedit: cannot open a display: ");

// Status 1 and the display message are expected in four situations: no platform set at all, an X
// or Wayland server that is not there, or a platform plugin that does not exist. The last case
// also passes a file name and still ends the same way.
INSTANTIATE_TEST_SUITE_P(
    Display, EditorProcessTest,
    ::testing::Values(
        ProcessCase{"NoneAtAll", {}, {}, 1, kNoDisplay, true},
        ProcessCase{
            "NoSuchXServer", {}, {"QT_QPA_PLATFORM=xcb", "DISPLAY=:7919"}, 1, kNoDisplay, true},
        ProcessCase{"NoSuchWaylandCompositor",
                    {},
                    {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=dmgedit-test-nowhere"},
                    1,
                    kNoDisplay,
                    true},
        ProcessCase{"NoSuchPlatformPlugin",
                    {"1Fdamage.dat"},
                    {"QT_QPA_PLATFORM=nowhere"},
                    1,
                    kNoDisplay,
                    true}),
    [](const ::testing::TestParamInfo<ProcessCase>& info) { return info.param.name; });

}  // namespace
}  // namespace dmg::test
