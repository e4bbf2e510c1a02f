/*
 * Works out where one run of the editor reads its two caption files, then picks the path for each
 * read. captionPlaces first decides whether the editor is installed by matching its folder against
 * the built layout; only then does it fill in the user's and the system's folders. captionPath
 * takes that result and, for an installed editor, prefers the user's copy of a file when something
 * is there, else the system's. captionPlacesOfThisRun feeds it the executable's folder and the
 * environment.
 */
#include "captions/CaptionPlaces.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "captions/AppDir.h"

namespace dmg {

namespace {

// Adds one "/" unless there is one already; an empty folder becomes "/".
std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The editor's folder is resolved, without links, so its ".." steps can be taken in the text.
std::string systemFolderOf(std::string_view editorFolder, const InstallLayout& layout) {
    const std::filesystem::path folder =
        std::filesystem::path(editorFolder) / std::filesystem::path(layout.editorToCaptions);
    // lexically_normal takes the ".." steps in the text, e.g. "/usr/lib/dmgedit/" with
    // "../../../etc/dmgedit" gives "/etc/dmgedit", then "/" is added.
    return withSlash(folder.lexically_normal().string());
}

std::string userFolderOf(const char* xdgConfigHome, const char* home) {
    // A relative XDG_CONFIG_HOME is no folder of the user's: the standard says to ignore it.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        return withSlash(xdgConfigHome) + "dmgedit/";
    }
    if (home != nullptr && home[0] != '\0') {
        return withSlash(home) + ".config/dmgedit/";
    }
    // No user folder: captionPath then goes straight to the system's folder.
    return {};
}

bool namesSomething(const std::string& path) {
    struct stat info {};
    // Any name stat finds counts, a folder or an unreadable file too, so the read of it fails and
    // is reported rather than falling back to the system's copy.
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

InstallLayout builtInstallLayout() {
    return {DMG_INSTALLED_EDITOR_FOLDER, DMG_INSTALLED_EDITOR_TO_CAPTIONS};
}

CaptionPlaces captionPlaces(std::string_view editorFolder, const InstallLayout& layout,
                            const char* xdgConfigHome, const char* home) {
    CaptionPlaces places;
    places.editorFolder = withSlash(std::string(editorFolder));
    // The leading "/" makes the layout match whole folder names: "/opt/xlib/dmgedit/" does not end
    // in "/lib/dmgedit/", so that editor counts as not installed.
    places.installed =
        endsWith(places.editorFolder, "/" + withSlash(std::string(layout.editorFolder)));
    if (places.installed) {
        places.userFolder = userFolderOf(xdgConfigHome, home);
        places.systemFolder = systemFolderOf(places.editorFolder, layout);
    }
    return places;
}

CaptionPlaces captionPlacesOfThisRun() {
    return captionPlaces(AppDir(), builtInstallLayout(), std::getenv("XDG_CONFIG_HOME"),
                         std::getenv("HOME"));
}

std::string captionPath(const CaptionPlaces& places, std::string_view name, CaptionRead when,
                        const std::function<bool(const std::string&)>& isThere) {
    if (!places.installed) {
        // At start-up the bare name is returned, which is resolved against the current folder.
        const std::string folder = when == CaptionRead::StartUp ? "" : places.editorFolder;
        return folder + std::string(name);
    }
    if (!places.userFolder.empty()) {
        std::string own = places.userFolder + std::string(name);
        if (isThere(own)) {
            return own;
        }
    }
    // Also reached when the user's folder is empty or holds no such file.
    return places.systemFolder + std::string(name);
}

std::string captionPath(const CaptionPlaces& places, std::string_view name, CaptionRead when) {
    return captionPath(places, name, when, namesSomething);
}

}  // namespace dmg
