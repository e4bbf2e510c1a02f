/*
 * Builds the aircraft list window: a fixed client size at a fixed screen position, holding one
 * word-wrapping text box without scroll bars, whose text comes from aircraftListText.
 */
#include "TForm2.h"

#include <QFontMetrics>
#include <QPlainTextEdit>

#include "AircraftList.h"
#include "widgets/WindowFont.h"

namespace dmg::ui {

namespace {

constexpr int kClientWidth = 251;
constexpr int kClientHeight = 546;

}  // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Aircraft list"));
    setFont(widgets::windowFont());
    resize(kClientWidth, kClientHeight);
    move(243, 121);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(16, 8, 217, 521);
    Memo1->setFrameShadow(QFrame::Sunken);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WordWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setFont has already run, so the tab distance is measured in the window font.
    Memo1->setTabStopDistance(aircraftListTabStop(QFontMetrics(font())));
    Memo1->setPlainText(aircraftListText());
}

}  // namespace dmg::ui
