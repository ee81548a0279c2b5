#include "selection/screen_limits.h"

#include "core/app_context.h"
#include "selection/given_area.h"
#include "ui/main_window.h"

namespace {

// False when `why` disables `button`.
bool limit(QAbstractButton* button, const QString& why)
{
    if (why.isEmpty())
        return true;
    button->setEnabled(false);
    button->setToolTip(why);
    return !button->isChecked();
}

} // namespace

void applyScreenLimits(AppContext& app)
{
    MainWindow& m = app.main;
    const bool windowKept = limit(m.单选框_窗口模式, app.platform.screen->windowPickUnavailable());
    const QString noDrag = app.platform.screen->regionDragUnavailable();
    const bool regionKept = limit(m.单选框_区域模式, noDrag);
    if (!noDrag.isEmpty()) {
        m.按钮1->setEnabled(false);
        m.按钮1->setToolTip(noDrag);
    }
    if (!windowKept || !regionKept)
        chooseFullScreen(app);
}
