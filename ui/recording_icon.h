// The tray icon of a running recording: the program icon with a red dot.
#pragma once

#include <QColor>
#include <QIcon>

namespace recording_icon {

inline const QColor kDotColour(220, 20, 20);

// `base` at each of its sizes with a red dot over its lower right quarter,
// ringed in white so that it shows on a dark or red icon alike.
QIcon withRedDot(const QIcon& base);

} // namespace recording_icon
