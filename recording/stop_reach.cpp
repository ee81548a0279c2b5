/*
 * Tells whether a hidden window would leave a way to stop, and picks the status text to match. The
 * running text reads the answer stored at the start, so it does not change if the tray comes or
 * goes later.
 */
#include "recording/stop_reach.h"

#include "core/app_context.h"
#include "platform/hotkeys.h"

namespace {

constexpr std::size_t kStopKeyIndex = 1; // F2 in hotkeyIds

} // namespace

bool stopReachableWhileHidden(const AppContext& app)
{
    return app.platform.tray->available() || app.state.hotkeyIds[kStopKeyIndex] != hotkey::kFailedId;
}

QString runningStatusText(const RecorderState& state)
{
    return state.keepsWindowForStop == 1 ? keptShownForStopText() : QStringLiteral("正在录制...");
}

QString keptShownForStopText()
{
    return QStringLiteral("无托盘与F2,点停止");
}
