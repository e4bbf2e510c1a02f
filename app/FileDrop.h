#pragma once

#include <QString>
#include <functional>
#include <optional>

class QMimeData;
class QWidget;

namespace dmg::app {

// The one local file that a drop carries, or nullopt when the drop is refused: several items, a
// folder (or a link to one), or anything that is not a local file.
std::optional<QString> droppedFile(const QMimeData& data);

// Lets window take a drop of one file from a file manager, as a copy so that the file manager
// never removes its file. Each accepted drop runs open with the file's path after the drop has
// ended, so that a box the load shows never holds up the program the file came from. A refused
// drop changes nothing.
void acceptFileDrops(QWidget& window, std::function<void(const QString&)> open);

}  // namespace dmg::app
