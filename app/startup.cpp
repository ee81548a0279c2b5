#include "app/startup.h"

#include "app/app_texts.h"
#include "app/commands.h"
#include "app/hotkey_registration.h"
#include "core/app_context.h"
#include "platform/qt/save_marker.h"
#include "recording/stop_reach.h"
#include "selection/screen_limits.h"
#include "settings/settings_file.h"
#include "ui/main_window.h"
#include "ui/program_assets.h"

namespace {

constexpr int kWatcherIntervalMs = 100;
constexpr int kVisualStyleOption = 3;

} // namespace

void onMainWindowCreated(AppContext& app)
{
    MainWindow& main = app.main;

    // Temporary files of a save or settings write killed half-way.
    removeInterruptedSaves(app.platform.files->settingsDirectory());

    app.platform.styles->applyVisualStyles(kVisualStyleOption);
    main.setStatusText(app_text::kReady);
    main.时钟_等待->setIntervalMs(kWatcherIntervalMs);
    // The saved watermark and automatic stop are in effect from the start,
    // whether or not the settings window is ever opened.
    loadSavedSettings(app);
    applyScreenLimits(app);
    // A desktop may tell only after start-up what its screen cannot offer.
    app.platform.screen->onLimitsChanged([&app] { applyScreenLimits(app); });
    app.platform.tray->install(assets::programIcon(), QStringLiteral("Tamrow"),
                               [&app](int kind) { onTrayEvent(app, kind); });
    // A tray host may come or go while a recording runs with the window hidden.
    app.platform.tray->onAvailabilityChanged([&app] { reconsiderStopReach(app); });

    // F1..F5, then Alt+A; a failed registration leaves the service's failure
    // value and that key simply never fires.
    registerProgramHotkeys(app);
    // A desktop's hot-key service may be known only after start-up.
    app.platform.hotkeys->onServiceChanged([&app] { reapplyProgramHotkeys(app); });
}
