/*
 * Paints random images into framed clients of random sizes, zooms and views, and checks that no
 * pixel lands outside the client and every client pixel is painted, whether or not drawing
 * completes. Each seed runs 15 rounds of three views. Drawing may stop only with an integer
 * overflow, invalid float or division by zero error.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "FramedPicture.h"
#include "RandomImages.h"
#include "SystemMessages.h"
#include "data/Error.h"
#include "hitbox/Canvas.h"
#include "hitbox/HitBoxDrawing.h"
#include "tests/support/QtTestSupport.h"

namespace dmg::test {
namespace {

class PictureClipProperty : public testing::TestWithParam<std::uint32_t> {};

// Boxes far outside the window, huge and odd values, windows from one pixel up, every zoom.
TEST_P(PictureClipProperty, PictureNeverPaintsOutsideTheClientArea) {
    std::mt19937 random(GetParam());
    constexpr float kRanges[] = {15.0f, 300.0f, 1e5f};
    // Counts pictures drawn without an error; the test fails if every one of them threw.
    int complete = 0;
    for (int round = 0; round < 15; ++round) {
        const DamageImage image =
            RandomImage(random, {.inUseShare = 0.5,
                                 .oddSingleShare = RandomChance(random, 0.5) ? 0.03 : 0.0,
                                 .finiteRange = kRanges[RandomBetween(random, 0, 2)]});
        const int width = RandomBetween(random, 1, 260);
        const int height = RandomBetween(random, 1, 260);
        // The window may be up to 40 pixels taller than the picture.
        const int windowHeight = height + RandomBetween(random, 0, 40);
        hitbox::ViewerState state;
        state.zoomValue = RandomBetween(random, 1, 150);
        hitbox::CanvasState pen;  // the window's pen outlives each picture, as in the viewer
        for (const auto view : {hitbox::HitBoxView::Top, hitbox::HitBoxView::RightSide,
                                hitbox::HitBoxView::BackSide}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", zoom " +
                         std::to_string(state.zoomValue) + ", view " +
                         std::to_string(static_cast<int>(view)));
            state.currentView = view;
            // A new frame per view, so a pixel left from the previous view cannot show as a stray.
            FramedPicture picture(width, height);
            try {
                hitbox::Canvas canvas(picture.client(), pen);
                hitbox::drawPicture(canvas, image, state, {width, height}, windowHeight);
                ++complete;
            } catch (const Error& error) {
                EXPECT_TRUE(IsOneOf(error.what(), {text::kIntegerOverflow, text::kInvalidFloat,
                                                   text::kDivisionByZero}))
                    << error.what();
            }
            const std::optional<QPoint> outside = picture.touchedMarginPixel();
            // The message is built only when the check fails, so outside is dereferenced only when
            // it holds a point.
            EXPECT_FALSE(outside) << "painted at " << outside->x() << ", " << outside->y();
            // The background comes first, so even a failed picture covers the whole client.
            EXPECT_TRUE(picture.clientFullyPainted());
        }
    }
    EXPECT_GT(complete, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PictureClipProperty, testing::Range(1u, 21u));

}  // namespace
}  // namespace dmg::test
