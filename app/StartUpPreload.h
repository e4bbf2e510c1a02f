#pragma once

#include <thread>

namespace dmg::app {

// Work of the start-up that no window's creation order depends on, begun early so that the main
// window shows sooner. Measuring the first text reads the system's font configuration, about a
// quarter of the start-up's work: FontConfigurationLoad reads it on a second thread while the main
// thread connects to the display and reads the icon theme, and Qt then finds it loaded.
class FontConfigurationLoad {
  public:
    // Starts the reading; where no thread can be started, Qt reads it itself when first asked.
    FontConfigurationLoad();
    ~FontConfigurationLoad();
    FontConfigurationLoad(const FontConfigurationLoad&) = delete;
    FontConfigurationLoad& operator=(const FontConfigurationLoad&) = delete;

    // Waits until the configuration is read; before any text is measured.
    void wait();

  private:
    std::thread reading_;
};

// Looks up the stock icons the main window uses, reading the icon theme's index once, so that
// this can run while the font configuration loads. Needs the application object.
void loadStockIcons();

}  // namespace dmg::app
