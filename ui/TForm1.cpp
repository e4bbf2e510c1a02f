/*
 * Builds the editor's main window and routes its slider, buttons and grid context menu to a
 * DocumentEditor, a UserDialogs object and two optional callbacks for the hit-box viewer and the
 * aircraft list. Every handler runs through runGuarded with dialogs_. Loading a file sets
 * fileLoaded_ and enables the import and export commands, which stay greyed until then. Saving
 * checks the target's update lock first, and only asks the user to wait when another program holds
 * it.
 */
#include "TForm1.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <memory>

#include "HitBoxFiles.h"
#include "data/Error.h"
#include "data/UpdateLock.h"
#include "numbers/CellText.h"
#include "widgets/ErrorGuard.h"
#include "widgets/HistoryActions.h"
#include "widgets/SliderThumb.h"
#include "widgets/WindowFont.h"

namespace dmg::ui {

using widgets::runGuarded;
using widgets::useTwentyPixelThumb;
using widgets::windowFont;

namespace {

const char* const kCaption = "Dmg editor / viewer";
const char* const kPercentLabel = "percentage of change:";
constexpr int kClientWidth = 631;
constexpr int kClientHeight = 337;
constexpr int kStartPercent = 100;
constexpr int kCaptionColumnWidth = 150;

// The grid keeps these distances to the window's edges when the window is resized.
constexpr int kGridLeft = 24;
constexpr int kGridTop = 96;
// At the start size, placeGrid gives the grid 631 - 24 - 6 = 601 by 337 - 96 - 16 = 225 pixels.
constexpr int kGridRightMargin = kClientWidth - kGridLeft - 601;
constexpr int kGridBottomMargin = kClientHeight - kGridTop - 225;

QPushButton* makeButton(QWidget* parent, const char* text, QRect place) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setGeometry(place);
    return button;
}

// The file layer takes the path in the file system's own encoding.
std::string filePath(const QString& path) {
    // The std::string handed on holds the bytes that QFile::encodeName gives for the path.
    return QFile::encodeName(path).toStdString();
}

}  // namespace

TForm1::TForm1(dmg::DamageDocument& document, widgets::UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), editor_(document, *this), dialogs_(dialogs) {
    setWindowTitle(QString::fromLatin1(kCaption));
    setFont(windowFont());
    resize(kClientWidth, kClientHeight);
    // The controls must exist before tab order, handlers and menu commands refer to them. Undo and
    // redo are added before the hit-box commands, so they come first in the grid's menu, above the
    // separator.
    createControls();
    arrangeTabOrder();
    connectHandlers();
    createHistoryCommands();
    createHitBoxCommands();
    // FormCreate runs under runGuarded like every handler, so a fault while reading captions at
    // start-up goes to dialogs_ as theirs do.
    runGuarded(dialogs_, [this] { FormCreate(); });
}

void TForm1::createControls() {
    percind = new QLabel(QString::fromLatin1(kPercentLabel), this);
    percind->move(32, 0);
    percind->adjustSize();

    percbar = new QSlider(Qt::Horizontal, this);
    percbar->setGeometry(16, 16, 177, 41);
    // The slider runs from 1 to 400 percent and starts at kStartPercent. A click beside the thumb
    // moves it by the page step of 2.
    percbar->setRange(1, 400);
    percbar->setValue(kStartPercent);
    percbar->setTickInterval(10);
    percbar->setTickPosition(QSlider::TicksBelow);
    percbar->setSingleStep(1);
    percbar->setPageStep(2);
    useTwentyPixelThumb(*percbar);

    apply = makeButton(this, "Change dmg", {216, 16, 81, 25});
    viewdmg = makeButton(this, "Load  XXdamage.dat file", {448, 16, 161, 25});
    dmgdat = new DamageGrid(this);
    // placeGrid needs dmgdat to exist; it runs again on every resize.
    placeGrid();
    BitBtn1 = makeButton(this, "Reset", {336, 16, 97, 25});
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    savedat = makeButton(this, "Save XXdamage.dat", {448, 56, 161, 25});
    plnlist = makeButton(this, "Plane list", {216, 56, 81, 25});
    disphb = makeButton(this, "Hit Boxes", {96, 56, 105, 25});
}

void TForm1::createHistoryCommands() {
    const widgets::HistoryActions history = widgets::addHistoryActions(*this, editor_, dialogs_);
    dmgdat->contextMenu()->addAction(history.undo);
    dmgdat->contextMenu()->addAction(history.redo);
}

void TForm1::createHitBoxCommands() {
    dmgdat->contextMenu()->addSeparator();
    importBoxes =
        addGridMenuCommand(QStringLiteral("Import hit boxes\u2026"), &TForm1::importHitBoxesClick);
    exportBoxes =
        addGridMenuCommand(QStringLiteral("Export hit boxes\u2026"), &TForm1::exportHitBoxesClick);
}

// Greyed until the first load: before it the grid is empty, and there are no boxes to import
// into or to export.
QAction* TForm1::addGridMenuCommand(const QString& text, void (TForm1::*handler)()) {
    auto* action = new QAction(text, this);
    action->setEnabled(false);
    connect(action, &QAction::triggered, this,
            [this, handler] { runGuarded(dialogs_, this, handler); });
    dmgdat->contextMenu()->addAction(action);
    return action;
}

void TForm1::arrangeTabOrder() {
    QWidget* const order[] = {percbar, apply, viewdmg, dmgdat, BitBtn1, savedat, plnlist, disphb};
    // Chains each widget to the next: eight widgets give seven setTabOrder calls, from percbar
    // through to disphb.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void TForm1::connectHandlers() {
    // The slider is connected directly because connectGuarded takes only a button's clicked
    // signal.
    connect(percbar, &QSlider::valueChanged, this,
            [this] { runGuarded(dialogs_, [this] { percbarChange(); }); });
    connectGuarded(apply, &TForm1::chgdmgAmountClick);
    connectGuarded(viewdmg, &TForm1::viewdmgClick);
    connectGuarded(BitBtn1, &TForm1::resetbutClick);
    connectGuarded(savedat, &TForm1::savedatClick);
    connectGuarded(plnlist, &TForm1::plnlistClick);
    connectGuarded(disphb, &TForm1::disphbClick);
}

void TForm1::connectGuarded(QPushButton* button, void (TForm1::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { runGuarded(dialogs_, this, handler); });
}

void TForm1::setHitBoxViewer(std::function<void()> showAndDraw,
                             std::function<void()> drawShownViewer) {
    showHitBoxViewer_ = std::move(showAndDraw);
    drawShownViewer_ = std::move(drawShownViewer);
}

void TForm1::setAircraftList(QWidget* form2) {
    form2_ = form2;
}

void TForm1::showPercentage() {
    percind->setText(QString::fromLatin1(kPercentLabel) + QString::number(percbar->value()));
    percind->adjustSize();
}

void TForm1::FormCreate() {
    dmgdat->LoadCaptions(dmg::CaptionRead::StartUp);
    dmgdat->setColWidth(0, kCaptionColumnWidth);
    showPercentage();
}

void TForm1::percbarChange() {
    showPercentage();
}

void TForm1::viewdmgClick() {
    // prepareLoad runs before the dialog opens, so even a cancelled open resets the slider to 100
    // and reloads the captions.
    prepareLoad();
    const std::optional<QString> fileName = dialogs_.openPath();
    if (!fileName) {
        return;
    }
    loadChosenFile(*fileName);
}

void TForm1::loadFile(const QString& fileName) {
    prepareLoad();
    loadChosenFile(fileName);
}

void TForm1::prepareLoad() {
    percbar->setValue(kStartPercent);
    dmgdat->LoadCaptions(dmg::CaptionRead::LoadCommand);
}

void TForm1::loadChosenFile(const QString& fileName) {
    // When load fails, the title, the remembered path and the greyed commands all stay as they
    // were.
    if (!editor_.load(filePath(fileName))) {
        dialogs_.message(fileName + " does not exist..");
        return;
    }
    setWindowTitle(QString::fromLatin1(kCaption) + " " + fileName);
    // From now on, the file dialogs and the hit-box dialogs start beside this file.
    dialogs_.fileLoadedOrSaved(fileName);
    fileLoaded_ = true;
    importBoxes->setEnabled(true);
    exportBoxes->setEnabled(true);
}

void TForm1::importHitBoxesClick() {
    const std::optional<QString> fileName = dialogs_.openHitBoxPath();
    if (fileName) {
        importHitBoxFile(*fileName);
    }
}

void TForm1::importHitBoxFile(const QString& fileName) {
    // Checked before anything is read, so no file is opened while the grid is still empty.
    requireLoadedFile();
    const std::string path = filePath(fileName);
    importHitBoxBytes(readHitBoxFile(editor_.document().fileSystem(), path), path);
}

void TForm1::requireLoadedFile() const {
    if (!fileLoaded_) {
        throw dmg::Error("Load a damage file before importing hit boxes into it");
    }
}

void TForm1::importHitBoxBytes(const std::string& bytes, const std::string& path) {
    // The scene is built from the working image before apply is called, so a refused scene throws
    // before the editor changes. A successful import becomes a single kImportStep.
    editor_.apply(editing::DocumentEditor::kImportStep,
                  importHitBoxScene(editor_.working(), bytes, path));
}

void TForm1::exportHitBoxesClick() {
    const std::optional<QString> fileName = dialogs_.saveHitBoxPath();
    if (!fileName) {
        return;
    }
    const std::vector<std::string> captions = rowCaptions();
    exportHitBoxScene(editor_.document().fileSystem(), editor_.working(), captions,
                      filePath(*fileName));
}

// The captions as the grid shows them, record by record.
std::vector<std::string> TForm1::rowCaptions() const {
    std::vector<std::string> captions;
    // Row n's caption goes to index n - 1, so captions[n - 1] names record n as exportHitBoxScene
    // expects.
    for (int n = 1; n <= dmg::kRecordCount; ++n) {
        captions.push_back(dmgdat->cell(0, n).toStdString());
    }
    return captions;
}

void TForm1::openDroppedFile(const QString& fileName) {
    const std::string path = filePath(fileName);
    const std::optional<std::string> scene =
        readDroppedHitBoxScene(editor_.document().fileSystem(), path);
    // A file that holds no scene, or cannot be read, goes to the damage load. Only a scene needs a
    // damage file already loaded.
    if (!scene) {
        loadFile(fileName);
        return;
    }
    requireLoadedFile();
    importHitBoxBytes(*scene, path);
}

void TForm1::savedatClick() {
    const std::optional<QString> fileName = dialogs_.savePath();
    if (!fileName) {
        dialogs_.message("Save cancelled...");
        return;
    }
    // Another program's lock is waited for only as the user chooses, never in the event loop.
    const std::string path = filePath(*fileName);
    // When no program holds the lock, the save goes straight on without any box.
    auto lock = std::make_unique<dmg::UpdateLock>(editor_.document().fileSystem(), path);
    // Each poll replaces lock with a fresh UpdateLock, captured by reference, so the object alive
    // at SaveImage is the latest one taken. An Error raised during a poll counts as free, which
    // ends the wait.
    const auto stillInUse = [&] {
        try {
            lock = std::make_unique<dmg::UpdateLock>(editor_.document().fileSystem(), path);
            return lock->inUse();
        } catch (const dmg::Error&) {
            return false;  // no exception crosses the box's event loop: the save reports it
        }
    };
    // A rejected wait returns silently, unlike a cancelled file dialog, which shows "Save
    // cancelled...".
    if (lock->inUse() && !dialogs_.waitWhileInUse(*fileName, stillInUse)) {
        return;  // the file stays as it is
    }
    editor_.document().SaveImage(path);
    dialogs_.fileLoadedOrSaved(*fileName);
    dialogs_.message(*fileName + " saved...");
}

void TForm1::resetbutClick() {
    editor_.resetToLoaded();
    // The slider goes back to 100, as after a load.
    percbar->setValue(kStartPercent);
}

void TForm1::chgdmgAmountClick() {
    // Reads the selection and the slider as they are at the click. Moving the slider alone changes
    // only the label.
    editor_.scale(dmgdat->selection(), percbar->value());
}

void TForm1::refillGrid() {
    dmgdat->FillGrid(editor_.working());
}

void TForm1::rewriteCells(std::span<const dmg::RecordField> fields) {
    // Passes the grid only the given fields of the working image, where refillGrid passes it the
    // whole image.
    dmgdat->rewriteCells(editor_.working(), fields);
}

void TForm1::drawShownViewer() {
    // Until setHitBoxViewer is called, the std::function is empty and nothing is drawn.
    if (drawShownViewer_) {
        drawShownViewer_();
    }
}

void TForm1::plnlistClick() {
    // Until setAircraftList is called, the button does nothing.
    if (form2_ == nullptr) {
        return;
    }
    // show, raise and activateWindow together bring an already open list to the front as well.
    form2_->show();
    form2_->raise();
    form2_->activateWindow();
}

void TForm1::disphbClick() {
    if (showHitBoxViewer_) {
        showHitBoxViewer_();
    }
}

void TForm1::resizeEvent(QResizeEvent* event) {
    // The base class runs first; placeGrid then reads the new width and height.
    QWidget::resizeEvent(event);
    placeGrid();
}

void TForm1::placeGrid() {
    // A window of 800 x 400, for example, gives a grid 800 - 24 - 6 = 770 by 400 - 96 - 16 = 288
    // pixels.
    dmgdat->setGeometry(kGridLeft, kGridTop, width() - kGridLeft - kGridRightMargin,
                        height() - kGridTop - kGridBottomMargin);
}

}  // namespace dmg::ui
