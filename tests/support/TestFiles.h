#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <string>

#include "tests/support/TempFolder.h"

namespace dmg::test {

// A temporary folder's path as Qt spells it.
inline QString qtPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Makes a folder the current one for the lifetime of this object.
class CurrentFolder {
  public:
    explicit CurrentFolder(const QString& folder) : previous_(QDir::currentPath()) {
        EXPECT_TRUE(QDir::setCurrent(folder));
    }
    ~CurrentFolder() { QDir::setCurrent(previous_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

  private:
    QString previous_;
};

}  // namespace dmg::test
