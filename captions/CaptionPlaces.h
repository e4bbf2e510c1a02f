#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace dmg {

// The two caption files of the grid.
inline constexpr std::string_view kRowCaptionFile = "DM Row Headers.txt";
inline constexpr std::string_view kColumnCaptionFile = "DM Column Headers.txt";

// When the grid reads its caption files: as the main window is made, or on the load command.
enum class CaptionRead { StartUp, LoadCommand };

// Where the installed editor lies and where its caption files are installed, each relative: the
// editor's folder to the install prefix ("lib/dmgedit"), the captions' folder to the editor's
// ("../../../etc/dmgedit" when the prefix is /usr and the captions are in /etc/dmgedit).
struct InstallLayout {
    std::string_view editorFolder;
    std::string_view editorToCaptions;
};

// The layout this editor was built to be installed in.
InstallLayout builtInstallLayout();

// Where one run of the editor finds its caption files; every folder ends in "/".
struct CaptionPlaces {
    // Installed (its folder is the install layout's), the editor reads each caption file from
    // the user's folder where the file is there, else from the system's folder, both at
    // start-up and on a load. Otherwise it runs from a folder of its own, which holds the
    // caption files: they are read from the current folder at start-up and from the editor's
    // folder on each load.
    bool installed = false;
    std::string editorFolder;
    // Installed alone; the user's folder is empty, too, when the user has no home.
    std::string userFolder;
    std::string systemFolder;
};

// The places for an editor in editorFolder (the executable's folder, "/" at its end), given the
// values of XDG_CONFIG_HOME and HOME (null when unset). The user's folder is
// $XDG_CONFIG_HOME/dmgedit/ for an absolute XDG_CONFIG_HOME, else $HOME/.config/dmgedit/.
CaptionPlaces captionPlaces(std::string_view editorFolder, const InstallLayout& layout,
                            const char* xdgConfigHome, const char* home);

// The places of this run: its executable's folder, its environment and the built layout.
CaptionPlaces captionPlacesOfThisRun();

// The path to read caption file name from at that moment; isThere tells whether a path names
// something (a user's caption file that is there but cannot be read is reported, not skipped).
std::string captionPath(const CaptionPlaces& places, std::string_view name, CaptionRead when,
                        const std::function<bool(const std::string&)>& isThere);

// The same, asking the file system.
std::string captionPath(const CaptionPlaces& places, std::string_view name, CaptionRead when);

}  // namespace dmg
