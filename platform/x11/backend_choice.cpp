#include "platform/x11/backend_choice.h"

#include <QtGlobal>

BackendChoice chooseLinuxBackend(const QString& override, const QString& waylandDisplay, const QString& sessionType)
{
    const QString wanted = override.trimmed().toLower();
    if (wanted == QLatin1String("x11"))
        return {LinuxBackend::X11, {}};
    if (wanted == QLatin1String("wayland"))
        return {LinuxBackend::Wayland, {}};
    if (wanted == QLatin1String("portable"))
        return {LinuxBackend::Portable, {}};
    BackendChoice choice;
    if (!waylandDisplay.isEmpty() || sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0)
        choice.backend = LinuxBackend::Wayland;
    if (!wanted.isEmpty())
        choice.warning = QStringLiteral("TAMROW_PLATFORM=%1 is none of x11, wayland, portable: ignored").arg(override);
    return choice;
}

BackendChoice chooseLinuxBackend()
{
    return chooseLinuxBackend(qEnvironmentVariable("TAMROW_PLATFORM"), qEnvironmentVariable("WAYLAND_DISPLAY"),
                              qEnvironmentVariable("XDG_SESSION_TYPE"));
}
