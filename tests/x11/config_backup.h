// Keeps whatever config.ini the program folder held and puts it back, so a
// test of the real program starts without one (or with the one it writes)
// and leaves no trace.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

class ConfigBackup {
public:
    // The config.ini beside the running program; needs the application object.
    ConfigBackup() : ConfigBackup(QCoreApplication::applicationDirPath() + QStringLiteral("/config.ini")) {}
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

    // The file as the program writes and reads it: GBK, with the line ends given.
    bool write(const QString& text) const
    {
        QFile file(path_);
        QStringEncoder gbk("GBK");
        return file.open(QIODevice::WriteOnly) && file.write(gbk.encode(text)) >= 0;
    }
    // What the file holds now; empty when there is none.
    QString read() const
    {
        QFile file(path_);
        QStringDecoder gbk("GBK");
        return file.open(QIODevice::ReadOnly) ? gbk.decode(file.readAll()) : QString();
    }

private:
    QString path_;
    std::optional<QByteArray> bytes_;
};
