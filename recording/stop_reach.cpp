#include "recording/stop_reach.h"

#include "app/app_context.h"
#include "platform/hotkeys.h"

namespace {

constexpr std::size_t kStopKeyIndex = 1;  // F2 in hotkeyIds

} // namespace

bool stopReachableWhileHidden(const AppContext& app)
{
    return app.platform.tray->available() || app.state.hotkeyIds[kStopKeyIndex] != hotkey::kFailedId;
}

QString keptShownForStopText()
{
    return QStringLiteral("无托盘图标且F2不可用,窗口保持显示以便停止录制");
}
