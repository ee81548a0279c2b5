/*
 * Pairs the Qt screen with a hot-key service that refuses every registration; the caller receives
 * both and owns them from then on.
 */
#include "platform/portable/fallback_services.h"

#include "platform/portable/no_hotkeys.h"
#include "platform/portable/qt_screen.h"

#include <QDebug>

FallbackServices makeFallbackServices(const QString& reason)
{
    qInfo().noquote()
        << "tamrow:" << reason
        << "- the screen comes through Qt (no window picking, no pointer capture) and there are no hot keys";
    return FallbackServices{std::make_unique<QtScreen>(), std::make_unique<NoHotkeys>()};
}
