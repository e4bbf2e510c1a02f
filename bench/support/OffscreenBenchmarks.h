#pragma once

#include <QApplication>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "bench/support/TimeReporter.h"

namespace dmg::test {

// Runs a program's benchmarks of Qt widgets as medianTimes does, inside a QApplication on the
// offscreen platform (unless QT_QPA_PLATFORM names another). prepare runs once the application
// is there and before the first benchmark; where it returns false, nothing runs.
inline std::optional<std::map<std::string, double>> offscreenMedianTimes(
    int argc, char** argv, int repetitions, const std::function<bool()>& prepare = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    if (prepare && !prepare()) {
        return std::nullopt;
    }
    return medianTimes(argc, argv, repetitions);
}

}  // namespace dmg::test
