/*
 * Decides from the portal's source type bits and the desktop's names whether picking a single
 * window can be offered.
 */
#include "platform/wayland/window_source.h"

#include "platform/wayland/portal_screencast.h"

#include <QStringList>

namespace window_source {

bool offered(quint32 availableSourceTypes, const QString& currentDesktop)
{
    if ((availableSourceTypes & kScreenCastWindow) == 0)
        return false;
    // The desktops whose screen cast goes through the wlroots portal.
    static const QStringList kWholeOutputForAWindow = {
        QStringLiteral("wlroots"), QStringLiteral("sway"),  QStringLiteral("Wayfire"),
        QStringLiteral("river"),   QStringLiteral("phosh"), QStringLiteral("Hyprland"),
    };
    const QStringList desktops = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // One listed name is enough to refuse, in either case of letters: "Sway:GNOME" gives false,
    // "ubuntu:GNOME" true. With no names the type bit alone decides.
    for (const QString& desktop : desktops)
        if (kWholeOutputForAWindow.contains(desktop.trimmed(), Qt::CaseInsensitive))
            return false;
    return true;
}

} // namespace window_source
