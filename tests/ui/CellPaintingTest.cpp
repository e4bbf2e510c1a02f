/*
 * Checks drawCellText and visibleCellText by drawing text black on a white image and measuring the
 * box of non-white pixels. The measured box shows that the text is inset inside its cell and
 * clipped at the edge rather than elided. It also shows that leading blanks still move the text
 * right. visibleCellText must cut a huge text down to a short prefix without changing the picture.
 */
#include "ui/CellPainting.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <optional>

#include "tests/support/QtTestSupport.h"

namespace dmg::test {
namespace {

using ui::drawCellText;
using ui::visibleCellText;

constexpr int kImageWidth = 300;
constexpr int kImageHeight = 30;

// Draws text into a cell at (10, 5) of the given width on a white image.
QImage drawn(const QString& text, int cellWidth) {
    // RGB32 has no alpha, so untouched pixels compare exactly equal to white.
    QImage image(kImageWidth, kImageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    drawCellText(painter, QRect(10, 5, cellWidth, 20), text);
    return image;
}

// Returns the smallest rectangle covering every non-white pixel, or nullopt when nothing was
// drawn.
std::optional<QRect> inkBounds(const QImage& image) {
    std::optional<QRect> bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                bounds = bounds ? bounds->united(QRect(x, y, 1, 1)) : QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

QImage leftPart(const QImage& image, int width) {
    return image.copy(0, 0, width, image.height());
}

TEST(CellPaintingTest, TextStartsTwoPixelsInsideTheCellAndStaysInIt) {
    const std::optional<QRect> ink = inkBounds(drawn("Wide text that runs past the cell", 60));
    ASSERT_TRUE(ink);
    // The cell spans x 10 to 69 and y 5 to 24, so 12 and 7 are two pixels inside, while 69 and 24
    // are its last pixels.
    EXPECT_GE(ink->left(), 12);
    EXPECT_GE(ink->top(), 7);
    EXPECT_LE(ink->right(), 69);
    EXPECT_LE(ink->bottom(), 24);
}

TEST(CellPaintingTest, LeadingBlanksAreKept) {
    const std::optional<QRect> plain = inkBounds(drawn("1.50", 80));
    const std::optional<QRect> padded = inkBounds(drawn("      1.50", 80));
    ASSERT_TRUE(plain && padded);
    // Trimmed blanks would give the same left edge, so a strictly greater one shows they were
    // drawn as space.
    EXPECT_GT(padded->left(), plain->left());
}

TEST(CellPaintingTest, ATooLongTextIsCutAtTheEdgeNotElided) {
    const QString text = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    const QImage narrow = drawn(text, 50);
    const QImage wide = drawn(text, 280);
    // The narrow cell ends at x 59, so these first 60 columns cover all of it; an ellipsis would
    // make them differ from the wide drawing.
    EXPECT_EQ(leftPart(narrow, 60), leftPart(wide, 60));
}

TEST(CellPaintingTest, AHugeTextDrawsLikeItsBeginning) {
    const QString huge = QString("Caption ").repeated(100000);
    // 100000 repeats of the eight-letter word make 800000 characters, of which fewer than 1000 are
    // kept for an 80-pixel cell.
    EXPECT_LT(visibleCellText(huge, 80).size(), 1000);
    // The first 200 characters already overflow a 280-pixel cell, so cutting the text after them
    // leaves the picture unchanged.
    EXPECT_EQ(drawn(huge, 280), drawn(huge.left(200), 280));
    EXPECT_EQ(visibleCellText("short", 80), "short");
}

}  // namespace
}  // namespace dmg::test
