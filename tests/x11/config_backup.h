// Keeps whatever config.ini the program folder held and puts it back, so a
// test of the real program starts without one and leaves no trace.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

class ConfigBackup {
public:
    explicit ConfigBackup(const QString& path) : path_(path)
    {
        QFile file(path_);
        if (file.open(QIODevice::ReadOnly))
            bytes_ = file.readAll();
        QFile::remove(path_);
    }
    ~ConfigBackup()
    {
        QFile::remove(path_);
        if (bytes_) {
            QFile file(path_);
            if (file.open(QIODevice::WriteOnly))
                file.write(*bytes_);
        }
    }

private:
    QString path_;
    std::optional<QByteArray> bytes_;
};
