/*
 * Builds Qt's own file dialog for mesh files, adds an up-axis combo box and a scale field to its
 * grid, runs it modally and turns an accepted choice into an UnderlayRequest. Cancelling gives
 * nullopt, and a scale that parseMeshScale rejects becomes a dmg::Error.
 */
#include "hitbox/UnderlayDialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "data/Error.h"
#include "exchange/MeshPlacementText.h"
#include "exchange/ValueText.h"

namespace dmg::hitbox {

namespace {

const char* const kMeshFilter =
    "Mesh files (*.gltf *.glb *.obj *.stl *.ply *.fbx *.dae *.3ds *.x3d *.GLTF *.GLB *.OBJ *.STL "
    "*.PLY *.FBX *.DAE *.3DS *.X3D)";
const char* const kAllFilesFilter = "All files (*)";

// The combo box's entries in order: the format's rule first.
const char* const kUpChoices[] = {"By the file's format", "Y", "Z"};

// Puts a label and its field on a row of their own below the dialog's last one.
void addRow(QFileDialog& dialog, const QString& caption, QWidget* field) {
    // When the layout is not a grid, the field gets no row, but chooseUnderlay still reads its
    // default value.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid == nullptr) {
        return;
    }
    // rowCount is one past the last used row, so the pair lands below everything the dialog
    // already shows.
    const int row = grid->rowCount();
    auto* label = new QLabel(caption, &dialog);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
}

}  // namespace

std::optional<UnderlayRequest> UnderlayDialog::chooseUnderlay() {
    QFileDialog dialog(&parent_, QStringLiteral("Underlay"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QString::fromLatin1(kMeshFilter), QString::fromLatin1(kAllFilesFilter)});

    // Both fields belong to the dialog on the stack, so they die with it and must be read before
    // returning.
    auto* up = new QComboBox(&dialog);
    up->setObjectName(QStringLiteral("upAxis"));
    for (const char* choice : kUpChoices) {
        up->addItem(QString::fromLatin1(choice));
    }
    addRow(dialog, QStringLiteral("&Up axis:"), up);
    auto* scale = new QLineEdit(QStringLiteral("1"), &dialog);
    scale->setObjectName(QStringLiteral("scale"));
    scale->setToolTip(QStringLiteral("Model units per unit of the file; 0.01 for centimetres"));
    addRow(dialog, QStringLiteral("S&cale:"), scale);

    // An accepted dialog with no selected file counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // Index 0, "By the file's format", leaves the placement's up axis at its default.
    UnderlayRequest request{dialog.selectedFiles().front(), {}};
    if (up->currentIndex() == 1) {
        request.placement.up = exchange::UpAxis::Y;
    } else if (up->currentIndex() == 2) {
        request.placement.up = exchange::UpAxis::Z;
    }
    // The parser's ValueError is rethrown as dmg::Error, its message prefixed with "The scale ".
    try {
        request.placement.scale = exchange::parseMeshScale(scale->text().toStdString());
    } catch (const exchange::ValueError& fault) {
        throw Error(std::string("The scale ") + fault.what());
    }
    return request;
}

}  // namespace dmg::hitbox
