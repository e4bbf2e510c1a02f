#include "OutputFile.h"

#include <sys/stat.h>

#include <QSaveFile>
#include <QString>
#include <cerrno>

#include "data/Error.h"
#include "data/FileError.h"
#include "data/PosixFileSystem.h"

namespace dmg::cli {

void refuseAnythingButAFile(const std::string& path) {
    const FileStatus status = posixFileSystem().status(path);
    if (status.error == ENOENT || (status.error == 0 && S_ISREG(status.mode))) {
        return;
    }
    const int error = status.error != 0 ? status.error : EACCES;
    throw Error(path + ": " + fileErrorMessage(error, FileAccess::Writing));
}

void writeOutputFile(const std::string& path, std::string_view bytes) {
    refuseAnythingButAFile(path);
    QSaveFile file(QString::fromStdString(path));
    const auto size = static_cast<qint64>(bytes.size());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), size) != size ||
        !file.commit()) {
        throw Error("cannot write " + path + ": " + file.errorString().toStdString());
    }
}

}  // namespace dmg::cli
