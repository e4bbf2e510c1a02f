#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/DamageDocument.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFiles.h"
#include "ui/TForm1.h"

namespace dmg::test {

// A main window created with a start folder of its own, which holds the caption files, and a
// second folder for the damage files a test loads.
class MainWindowFixture : public ::testing::Test {
  protected:
    // A caption file given no text is not there.
    void createForm(std::optional<std::string_view> rowCaptions,
                    std::optional<std::string_view> columnCaptions) {
        if (rowCaptions) {
            startFolder.write("DM Row Headers.txt", *rowCaptions);
        }
        if (columnCaptions) {
            startFolder.write("DM Column Headers.txt", *columnCaptions);
        }
        CurrentFolder current(qtPath(startFolder.path()));
        form = std::make_unique<ui::TForm1>(document, dialogs);
    }

    // The path of a new file in the files folder, as a dialog answers it.
    QString writeFile(const std::string& name, std::span<const std::uint8_t> bytes) {
        files.write(name, bytes);
        return qtPath(files.path(name));
    }

    TempFolder startFolder;
    TempFolder files;
    ScriptedDialogs dialogs;
    DamageDocument document;
    std::unique_ptr<ui::TForm1> form;
};

}  // namespace dmg::test
