#include "platform/failure.h"

#include <QtGlobal>

std::optional<Failure> folderOutcome(bool made, const QString& path)
{
    if (made)
        return std::nullopt;
    // Read first: anything called later may leave an error of its own.
    const QString detail = qt_error_string();
    return Failure{Failure::Cause::FolderNotMade, path, -1, detail};
}
