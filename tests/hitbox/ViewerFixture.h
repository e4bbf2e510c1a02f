#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <memory>

#include "PictureSupport.h"
#include "data/DamageDocument.h"
#include "editing/DocumentEditor.h"
#include "editing/ImageViews.h"
#include "hitbox/Thbox.h"
#include "hitbox/ViewerState.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/DamageGrid.h"

namespace dmg::test {

// The colour of record 4's box and corner circles.
inline constexpr hitbox::Colour kRecord4Green = 0x00F000;
// A point far off the picture, so that a pick near a corner never finds it.
inline constexpr Position kFarPoint{-10, -10, -10};

// The grid's side of the editing layer's views and the viewer's link to it, and a viewer that
// draws when it is shown.
class GridViews : public editing::ImageViews, public hitbox::GridLink {
  public:
    GridViews(const DamageDocument& document, ui::DamageGrid& grid)
        : document_(document), grid_(grid) {}
    void refillGrid() override { grid_.FillGrid(document_.working()); }
    void rewriteCells(std::span<const RecordField> fields) override {
        grid_.rewriteCells(document_.working(), fields);
    }
    QString rowCaption(int n) const override { return grid_.cell(0, n); }
    void drawShownViewer() override {
        if (viewer != nullptr && viewer->isVisible()) {
            viewer->drawitClick();
        }
    }
    hitbox::Thbox* viewer = nullptr;

  private:
    const DamageDocument& document_;
    ui::DamageGrid& grid_;
};

// The viewer over a document and the main window's grid, whose caption column names the rows
// "Row 1" to "Row 30". The viewer is 500 x 500 at zoom 35: 14 pixels a unit, the origin at column
// 250, row 200.
class ViewerFixture : public ::testing::Test {
  protected:
    // Record 4 gets this first corner, its second at (3, -1, 0) and its point far off; a first
    // corner at (1, 1) is drawn at column 264, row 186 in the top view.
    void createViewer(Position record4FirstCorner) {
        for (int n = 1; n <= kRecordCount; ++n) {
            grid.setCell(0, n, QStringLiteral("Row %1").arg(n));
        }
        PutRecord(working(), 4, record4FirstCorner, {3, -1, 0}, kFarPoint);
        viewer = std::make_unique<hitbox::Thbox>(editor, views, dialogs);
        views.viewer = viewer.get();
    }

    DamageImage& working() { return document.working(); }
    float Single(int n, Field field) { return working().record(n).single(field); }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), viewer->mapToGlobal(QPointF(at)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(viewer.get(), &event);
    }

    const hitbox::ViewerState& state() const { return viewer->viewerState(); }

    DamageDocument document;
    ui::DamageGrid grid;
    ScriptedDialogs dialogs;
    GridViews views{document, grid};
    editing::DocumentEditor editor{document, views};
    std::unique_ptr<hitbox::Thbox> viewer;
};

}  // namespace dmg::test
