#include "SliderThumb.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QSlider>
#include <QStyleFactory>

namespace dmg::widgets {

namespace {

constexpr int kThumbLength = 20;

// The application's style with one metric changed: the length of a slider's thumb.
class ThumbLengthStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_SliderLength) {
            return kThumbLength;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// One style serves every slider. It belongs to the application, so it outlives the sliders
// and goes with the application's own style.
QStyle* thumbLengthStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        // A proxy takes ownership of its base, so it gets a fresh instance of the style in use.
        style = new ThumbLengthStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

void useTwentyPixelThumb(QSlider& slider) {
    slider.setStyle(thumbLengthStyle());
}

}  // namespace dmg::widgets
