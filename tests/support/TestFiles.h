#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <string>

// A fresh folder for one test, removed with everything in it at the end.
class TestFolder {
  public:
    TestFolder() { EXPECT_TRUE(folder_.isValid()); }
    QString path(const QString& name) const { return QDir(folder_.path()).filePath(name); }
    // The folder with a trailing separator, as a path prefix.
    std::string prefix() const { return QFile::encodeName(folder_.path()).toStdString() + "/"; }
    QString dir() const { return folder_.path(); }

    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray read(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool exists(const QString& name) const { return QFile::exists(path(name)); }
    QStringList entries() const {
        return QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

  private:
    QTemporaryDir folder_;
};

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
