#pragma once

class QSlider;

// Gives the slider a thumb 20 pixels long, drawn in the application style's own look.
void useTwentyPixelThumb(QSlider& slider);
