#pragma once

class QSlider;

namespace dmg::widgets {

// Gives the slider a thumb 20 pixels long, drawn in the application style's own look.
void useTwentyPixelThumb(QSlider& slider);

}  // namespace dmg::widgets
