#pragma once

#include <QString>
#include <array>

class QFontMetrics;

namespace dmg::ui {

// The reference card of the aircraft list: which damage file belongs to which aircraft.
// The blanks and tabs before each "=" are part of the text; they line the signs up roughly.
inline constexpr std::size_t kAircraftListLineCount = 39;
extern const std::array<const char*, kAircraftListLineCount> kAircraftListLines;

// The lines joined by line breaks, as the text box holds them.
QString aircraftListText();

// A tab stop distance at which the "=" of every tabbed line lands on the second stop: names
// followed by two tabs fit before the first stop, names followed by one tab reach past it but
// not past the second. The box has no scroll bars, so no line may wrap.
int aircraftListTabStop(const QFontMetrics& metrics);

}  // namespace dmg::ui
