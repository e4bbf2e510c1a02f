/*
 * Tests the aircraft list window TForm2. They check the exact text of its 39 lines, its fixed
 * geometry, and that every line fits on one visible row with the '=' of the tab-separated lines in
 * one column. With a TForm1 wired to it through setAircraftList, they also check that Plane list
 * shows a single list whose typed text outlives closing it.
 */
#include "ui/TForm2.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <optional>

#include "data/DamageDocument.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/TForm1.h"

namespace dmg::test {
namespace {

using ui::TForm1;
using ui::TForm2;

// Each line is built as left, separator, "= ", then right.
struct ListLine {
    const char* left;
    const char* separator;
    const char* right;
};

// A blank then one or two tabs. Two entries use runs of blanks instead, and those are left out of
// the alignment check.
const char* const kTab = " \t";
const char* const kTwoTabs = " \t\t";

// The last file name ends with a blank, which the expected text keeps.
const ListLine kExpectedLines[] = {
    {"AIRCRAFT", kTab, "DAMAGE FILE"},
    {"Fokker E III", kTab, "00damage.dat"},
    {"Aviatik C I", kTab, "01damage.dat"},
    {"Albatros C III", kTab, "02damage.dat"},
    {"Roland CL II", kTab, "03damage.dat"},
    {"Albatros D II", kTab, "04damage.dat"},
    {"Halberstadt D II", kTab, "05damage.dat"},
    {"Albatros D III", kTab, "06damage.dat"},
    {"Rumpler C IV", kTab, "07damage.dat"},
    {"Albatros D Va", kTab, "08damage.dat"},
    {"Gotha G IV", kTab, "09damage.dat"},
    {"Fokker DrI", kTab, "0adamage.dat"},
    {"Hannover CL III", kTab, "0bdamage.dat"},
    {"Pfalz DIII", kTwoTabs, "0cdamage.dat"},
    {"Halberstadt CL II", "      ", "0ddamage.dat"},
    {"Fokker D VII", kTab, "0fdamage.dat"},
    {"Pfalz D XII", kTab, "10damage.dat"},
    {"Morane \"N\"", kTab, "13damage.dat"},
    {"Nieuport 11", kTab, "14damage.dat"},
    {"Nieuport 17", kTab, "15damage.dat"},
    {"Spad 7", kTwoTabs, "17damage.dat"},
    {"Nieuport 24", kTab, "18damage.dat"},
    {"Salmson 2a2", kTab, "19damage.dat"},
    {"Breguet 14", kTab, "1adamage.dat"},
    {"Spad 13", kTwoTabs, "1bdamage.dat"},
    {"Nieuport 28", kTab, "1cdamage.dat"},
    {"B.E.2c", kTwoTabs, "1ddamage.dat"},
    {"D.H.2", kTwoTabs, "1edamage.dat"},
    {"F.E.2b", kTwoTabs, "1fdamage.dat"},
    {"Sopwith 1 1/2", kTab, "20damage.dat"},
    {"Sopwith Pup", kTab, "21damage.dat"},
    {"Sopwith Triplane", kTab, "22damage.dat"},
    {"R.E.8", kTwoTabs, "23damage.dat"},
    {"Sopwith Camel", kTab, "24damage.dat"},
    {"S.E.5a", kTwoTabs, "25damage.dat"},
    {"D.H.4", kTwoTabs, "26damage.dat"},
    {"HP 0/400", "                ", "27damage.dat"},
    {"Sopwith Snipe", kTab, "28damage.dat"},
    {"Bristol Fighter", kTab, "2adamage.dat "},
};

TEST(AircraftListTest, TheTextBoxHoldsExactlyTheThirtyNineLines) {
    TForm2 form;
    const QTextDocument& text = *form.Memo1->document();
    // Stopping here keeps the loop below from indexing past kExpectedLines.
    ASSERT_EQ(text.blockCount(), static_cast<int>(std::size(kExpectedLines)));
    for (int i = 0; i < text.blockCount(); ++i) {
        const ListLine& line = kExpectedLines[i];
        const QString expected = QString::fromLatin1(line.left) + line.separator + "= " +
                                 QString::fromLatin1(line.right);
        EXPECT_EQ(text.findBlockByNumber(i).text(), expected) << "line " << i + 1;
    }
}

TEST(AircraftListTest, TheWindowAndItsTextBoxAreAsDesigned) {
    TForm2 form;
    EXPECT_EQ(form.windowTitle(), "Aircraft list");
    EXPECT_EQ(form.size(), QSize(251, 546));
    EXPECT_EQ(form.Memo1->geometry(), QRect(16, 8, 217, 521));
    EXPECT_FALSE(form.Memo1->isReadOnly());
    EXPECT_EQ(form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form.font().family(), "MS Sans Serif");
    // Memo1 keeps its place and size after the window is resized.
    form.resize(400, 700);
    EXPECT_EQ(form.Memo1->geometry(), QRect(16, 8, 217, 521));
}

TEST(AircraftListTest, EveryLineFitsOnOneRowWithTheTabbedSignsInOneColumn) {
    TForm2 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTextDocument& text = *form.Memo1->document();
    // With both scroll bars off, every line must end within the viewport's height to be seen at
    // all.
    const int visibleHeight = form.Memo1->viewport()->height();
    std::optional<qreal> signColumn;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        const QRectF place = text.documentLayout()->blockBoundingRect(block);
        ASSERT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
        EXPECT_LE(place.bottom(), visibleHeight) << block.text().toStdString();
        // Only lines with a tab must align; lines padded with blanks are not checked.
        if (block.text().contains('\t')) {
            const qreal x = block.layout()->lineAt(0).cursorToX(block.text().indexOf('='));
            // The first tabbed line fixes the column that the later ones must match.
            signColumn = signColumn.value_or(x);
            EXPECT_EQ(x, *signColumn) << block.text().toStdString();
        }
    }
}

class PlaneListTest : public ::testing::Test {
  protected:
    // Plane list shows this form2, so the tests can see whether a second list window appears.
    void SetUp() override { form1.setAircraftList(&form2); }

    int visibleAircraftLists() const {
        int count = 0;
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            // Counts every visible top-level window with this title, so a second copy of the list
            // would raise the count.
            count += window->isVisible() && window->windowTitle() == "Aircraft list";
        }
        return count;
    }

    ScriptedDialogs dialogs;
    dmg::DamageDocument document;
    // Declared after document and dialogs, which it takes by reference, because members are built
    // in declaration order.
    TForm1 form1{document, dialogs};
    TForm2 form2;
};

TEST_F(PlaneListTest, PressingPlaneListTwiceShowsOneList) {
    EXPECT_FALSE(form2.isVisible());
    QTest::mouseClick(form1.plnlist, Qt::LeftButton);
    QTest::mouseClick(form1.plnlist, Qt::LeftButton);
    EXPECT_TRUE(form2.isVisible());
    EXPECT_EQ(visibleAircraftLists(), 1);
}

TEST_F(PlaneListTest, TypedTextSurvivesClosingAndShowingAgain) {
    QTest::mouseClick(form1.plnlist, Qt::LeftButton);
    form2.Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(form2.Memo1, "my note");
    form2.close();
    EXPECT_FALSE(form2.isVisible());

    QTest::mouseClick(form1.plnlist, Qt::LeftButton);

    EXPECT_TRUE(form2.isVisible());
    // Closing only hid the window; the text typed after the last line is still there.
    EXPECT_TRUE(form2.Memo1->toPlainText().endsWith("2adamage.dat my note"));
}

}  // namespace
}  // namespace dmg::test
