/*
 * Tests for the main window TForm1, driven through its buttons, slider and grid. ScriptedDialogs
 * stands in for the file and message dialogs, and a shared DamageDocument holds the working and
 * loaded images. start() builds the window from whichever caption files it is given, and load()
 * queues a path and clicks Load. Each test checks its outcome in three places: the document, the
 * messages and errors the dialogs recorded, and the grid's cell texts. The tests cover start-up,
 * the load, change, reset and save flows, the fixed layout, the slider range, tab order, grid keys
 * and resizing.
 */
#include "ui/TForm1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <memory>

#include "MainWindowFixture.h"
#include "captions/AppDir.h"
#include "data/DamageDocument.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/SampleImage.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFiles.h"

namespace dmg::test {
namespace {

using dmg::CellBlock;
using dmg::Field;
using ui::TForm1;

// Put into a record through setSingleBits. When the load meets it, the load must stop with the
// invalid floating point operation error.
constexpr std::uint32_t kSignallingNaN = 0x7F800001;

// Matches the grid's text for single fields: ten wide with two decimals, so 10 becomes six
// blanks... more exactly, five blanks then "10.00".
QString numberText(double value) {
    return QString::asprintf("%10.2f", value);
}

// The second non-empty line of a caption file: what its first caption cell shows.
QString firstCaptionOf(const std::string& path) {
    // A file that cannot be opened adds a test failure and then reads as no lines, so the result
    // is empty.
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // The first non-empty line is skipped, as with "here" before "Here R1" in the start-up cases.
    // Fewer than two lines give an empty caption.
    return lines.size() > 1 ? lines[1].trimmed() : QString();
}

class MainWindowTest : public MainWindowFixture {
  protected:
    // Creates the window from a current folder that holds the caption files asked for.
    void start(bool rowFile = true, bool columnFile = true) {
        // std::nullopt leaves that caption file unwritten, so the window meets it missing.
        createForm(
            rowFile ? std::optional<std::string_view>("here\nHere R1\nHere R2\n") : std::nullopt,
            columnFile ? std::optional<std::string_view>("here corner\nHere C1\n") : std::nullopt);
    }

    // Writes the image's bytes into the test folder and returns the path the Load dialog will hand
    // back.
    QString writeDamageFile(const dmg::DamageImage& image, const QString& name = "00damage.dat") {
        return writeFile(name.toStdString(), image.bytes);
    }

    // The open dialog takes the queued path when Load is clicked, so queue first, then click.
    void load(const QString& path) {
        dialogs.openPaths.push_back(path);
        QTest::mouseClick(form->viewdmg, Qt::LeftButton);
    }

    // Grid blocks count from 1 and the model from 0, hence the minus ones. In these tests {13, 1,
    // 18, 30} covers columns 13 to 18 of records 1 to 30.
    void selectBlock(CellBlock block) {
        const QAbstractItemModel& model = *form->dmgdat->model();
        form->dmgdat->selectionModel()->select(
            QItemSelection(model.index(block.top - 1, block.left - 1),
                           model.index(block.bottom - 1, block.right - 1)),
            QItemSelectionModel::ClearAndSelect);
    }

    QString label() const { return form->percind->text(); }
};

// What the window shows after start-up for one combination of present and missing caption files.
struct StartCase {
    const char* name;
    bool rowFile;
    bool columnFile;
    QStringList errors;
    // 150 only when both files load; any failure leaves the grid's caption column at 80.
    int captionWidth;
    const char* label;
    const char* firstRecordCaption;
};

void PrintTo(const StartCase& param, std::ostream* out) {
    *out << param.name;
}

class StartUpTest : public MainWindowTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartUpTest, LoadsTheCaptionsOfTheCurrentFolder) {
    const StartCase& param = GetParam();
    start(param.rowFile, param.columnFile);
    EXPECT_EQ(dialogs.errors, param.errors);
    EXPECT_EQ(form->dmgdat->colWidth(0), param.captionWidth);
    EXPECT_EQ(label(), param.label);
    EXPECT_EQ(form->dmgdat->cell(0, 1), param.firstRecordCaption);
    EXPECT_EQ(form->percbar->value(), 100);
    EXPECT_EQ(form->windowTitle(), "Dmg editor / viewer");
}

// The Neither case expects only the row-file error, so the column file is not reported once the
// row file has failed. Only the Both case puts a number after the label.
INSTANTIATE_TEST_SUITE_P(
    CaptionFiles, StartUpTest,
    ::testing::Values(StartCase{"Both", true, true, {}, 150, "percentage of change:100", "Here R1"},
                      StartCase{"NoRowFile",
                                false,
                                true,
                                {"Cannot open file DM Row Headers.txt."},
                                80,
                                "percentage of change:",
                                ""},
                      StartCase{"NoColumnFile",
                                true,
                                false,
                                {"Cannot open file DM Column Headers.txt."},
                                80,
                                "percentage of change:",
                                "Here R1"},
                      StartCase{"Neither",
                                false,
                                false,
                                {"Cannot open file DM Row Headers.txt."},
                                80,
                                "percentage of change:",
                                ""}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// After a failed start, a cancelled load and a reset both leave the label without a number; only
// moving the slider adds one.
TEST_F(MainWindowTest, AfterAFailedStartTheLabelGetsItsNumberOnlyWhenTheSliderMoves) {
    start(false, false);
    // A queued nullopt makes the open dialog act as cancelled.
    dialogs.openPaths.push_back(std::nullopt);
    QTest::mouseClick(form->viewdmg, Qt::LeftButton);
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(label(), "percentage of change:");
    form->percbar->setValue(101);
    EXPECT_EQ(label(), "percentage of change:101");
}

TEST_F(MainWindowTest, LoadPutsTheSliderBackBeforeTheDialogEvenWhenCancelled) {
    start();
    form->percbar->setValue(250);
    EXPECT_EQ(label(), "percentage of change:250");
    int sliderAtDialog = 0;
    // Records the slider value at the moment the dialog opens, which proves the slider was set
    // back to 100 before it opened, not after.
    dialogs.onOpen = [&] { sliderAtDialog = form->percbar->value(); };
    dialogs.openPaths.push_back(std::nullopt);

    QTest::mouseClick(form->viewdmg, Qt::LeftButton);

    EXPECT_EQ(sliderAtDialog, 100);
    EXPECT_EQ(form->percbar->value(), 100);
    EXPECT_EQ(label(), "percentage of change:100");
    EXPECT_EQ(form->windowTitle(), "Dmg editor / viewer");
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
    // The captions were read anew from the executable's folder before the dialog.
    EXPECT_EQ(form->dmgdat->cell(0, 1), firstCaptionOf(dmg::AppDir() + "DM Row Headers.txt"));
}

TEST_F(MainWindowTest, AMissingFileIsReportedWithItsFullPath) {
    start();
    const QString path = qtPath(files.path("nowhere/01damage.dat"));
    load(path);
    EXPECT_EQ(dialogs.messages, QStringList{path + " does not exist.."});
    EXPECT_EQ(form->windowTitle(), "Dmg editor / viewer");
    EXPECT_EQ(form->dmgdat->cell(1, 1), "");
    // A missing file must not move the remembered folder of the file dialogs.
    EXPECT_EQ(dialogs.filesLoadedOrSaved, QStringList{}) << "the file dialogs stay where they were";
}

TEST_F(MainWindowTest, LoadFillsTheGridKeepsTheImageAndNamesTheFile) {
    start();
    const QString path = writeDamageFile(sampleImage());
    load(path);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(document.working(), sampleImage());
    EXPECT_EQ(document.loaded(), sampleImage());
    // Single fields show through numberText, while byte fields such as cell (1, 2) show as
    // four-wide integers.
    EXPECT_EQ(form->dmgdat->cell(13, 2), numberText(10));
    EXPECT_EQ(form->dmgdat->cell(1, 2), "   2");
    EXPECT_EQ(form->windowTitle(), "Dmg editor / viewer " + path);
    EXPECT_EQ(dialogs.filesLoadedOrSaved, QStringList{path}) << "the file dialogs start beside it";
}

// A good file is loaded first, so the test can see what the failed load keeps: the working image
// takes the broken bytes, but the loaded image, the title and the file dialogs' folder stay with
// the first file.
TEST_F(MainWindowTest, ASignallingNaNEndsTheLoadBeforeTheImageIsKept) {
    start();
    load(writeDamageFile(sampleImage(), "00damage.dat"));
    dmg::DamageImage broken = sampleImage();
    broken.record(5).setSingleBits(Field::corner1X, kSignallingNaN);
    load(writeDamageFile(broken, "01damage.dat"));

    EXPECT_EQ(dialogs.errors, QStringList{"Invalid floating point operation."});
    EXPECT_EQ(document.working(), broken);
    EXPECT_EQ(document.loaded(), sampleImage());
    EXPECT_EQ(form->windowTitle(), "Dmg editor / viewer " + qtPath(files.path("00damage.dat")));
    EXPECT_EQ(dialogs.filesLoadedOrSaved, QStringList{qtPath(files.path("00damage.dat"))});
}

// At 200%, columns 13, 14, 16 and 18 of records 1 and 3 double, for example 10 to 20. Column 19
// and the byte column 15 stay as they were, and record 2 is not scaled.
TEST_F(MainWindowTest, ChangeScalesTheFourColumnsOfRecordsInUse) {
    start();
    load(writeDamageFile(sampleImage()));
    selectBlock({13, 1, 18, 30});
    form->percbar->setValue(200);
    // "kept" goes into cells the change must not rewrite: the byte column, and a record that is
    // not scaled.
    form->dmgdat->setCell(15, 1, "kept");
    form->dmgdat->setCell(13, 2, "kept");

    QTest::mouseClick(form->apply, Qt::LeftButton);

    for (int n : {1, 3}) {
        const dmg::DamageRecordView record = document.working().record(n);
        EXPECT_EQ(record.single(Field::col13), 20.0f);
        EXPECT_EQ(record.single(Field::col14), 40.0f);
        EXPECT_EQ(record.single(Field::col16), 60.0f);
        EXPECT_EQ(record.single(Field::col18), 80.0f);
        EXPECT_EQ(record.single(Field::col19), 50.0f);
        EXPECT_EQ(form->dmgdat->cell(13, n), numberText(20));
        EXPECT_EQ(form->dmgdat->cell(14, n), numberText(40));
        EXPECT_EQ(form->dmgdat->cell(16, n), numberText(60));
        EXPECT_EQ(form->dmgdat->cell(18, n), numberText(80));
    }
    EXPECT_EQ(document.working().record(2).single(Field::col13), 10.0f);
    EXPECT_EQ(document.working().record(1).byte(Field::col15), 5);
    EXPECT_EQ(form->dmgdat->cell(15, 1), "kept");
    EXPECT_EQ(form->dmgdat->cell(13, 2), "kept");
    EXPECT_EQ(form->percbar->value(), 200);
}

// With no block selected, the change rewrites only columns 13, 14, 16 and 18 of record 1, from the
// unscaled document. The document stays equal to the sample, and record 3's stale text survives.
TEST_F(MainWindowTest, ChangeOnTheInitialCellRewritesRowOneUnscaled) {
    start();
    load(writeDamageFile(sampleImage()));
    form->percbar->setValue(200);
    for (int column : {13, 14, 16, 18}) {
        form->dmgdat->setCell(column, 1, "stale");
    }
    form->dmgdat->setCell(13, 3, "stale");

    QTest::mouseClick(form->apply, Qt::LeftButton);

    EXPECT_EQ(document.working(), sampleImage());
    EXPECT_EQ(form->dmgdat->cell(13, 1), numberText(10));
    EXPECT_EQ(form->dmgdat->cell(14, 1), numberText(20));
    EXPECT_EQ(form->dmgdat->cell(16, 1), numberText(30));
    EXPECT_EQ(form->dmgdat->cell(18, 1), numberText(40));
    EXPECT_EQ(form->dmgdat->cell(13, 3), "stale");
}

// The changes compound, 10 to 20 to 40, yet reset goes back to the loaded image and puts the
// slider at 100.
TEST_F(MainWindowTest, ResetAfterTwoChangesRestoresTheLoadedValues) {
    start();
    load(writeDamageFile(sampleImage()));
    selectBlock({13, 1, 18, 30});
    form->percbar->setValue(200);
    QTest::mouseClick(form->apply, Qt::LeftButton);
    QTest::mouseClick(form->apply, Qt::LeftButton);
    EXPECT_EQ(document.working().record(1).single(Field::col13), 40.0f);

    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);

    EXPECT_EQ(document.working(), sampleImage());
    EXPECT_EQ(form->dmgdat->cell(13, 1), numberText(10));
    EXPECT_EQ(form->percbar->value(), 100);
    EXPECT_EQ(label(), "percentage of change:100");
}

// Before any load the document is all zero: byte cells read "   0" and single cells read
// numberText(0).
TEST_F(MainWindowTest, ResetBeforeAnyLoadShowsZeroTexts) {
    start();
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(form->dmgdat->cell(1, 1), "   0");
    EXPECT_EQ(form->dmgdat->cell(22, 30), "   0");
    EXPECT_EQ(form->dmgdat->cell(21, 30), numberText(0));
}

// With nothing loaded, the save writes 2110 zero bytes and still reports success.
TEST_F(MainWindowTest, SaveBeforeAnyLoadWritesZeroBytes) {
    start();
    const QString path = qtPath(files.path("00damage.dat"));
    dialogs.savePaths.push_back(path);
    QTest::mouseClick(form->savedat, Qt::LeftButton);
    EXPECT_EQ(QByteArray::fromStdString(files.readText("00damage.dat")), QByteArray(2110, '\0'));
    EXPECT_EQ(dialogs.messages, QStringList{path + " saved..."});
    EXPECT_EQ(dialogs.filesLoadedOrSaved, QStringList{path});
}

// Saving writes the scaled image but changes neither the loaded image nor the title. Reset
// therefore returns to the sample that was loaded.
TEST_F(MainWindowTest, SaveThenResetReturnsToTheLoadedNotTheSavedState) {
    start();
    const QString loadedPath = writeDamageFile(sampleImage());
    load(loadedPath);
    selectBlock({13, 1, 13, 1});
    form->percbar->setValue(300);
    QTest::mouseClick(form->apply, Qt::LeftButton);
    const dmg::DamageImage scaled = document.working();
    dialogs.savePaths.push_back(qtPath(files.path("01damage.dat")));
    QTest::mouseClick(form->savedat, Qt::LeftButton);

    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);

    EXPECT_EQ(files.read("01damage.dat"), bytesOf(scaled));
    EXPECT_NE(scaled, sampleImage());
    EXPECT_EQ(document.working(), sampleImage());
    EXPECT_EQ(form->windowTitle(), "Dmg editor / viewer " + loadedPath);
}

// A cancelled save reports itself, creates no file and leaves the dialogs' folder alone.
TEST_F(MainWindowTest, ACancelledSaveWritesNothing) {
    start();
    dialogs.savePaths.push_back(std::nullopt);
    QTest::mouseClick(form->savedat, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages, QStringList{"Save cancelled..."});
    EXPECT_TRUE(files.entries().empty());
    EXPECT_EQ(dialogs.filesLoadedOrSaved, QStringList{});
}

// The Hit Boxes button only calls the hook set by setHitBoxViewer, once per click.
TEST_F(MainWindowTest, HitBoxesRunsTheViewerHook) {
    start();
    int shown = 0;
    form->setHitBoxViewer([&] { ++shown; });
    QTest::mouseClick(form->disphb, Qt::LeftButton);
    EXPECT_EQ(shown, 1);
}

TEST_F(MainWindowTest, ControlsStandWhereTheWindowPutsThem) {
    start();
    EXPECT_EQ(form->size(), QSize(631, 337));
    EXPECT_EQ(form->font().family(), "MS Sans Serif");
    EXPECT_EQ(form->font().pointSize(), 8);
    const struct {
        QPushButton* button;
        QRect place;
        const char* text;
    } buttons[] = {
        {form->apply, {216, 16, 81, 25}, "Change dmg"},
        {form->viewdmg, {448, 16, 161, 25}, "Load  XXdamage.dat file"},
        {form->BitBtn1, {336, 16, 97, 25}, "Reset"},
        {form->savedat, {448, 56, 161, 25}, "Save XXdamage.dat"},
        {form->plnlist, {216, 56, 81, 25}, "Plane list"},
        {form->disphb, {96, 56, 105, 25}, "Hit Boxes"},
    };
    // The text is streamed into the geometry check so a failing button can be identified.
    for (const auto& expected : buttons) {
        EXPECT_EQ(expected.button->geometry(), expected.place) << expected.text;
        EXPECT_EQ(expected.button->text(), expected.text);
    }
    EXPECT_EQ(form->percbar->geometry(), QRect(16, 16, 177, 41));
    EXPECT_EQ(form->percind->pos(), QPoint(32, 0));
    EXPECT_EQ(form->dmgdat->geometry(), QRect(24, 96, 601, 225));
}

TEST_F(MainWindowTest, TheSliderRunsFromOneToFourHundred) {
    start();
    const QSlider& slider = *form->percbar;
    EXPECT_EQ(slider.minimum(), 1);
    EXPECT_EQ(slider.maximum(), 400);
    EXPECT_EQ(slider.tickInterval(), 10);
    EXPECT_EQ(slider.tickPosition(), QSlider::TicksBelow);
    EXPECT_EQ(slider.singleStep(), 1);
    EXPECT_EQ(slider.pageStep(), 2);
}

// Walks the focus chain from the slider and collects only the widgets that take Tab focus. The cap
// of 20 ends the walk if the chain never returns to the slider.
TEST_F(MainWindowTest, TabRunsThroughTheControlsInOrder) {
    start();
    const std::vector<QWidget*> expected{form->percbar, form->apply,   form->viewdmg, form->dmgdat,
                                         form->BitBtn1, form->savedat, form->plnlist, form->disphb};
    std::vector<QWidget*> order;
    QWidget* widget = form->percbar;
    do {
        if (widget->focusPolicy() & Qt::TabFocus) {
            order.push_back(widget);
        }
        widget = widget->nextInFocusChain();
    } while (widget != form->percbar && order.size() < 20);
    EXPECT_EQ(order, expected);
}

// A key pressed in the grid with the current cell at (2, 1): where the focus and the selection
// are after it.
struct GridKeyCase {
    // Names the case in test output through PrintTo.
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QPushButton* TForm1::*leavesFor;  // null: the grid keeps the focus
    CellBlock selection;
};

void PrintTo(const GridKeyCase& param, std::ostream* out) {
    *out << param.name;
}

class GridKeysTest : public MainWindowTest, public ::testing::WithParamInterface<GridKeyCase> {};

TEST_P(GridKeysTest, TabMovesInsideTheGridAndCtrlTabLeavesIt) {
    start();
    form->show();
    QApplication::setActiveWindow(form.get());
    form->dmgdat->setFocus(Qt::OtherFocusReason);
    // Model row 0, column 1 is grid cell (2, 1), as the selection check below reports it.
    form->dmgdat->setCurrentIndex(form->dmgdat->model()->index(0, 1));
    ASSERT_EQ(form->dmgdat->selection(), (CellBlock{2, 1, 2, 1}));

    QTest::keyClick(form->dmgdat, GetParam().key, GetParam().modifiers);

    // Resolves the member pointer against this form, or expects the grid itself when it is null.
    QWidget* expected = GetParam().leavesFor ? form.get()->*GetParam().leavesFor
                                             : static_cast<QWidget*>(form->dmgdat);
    EXPECT_EQ(form->focusWidget(), expected)
        << (form->focusWidget() ? form->focusWidget()->metaObject()->className() : "none");
    EXPECT_EQ(form->dmgdat->selection(), GetParam().selection);
}

// Tab and Shift+Tab move one column right or left inside the grid. Ctrl+Tab leaves for BitBtn1,
// the control after the grid in tab order, and Ctrl+Shift+Tab for viewdmg, the one before it.
INSTANTIATE_TEST_SUITE_P(
    Keys, GridKeysTest,
    ::testing::Values(
        GridKeyCase{"Tab", Qt::Key_Tab, Qt::NoModifier, nullptr, {3, 1, 3, 1}},
        GridKeyCase{"ShiftTab", Qt::Key_Tab, Qt::ShiftModifier, nullptr, {1, 1, 1, 1}},
        GridKeyCase{"Backtab", Qt::Key_Backtab, Qt::ShiftModifier, nullptr, {1, 1, 1, 1}},
        GridKeyCase{"CtrlTab", Qt::Key_Tab, Qt::ControlModifier, &TForm1::BitBtn1, {2, 1, 2, 1}},
        GridKeyCase{"CtrlShiftTab",
                    Qt::Key_Tab,
                    Qt::ControlModifier | Qt::ShiftModifier,
                    &TForm1::viewdmg,
                    {2, 1, 2, 1}},
        // X reports Shift+Tab as its own key, Backtab.
        GridKeyCase{"CtrlShiftBacktab",
                    Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier,
                    &TForm1::viewdmg,
                    {2, 1, 2, 1}},
        GridKeyCase{
            "ShiftRightSelectsABlock", Qt::Key_Right, Qt::ShiftModifier, nullptr, {2, 1, 3, 1}}),
    [](const ::testing::TestParamInfo<GridKeyCase>& info) { return info.param.name; });

// The window grows from 631×337 to 800×500, by 169 and 163. The grid grows by the same amounts,
// from 601×225 to 770×388, while the buttons stay put.
TEST_F(MainWindowTest, TheGridFollowsTheWindowsSize) {
    start();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->resize(800, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->dmgdat->geometry(), QRect(24, 96, 770, 388));
    EXPECT_EQ(form->apply->geometry(), QRect(216, 16, 81, 25));
}

}  // namespace
}  // namespace dmg::test
