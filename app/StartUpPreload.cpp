#include "StartUpPreload.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QStyle>
#include <system_error>

namespace dmg::app {

FontConfigurationLoad::FontConfigurationLoad() {
    try {
        // fontconfig's first load is safe from any thread; a later FcInit finds it done.
        reading_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the configuration is read on first use instead.
    }
}

FontConfigurationLoad::~FontConfigurationLoad() {
    wait();
}

void FontConfigurationLoad::wait() {
    if (reading_.joinable()) {
        reading_.join();
    }
}

void loadStockIcons() {
    // The icon is cached with the theme; the Reset button's own look-up then finds both.
    QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton);
}

}  // namespace dmg::app
