/*
 * Builds errors from a failed write's errno or from the exception being handled, choosing the kind
 * from the cause and putting the path or the frame number in the message.
 */
#include "gif/error.h"

#include "gif/durable_file_system.h"

#include <cstring>
#include <new>

namespace gif {

Error::Error(Kind kind, const QString& message) : std::runtime_error(message.toStdString()), kind_(kind) {}

Error Error::fromWrite(const QString& path, int errorNumber)
{
    const bool full = durable_fs::meansNoRoom(errorNumber);
    const QString why =
        errorNumber ? QString::fromLocal8Bit(std::strerror(errorNumber)) : QStringLiteral("unknown error");
    return Error(full ? Kind::DiskFull : Kind::WriteFailed, QStringLiteral("could not write %1: %2").arg(path, why));
}

Error Error::fromCurrentException(int frame)
{
    const QString where = QStringLiteral("frame %1: ").arg(frame);
    try {
        // Rethrows the exception in flight to sort it by type; Error and bad_alloc derive from
        // std::exception, so their handlers must come before its own.
        throw;
    } catch (const Error& e) {
        return Error(e.kind(), where + e.message());
    } catch (const std::bad_alloc&) {
        return Error(Kind::OutOfMemory, where + QStringLiteral("out of memory"));
    } catch (const std::exception& e) {
        return Error(Kind::WorkFailed, where + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return Error(Kind::WorkFailed, where + QStringLiteral("unknown error"));
    }
}

} // namespace gif
