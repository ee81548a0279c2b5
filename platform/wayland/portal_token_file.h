// The portal's restore token, kept in a file of its own in the settings
// folder (beside config.ini), so that the desktop asks for the screen once
// and grants it silently on later starts. The token is never shown.
#pragma once

#include <QString>

namespace portal_token {

// The file's name in the settings folder.
inline constexpr char kFileName[] = "portal-token";

// The token kept in `path`; empty when there is none (or it is unreadable).
QString read(const QString& path);
// Replaces the token in `path` whole (a new file renamed over the old one,
// flushed to the disk first), private to the user; an empty token removes
// the file. False when it could not be written.
bool write(const QString& path, const QString& token);

} // namespace portal_token
