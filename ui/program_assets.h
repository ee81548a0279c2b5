// The images the program carries: its icon, the reticle cursor of the window
// picker and the arrow drawn into every frame.
#pragma once

#include <QByteArray>
#include <QIcon>

namespace assets {

QIcon programIcon();
// The bytes of the cursor files (Windows .cur format).
const QByteArray& reticleCursor();
const QByteArray& arrowCursor();

} // namespace assets
