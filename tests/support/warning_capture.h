// Collects the warnings the program writes (qWarning) while it lives, in
// place of printing them.
#pragma once

#include <QStringList>
#include <QtGlobal>
#include <mutex>

class WarningCapture {
public:
    WarningCapture();
    ~WarningCapture();
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    // The warnings so far, oldest first, each as one text.
    QStringList lines() const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    mutable std::mutex mutex_;
    QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};
