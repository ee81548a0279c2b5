// The titles of the system dialogs the shared Qt services open.
#pragma once

#include <QString>

namespace platform_text {

inline const QString kFontDialogTitle = QStringLiteral("字体");
inline const QString kColourDialogTitle = QStringLiteral("颜色");

} // namespace platform_text
