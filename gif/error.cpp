/*
 * Builds an Error from either an errno or the exception in flight, giving it a readable message
 * and keeping the separate parts beside it.
 */
#include "gif/error.h"

#include "gif/durable_file_system.h"

#include <cstring>
#include <new>

namespace gif {

// The message is held as UTF-8 in the base class, which is how message() reads it back.
Error::Error(Kind kind, const QString& message, QString path, int frame, QString detail)
    : std::runtime_error(message.toStdString()), kind_(kind), path_(std::move(path)), frame_(frame),
      detail_(std::move(detail))
{
}

Error Error::fromWrite(const QString& path, int errorNumber)
{
    const bool full = durable_fs::meansNoRoom(errorNumber);
    // No errno: the target was refused before any call failed (a folder or
    // a device stands at the path, or its links go round).
    const QString detail = errorNumber ? QString::fromLocal8Bit(std::strerror(errorNumber)) : QString();
    const QString why = detail.isEmpty() ? QStringLiteral("unknown error") : detail;
    return Error(full ? Kind::DiskFull : Kind::WriteFailed, QStringLiteral("could not write %1: %2").arg(path, why),
                 path, -1, detail);
}

Error Error::fromCurrentException(int frame)
{
    const QString where = QStringLiteral("frame %1: ").arg(frame);
    try {
        // Rethrows so the handlers can sort by type. Error must come before std::exception, its
        // base, or its kind and path would be lost.
        throw;
    } catch (const Error& e) {
        // The frame is put in front of the old message, as in "frame 3: ...".
        return Error(e.kind(), where + e.message(), e.path(), frame, e.detail());
    } catch (const std::bad_alloc&) {
        return Error(Kind::OutOfMemory, where + QStringLiteral("out of memory"), {}, frame,
                     QStringLiteral("out of memory"));
    } catch (const std::exception& e) {
        const QString detail = QString::fromLocal8Bit(e.what());
        return Error(Kind::WorkFailed, where + detail, {}, frame, detail);
    } catch (...) {
        return Error(Kind::WorkFailed, where + QStringLiteral("unknown error"), {}, frame);
    }
}

} // namespace gif
