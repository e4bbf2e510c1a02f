/*
 * Holds the aircraft reference lines and derives from them the text-box contents and a tab
 * distance measured with the box's font.
 */
#include "AircraftList.h"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

namespace dmg::ui {

const std::array<const char*, kAircraftListLineCount> kAircraftListLines{
    "AIRCRAFT \t= DAMAGE FILE",
    "Fokker E III \t= 00damage.dat",
    "Aviatik C I \t= 01damage.dat",
    "Albatros C III \t= 02damage.dat",
    "Roland CL II \t= 03damage.dat",
    "Albatros D II \t= 04damage.dat",
    "Halberstadt D II \t= 05damage.dat",
    "Albatros D III \t= 06damage.dat",
    "Rumpler C IV \t= 07damage.dat",
    "Albatros D Va \t= 08damage.dat",
    "Gotha G IV \t= 09damage.dat",
    "Fokker DrI \t= 0adamage.dat",
    "Hannover CL III \t= 0bdamage.dat",
    "Pfalz DIII \t\t= 0cdamage.dat",
    "Halberstadt CL II      = 0ddamage.dat",
    "Fokker D VII \t= 0fdamage.dat",
    "Pfalz D XII \t= 10damage.dat",
    "Morane \"N\" \t= 13damage.dat",
    "Nieuport 11 \t= 14damage.dat",
    "Nieuport 17 \t= 15damage.dat",
    "Spad 7 \t\t= 17damage.dat",
    "Nieuport 24 \t= 18damage.dat",
    "Salmson 2a2 \t= 19damage.dat",
    "Breguet 14 \t= 1adamage.dat",
    "Spad 13 \t\t= 1bdamage.dat",
    "Nieuport 28 \t= 1cdamage.dat",
    "B.E.2c \t\t= 1ddamage.dat",
    "D.H.2 \t\t= 1edamage.dat",
    "F.E.2b \t\t= 1fdamage.dat",
    "Sopwith 1 1/2 \t= 20damage.dat",
    "Sopwith Pup \t= 21damage.dat",
    "Sopwith Triplane \t= 22damage.dat",
    "R.E.8 \t\t= 23damage.dat",
    "Sopwith Camel \t= 24damage.dat",
    "S.E.5a \t\t= 25damage.dat",
    "D.H.4 \t\t= 26damage.dat",
    "HP 0/400                = 27damage.dat",
    "Sopwith Snipe \t= 28damage.dat",
    "Bristol Fighter \t= 2adamage.dat ",
};

// The lines are plain byte strings read as Latin-1 and joined with '\n', with no break after the
// last line.
QString aircraftListText() {
    QStringList lines;
    for (const char* line : kAircraftListLines) {
        lines << QString::fromLatin1(line);
    }
    return lines.join(QLatin1Char('\n'));
}

// Measures each tabbed line up to its first tab and keeps two maxima, by whether a second tab
// follows. Lines aligned with blanks alone have no tab and are skipped. The stop must exceed every
// two-tab name and be at least half the widest one-tab name. Example: maxima 60 and 150 give
// max(61, 75) = 75.
int aircraftListTabStop(const QFontMetrics& metrics) {
    int widestBeforeTwoTabs = 0;
    int widestBeforeOneTab = 0;
    for (const char* line : kAircraftListLines) {
        const QString text = QString::fromLatin1(line);
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        if (tab < 0) {
            continue;
        }
        const int width = metrics.horizontalAdvance(text.left(tab));
        const bool twoTabs = text.mid(tab, 2) == QLatin1String("\t\t");
        int& widest = twoTabs ? widestBeforeTwoTabs : widestBeforeOneTab;
        widest = std::max(widest, width);
    }
    return std::max(widestBeforeTwoTabs + 1, (widestBeforeOneTab + 1) / 2);
}

}  // namespace dmg::ui
