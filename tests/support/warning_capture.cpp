/*
 * Routes Qt's messages through a static handler, which finds the living object by a file-level
 * pointer, stores warnings under its mutex and passes other types on.
 */
#include "support/warning_capture.h"

namespace {

WarningCapture* active = nullptr;

} // namespace

WarningCapture::WarningCapture()
{
    // Set before the handler is installed, so its first message already finds the object.
    active = this;
    previous_ = qInstallMessageHandler(&WarningCapture::handle);
}

WarningCapture::~WarningCapture()
{
    qInstallMessageHandler(previous_);
    active = nullptr;
}

QStringList WarningCapture::lines() const
{
    const std::lock_guard lock(mutex_);
    return lines_;
}

void WarningCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && active) {
        const std::lock_guard lock(active->mutex_);
        active->lines_ << text;
        return;
    }
    // Everything else is printed as before.
    if (active && active->previous_)
        active->previous_(type, context, text);
}
