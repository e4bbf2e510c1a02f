/*
 * Checks that the percentage bar and the zoom slider each get a thumb 20 pixels long from a proxy
 * style over the application's style, while keeping the base style's name and thickness. thumbOf
 * builds the same style option the slider paints and hit-tests with, so the rectangle it gets is
 * the one on screen. Each case picks its slider from the created windows through a plain function
 * pointer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QProxyStyle>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "app/EditorWindows.h"
#include "data/DamageDocument.h"
#include "tests/app/WindowsWithCaptions.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFiles.h"

namespace dmg::test {
namespace {

using app::EditorWindows;

// The thumb's rectangle as the slider's style lays it out for painting and for the mouse.
QRect thumbOf(const QSlider& slider) {
    // Every field the style reads to place the handle is copied from the slider, so the rectangle
    // matches the slider's own layout.
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.tickPosition = slider.tickPosition();
    option.tickInterval = slider.tickInterval();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                          &slider);
}

// name labels the case in output and in the test's name; slider picks the widget once SetUp has
// created the windows.
struct SliderCase {
    const char* name;
    QSlider* (*slider)(EditorWindows&);
};

// Lets gtest print the case by name instead of as raw bytes.
void PrintTo(const SliderCase& param, std::ostream* out) {
    *out << param.name;
}

class SliderThumbTest : public ::testing::TestWithParam<SliderCase> {
  protected:
    void SetUp() override {
        windows = createWindowsWithCaptions(folder, document, dialogs);
        ASSERT_TRUE(windows.Form1 && windows.hbox);
    }

    dmg::test::TempFolder folder;
    ScriptedDialogs dialogs;
    dmg::DamageDocument document;
    EditorWindows windows;
};

TEST_P(SliderThumbTest, TheThumbIsTwentyPixelsLongInTheApplicationsStyle) {
    QSlider& slider = *GetParam().slider(windows);
    EXPECT_EQ(thumbOf(slider).width(), 20);
    // The length metric must agree with the laid-out rectangle.
    EXPECT_EQ(slider.style()->pixelMetric(QStyle::PM_SliderLength, nullptr, &slider), 20);
    // Everything else is drawn as the application's style draws it.
    const auto* proxy = qobject_cast<const QProxyStyle*>(slider.style());
    // Null when the slider's style is not a QProxyStyle, which would end the test here.
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->name(), QApplication::style()->name());
    // Only the length is overridden: the thickness still comes from the application's style.
    EXPECT_EQ(slider.style()->pixelMetric(QStyle::PM_SliderThickness, nullptr, &slider),
              QApplication::style()->pixelMetric(QStyle::PM_SliderThickness, nullptr, &slider));
}

// The lambdas capture nothing, so they convert to the function pointer that SliderCase holds.
INSTANTIATE_TEST_SUITE_P(
    Sliders, SliderThumbTest,
    ::testing::Values(
        SliderCase{"Percentage", [](EditorWindows& windows) { return windows.Form1->percbar; }},
        SliderCase{"Zoom", [](EditorWindows& windows) { return windows.hbox->scale; }}),
    [](const ::testing::TestParamInfo<SliderCase>& info) { return info.param.name; });

}  // namespace
}  // namespace dmg::test
