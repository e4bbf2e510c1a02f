#include "DisplayOpening.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace dmg::app {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// The messages of the opening, and the one that says why no display could be opened.
struct Opening {
    QList<HeldMessage> held;
    QString reason;
};

// Qt's plugin loader reports a plugin that failed right after the plugin's own words on why
// ("could not connect to display :1"), which then are the reason; a plugin it cannot find at all
// it reports alone.
const char* const kPluginLoader = "qt.qpa.plugin";

Opening* opening = nullptr;

QString firstLine(const QString& text) {
    return text.section('\n', 0, 0).trimmed();
}

[[noreturn]] void cannotOpen(const QString& reason) {
    std::fprintf(stderr, "dmgedit: cannot open a display: %s\n", reason.toLocal8Bit().constData());
    std::fflush(stderr);
    // Qt would abort after this message; nothing of the editor runs yet, so nothing is lost.
    std::_Exit(1);
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const QByteArray category(context.category != nullptr ? context.category : "");
    if (type == QtFatalMsg) {
        cannotOpen(opening->reason.isEmpty() ? firstLine(text) : opening->reason);
    }
    if (category == kPluginLoader) {
        const bool pluginSpoke =
            !opening->held.isEmpty() && opening->held.back().category != kPluginLoader;
        opening->reason = firstLine(pluginSpoke ? opening->held.back().text : text);
    }
    opening->held.append({type, category, text});
}

}  // namespace

std::unique_ptr<QApplication> openDisplayOrExit(int& argc, char** argv) {
    Opening messages;
    opening = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    opening = nullptr;
    for (const HeldMessage& message : messages.held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    return application;
}

}  // namespace dmg::app
