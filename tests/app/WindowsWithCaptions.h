#pragma once

#include "app/EditorWindows.h"
#include "data/DamageDocument.h"
#include "tests/support/TestFiles.h"
#include "widgets/UserDialogs.h"

namespace dmg::test {

using app::createEditorWindows;
using app::EditorWindows;

// Creates the editor's windows from folder as the current folder, with both caption files in it.
inline EditorWindows createWindowsWithCaptions(const TempFolder& folder,
                                               dmg::DamageDocument& document,
                                               widgets::UserDialogs& dialogs) {
    folder.write("DM Row Headers.txt", "rows\n");
    folder.write("DM Column Headers.txt", "columns\n");
    CurrentFolder current(qtPath(folder.path()));
    return createEditorWindows(document, dialogs);
}

}  // namespace dmg::test
