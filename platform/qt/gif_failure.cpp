/*
 * Translates the encoder's error kinds into failure causes and carries path, frame and detail over
 * unchanged.
 */
#include "platform/qt/gif_failure.h"

namespace {

Failure::Cause causeOf(gif::Error::Kind kind)
{
    // Without a default label, compilers can warn when a new Kind is not handled here.
    switch (kind) {
    case gif::Error::Kind::DiskFull:
        return Failure::Cause::DiskFull;
    case gif::Error::Kind::OutOfMemory:
        return Failure::Cause::OutOfMemory;
    case gif::Error::Kind::WorkFailed:
        return Failure::Cause::EncodingFailed;
    case gif::Error::Kind::WriteFailed:
        break;
    }
    return Failure::Cause::WriteFailed;
}

} // namespace

Failure failureOf(const gif::Error& error)
{
    return Failure{causeOf(error.kind()), error.path(), error.frame(), error.detail()};
}

std::optional<Failure> failureOf(const std::optional<gif::Error>& error)
{
    // The explicit optional gives both branches a common type.
    return error ? std::optional<Failure>(failureOf(*error)) : std::nullopt;
}
