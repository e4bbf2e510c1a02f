#include "hitbox/Thbox.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QSlider>
#include <initializer_list>

#include "hitbox/HitBoxDrawing.h"
#include "hitbox/UnderlayDialog.h"
#include "hitbox/ViewGeometry.h"
#include "numbers/NumberText.h"
#include "widgets/ErrorGuard.h"
#include "widgets/HistoryActions.h"
#include "widgets/SliderThumb.h"
#include "widgets/WindowFont.h"
#include "widgets/WindowPlacement.h"

namespace dmg::hitbox {

using widgets::placeInTheMiddleOfTheScreen;
using widgets::runGuarded;
using widgets::UserDialogs;
using widgets::useTwentyPixelThumb;
using widgets::windowFont;

namespace {

constexpr int kClientWidth = 500;
constexpr int kClientHeight = 500;
constexpr int kScaleDesignedPosition = 1;

QString fixedText(double value) {
    return QString::fromStdString(dmg::FloatToFixed(value, 5, 2));
}

QString statusLine(hitbox::ModelPoint p, int X, int Y, const QString& tail) {
    return QStringLiteral(" X :") + fixedText(p.h) + QStringLiteral(" Y :") + fixedText(p.v) +
           QStringLiteral(" rx: ") + QString::number(X) + QStringLiteral("  ry: ") +
           QString::number(Y) + tail;
}

// The desktop's keys for a pop-up menu: the Menu key and Shift+F10. The window system may turn
// the Menu key into a request of its own, which the focused control receives.
bool opensTheMenuByKeyboard(const QEvent& event) {
    if (event.type() == QEvent::ContextMenu) {
        return static_cast<const QContextMenuEvent&>(event).reason() == QContextMenuEvent::Keyboard;
    }
    if (event.type() != QEvent::KeyPress) {
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.key() == Qt::Key_Menu ||
           (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
}

// The busy cursor over every window of the program while it lasts.
class BusyCursor {
  public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The drawing functions name colours as 0xBBGGRR.
QColor windowColour(hitbox::Colour colour) {
    return QColor(hitbox::toPixel(colour));
}

}  // namespace

Thbox::Thbox(editing::DocumentEditor& editor, GridLink& grid, UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window),
      editor_(editor),
      grid_(grid),
      dialogs_(dialogs),
      ownChooser_(std::make_unique<UnderlayDialog>(*this)),
      chooser_(ownChooser_.get()) {
    setWindowTitle(QStringLiteral("Hit Boxes"));
    setFont(windowFont());
    resize(kClientWidth, kClientHeight);
    placeInTheMiddleOfTheScreen(*this);
    // Moves without a button held count as well; the right button's press and release are
    // the handlers' like any other, and the view menu opens only after the release.
    setMouseTracking(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
    createControls();
    createViewMenu();
    connectHandlers();
    // The status line's own undo of its typed text gives way to the document's.
    widgets::addHistoryActions(*this, editor_, dialogs_);
    widgets::leaveHistoryKeysToTheWindow(*dispxy);
    // The keys open the view menu from every control; the status line's own edit menu would
    // take the Menu key otherwise.
    for (QObject* watched : std::initializer_list<QObject*>{this, dispxy, drawit, scale}) {
        watched->installEventFilter(this);
    }
    runGuarded(dialogs_, [this] { FormCreate(); });
}

void Thbox::createControls() {
    dispxy = new QLineEdit(this);
    dispxy->setGeometry(16, 32, 297, 21);

    drawit = new QPushButton(QStringLiteral("Draw!"), this);
    drawit->setGeometry(328, 8, 129, 25);

    scale = new QSlider(Qt::Horizontal, this);
    scale->setGeometry(16, 8, 297, 17);
    scale->setRange(1, 150);
    scale->setValue(kScaleDesignedPosition);
    scale->setTickPosition(QSlider::TicksBelow);
    scale->setTickInterval(1);
    scale->setSingleStep(1);
    scale->setPageStep(2);
    useTwentyPixelThumb(*scale);

    afind = new QLabel(QStringLiteral("not editing"), this);
    afind->setTextFormat(Qt::PlainText);  // it shows a row caption as it stands
    // The label is a control of its own: a press or move over it is no press or move of the
    // window.
    afind->setAttribute(Qt::WA_NoMousePropagation);
    afind->move(336, 48);
    afind->adjustSize();

    QWidget::setTabOrder(dispxy, drawit);
    QWidget::setTabOrder(drawit, scale);
}

void Thbox::createViewMenu() {
    viewmenu = new QMenu(this);
    topv = viewmenu->addAction(QStringLiteral("Top"));
    rightv = viewmenu->addAction(QStringLiteral("Right side"));
    backv = viewmenu->addAction(QStringLiteral("Back side"));
    Reset1 = viewmenu->addAction(QStringLiteral("Reset"));
    underlayAction = viewmenu->addAction(QStringLiteral("Underlay\u2026"));
    noUnderlayAction = viewmenu->addAction(QStringLiteral("No underlay"));
    noUnderlayAction->setEnabled(false);
}

void Thbox::connectHandlers() {
    connect(drawit, &QPushButton::clicked, this, [this] { guarded(&Thbox::drawitClick); });
    connect(scale, &QSlider::valueChanged, this, [this] { guarded(&Thbox::scaleChange); });
    connect(topv, &QAction::triggered, this, [this] { guarded(&Thbox::topvClick); });
    connect(rightv, &QAction::triggered, this, [this] { guarded(&Thbox::rightvClick); });
    connect(backv, &QAction::triggered, this, [this] { guarded(&Thbox::backvClick); });
    connect(Reset1, &QAction::triggered, this, [this] { guarded(&Thbox::Reset1Click); });
    connect(underlayAction, &QAction::triggered, this, [this] { guarded(&Thbox::underlayClick); });
    connect(noUnderlayAction, &QAction::triggered, this,
            [this] { guarded(&Thbox::noUnderlayClick); });
}

void Thbox::guarded(void (Thbox::*handler)()) {
    runGuarded(dialogs_, this, handler);
}

void Thbox::showAndDraw() {
    show();
    raise();
    activateWindow();
    drawitClick();
}

void Thbox::FormMouseMove(int X, int Y) {
    const hitbox::ModelPoint p = hitbox::ToModel(X, Y, state_.unitPixels, client());
    const int found = hitbox::FindPoint(p.h, p.v, editor_.working(), state_);
    const QString tail = found != -1 ? QStringLiteral(" Found :") + rowCaption(found) : QString();
    dispxy->setText(statusLine(p, X, Y, tail));
    if (state_.editRecord != -1) {
        hitbox::SelectedFields fields = hitbox::SelectFields(
            editor_.draggedImage(), state_.currentView, state_.editKind, state_.editRecord);
        fields.horizontal.store(p.h);
        fields.vertical.store(p.v);
        drawitClick();
    }
}

void Thbox::FormMouseDown(int X, int Y) {
    const hitbox::ModelPoint p = hitbox::ToModel(X, Y, state_.unitPixels, client());
    const int found = hitbox::FindPoint(p.h, p.v, editor_.working(), state_);
    if (found != -1) {
        editor_.beginDrag();
        state_.editRecord = found;
        state_.editKind = state_.foundKind;
        setAfind(QStringLiteral("Editing...") + rowCaption(state_.editRecord));
    }
    drawitClick();
}

void Thbox::drawitClick() {
    showWindowColour(windowColour(hitbox::kSilver));
    if (picture_.size() != size()) {
        picture_ = QImage(size(), QImage::Format_RGB32);
    }
    ++picturesDrawn_;
    // What was drawn up to an error is what the window shows.
    struct ShowWhenDone {
        QWidget* window;
        ~ShowWhenDone() { window->update(); }
    } showWhenDone{this};
    hitbox::Canvas canvas(picture_, pen_, &pictureMemory_);
    hitbox::drawPicture(canvas, editor_.working(), state_, client(), frameGeometry().height(),
                        underlay_.get());
}

void Thbox::FormCreate() {
    setScalePosition(state_.zoomValue);
    drawitClick();
}

void Thbox::scaleChange() {
    state_.zoomValue = scale->value();
    drawitClick();
}

void Thbox::FormMouseUp(int, int) {
    state_.editRecord = -1;
    setAfind(QStringLiteral("NOT Editing..."));
    state_.editKind = hitbox::CornerKind::None;
    editor_.endDrag();
    grid_.refillGrid();
}

void Thbox::topvClick() {
    selectView(hitbox::HitBoxView::Top);
}

void Thbox::rightvClick() {
    selectView(hitbox::HitBoxView::RightSide);
}

void Thbox::backvClick() {
    selectView(hitbox::HitBoxView::BackSide);
}

void Thbox::Reset1Click() {
    editor_.resetToLoaded();
    drawitClick();
}

void Thbox::underlayClick() {
    if (const std::optional<UnderlayRequest> request = chooser_->chooseUnderlay()) {
        loadUnderlay(*request);
    }
}

void Thbox::noUnderlayClick() {
    underlay_.reset();
    noUnderlayAction->setEnabled(false);
    drawitClick();
}

// The reader's wait runs no events, so no drag or other handler runs inside it; input that
// arrives meanwhile is handled afterwards.
void Thbox::loadUnderlay(const UnderlayRequest& request) {
    const std::string path = QFile::encodeName(request.path).toStdString();
    auto loaded = std::make_unique<Underlay>([&] {
        const BusyCursor busy;
        return exchange::readMesh(path, request.placement,
                                  readerProgram_ ? *readerProgram_ : exchange::meshReaderProgram(),
                                  readerLimits_);
    }());
    underlay_ = std::move(loaded);
    noUnderlayAction->setEnabled(true);
    drawitClick();
}

void Thbox::selectView(hitbox::HitBoxView view) {
    state_.currentView = view;
    drawitClick();
}

// A change of position from a handler runs scaleChange at once, inside that handler, so that
// its errors end the handler.
void Thbox::setScalePosition(int position) {
    const int before = scale->value();
    {
        const QSignalBlocker quiet(scale);
        scale->setValue(position);
    }
    if (scale->value() != before) {
        scaleChange();
    }
}

// Only a real change, since a new palette travels to every control.
void Thbox::showWindowColour(const QColor& colour) {
    if (palette().color(QPalette::Window) != colour) {
        QPalette changed = palette();
        changed.setColor(QPalette::Window, colour);
        setPalette(changed);
    }
}

void Thbox::setAfind(const QString& caption) {
    afind->setText(caption);
    afind->adjustSize();
}

hitbox::ClientSize Thbox::client() const {
    return {width(), height()};
}

QString Thbox::rowCaption(int record) const {
    return grid_.rowCaption(record);
}

bool Thbox::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        guarded(&Thbox::drawitClick);
    }
    return QWidget::event(event);
}

bool Thbox::eventFilter(QObject* watched, QEvent* event) {
    if (opensTheMenuByKeyboard(*event)) {
        openViewMenuByKeyboard();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Where the mouse is over the window, as a right click would; elsewhere in its middle. The Menu
// key may arrive twice, as a key and as the window system's request: one menu opens.
void Thbox::openViewMenuByKeyboard() {
    if (viewmenu->isVisible()) {
        return;
    }
    const QPoint mouse = mapFromGlobal(QCursor::pos());
    viewmenu->popup(mapToGlobal(rect().contains(mouse) ? mouse : rect().center()));
}

void Thbox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void Thbox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    guarded(&Thbox::drawitClick);
}

void Thbox::mousePressEvent(QMouseEvent* event) {
    // A click is a press and a release of the primary button within the client area.
    pressAt(event->position().toPoint(), event->button() == Qt::LeftButton);
}

// The second press of a double click is a press like any other, but it starts no click: the
// release after it does not draw again.
void Thbox::mouseDoubleClickEvent(QMouseEvent* event) {
    pressAt(event->position().toPoint(), false);
}

void Thbox::pressAt(QPoint at, bool startsClick) {
    clickPending_ = startsClick;
    runGuarded(dialogs_, [&] { FormMouseDown(at.x(), at.y()); });
}

void Thbox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    runGuarded(dialogs_, [&] { FormMouseMove(at.x(), at.y()); });
}

void Thbox::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && clickPending_ && rect().contains(at)) {
        guarded(&Thbox::drawitClick);
    }
    clickPending_ = false;
    runGuarded(dialogs_, [&] { FormMouseUp(at.x(), at.y()); });
    if (event->button() == Qt::RightButton) {
        viewmenu->popup(event->globalPosition().toPoint());
    }
}

}  // namespace dmg::hitbox
