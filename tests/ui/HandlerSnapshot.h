#pragma once

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QPushButton>
#include <QSlider>
#include <QStringList>
#include <QTest>
#include <memory>

#include "MainWindowFixture.h"
#include "data/DamageDocument.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFiles.h"
#include "ui/TForm1.h"

namespace dmg::test {

// What a failed command must leave as it was: every cell of the grid, the window's title and
// both images.
struct HandlerSnapshot {
    QStringList cells;
    QString title;
    dmg::DamageImage working;
    dmg::DamageImage loaded;
    bool operator==(const HandlerSnapshot&) const = default;
};

inline void PrintTo(const HandlerSnapshot& snapshot, std::ostream* out) {
    *out << "title \"" << snapshot.title.toStdString() << "\", cells ";
    ::PrintTo(snapshot.cells, out);
}

inline HandlerSnapshot snapshotOf(const ui::TForm1& form, const dmg::DamageDocument& document) {
    HandlerSnapshot snapshot{{}, form.windowTitle(), document.working(), document.loaded()};
    for (int row = 0; row < ui::DamageGrid::kRows; ++row) {
        for (int column = 0; column < ui::DamageGrid::kColumns; ++column) {
            snapshot.cells << form.dmgdat->cell(column, row);
        }
    }
    return snapshot;
}

// Records 1 and 2 in use with values the percentage command scales.
inline dmg::DamageImage scalableImage() {
    dmg::DamageImage image;
    for (int n : {1, 2}) {
        dmg::DamageRecord record = image.record(n);
        record.setByte(dmg::Field::inUse, 1);
        record.setSingle(dmg::Field::col13, 10.0f * static_cast<float>(n));
        record.setSingle(dmg::Field::corner1X, 1.5f);
    }
    return image;
}

// A main window created in a folder with both caption files.
class HandlerEdgesFixture : public MainWindowFixture {
  protected:
    void SetUp() override {
        createForm("corner\nStart R1\nStart R2\n", "Start corner\nStart C1\n");
        ASSERT_TRUE(dialogs.errors.isEmpty());
    }

    // Doubles col13 of record 1, so that the working image and the grid differ from the
    // loaded image.
    void changeFirstCell() {
        form->dmgdat->selectionModel()->select(form->dmgdat->model()->index(0, 12),
                                               QItemSelectionModel::ClearAndSelect);
        form->percbar->setValue(200);
        QTest::mouseClick(form->apply, Qt::LeftButton);
        ASSERT_NE(document.working(), document.loaded());
    }
};

}  // namespace dmg::test
