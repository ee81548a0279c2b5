#include "selection/overlay_loading.h"

#include "core/app_context.h"
#include "selection/area_selection.h"
#include "ui/main_window.h"
#include "ui/selection_overlay.h"

namespace {

void bindSelectionOverlay(AppContext& app, SelectionOverlay& overlay)
{
    AppContext* a = &app;
    QObject::connect(overlay.画板1, &DrawingSurface::leftButtonDown, &overlay,
                     [a](int x, int y) { onRegionPress(*a, x, y); });
    QObject::connect(overlay.画板1, &DrawingSurface::mouseMoved, &overlay,
                     [a](int x, int y) { onRegionMove(*a, x, y); });
    QObject::connect(overlay.画板1, &DrawingSurface::leftButtonUp, &overlay,
                     [a](int x, int y) { onRegionRelease(*a, x, y); });
    // A right click calls the selection off, as Esc does.
    QObject::connect(overlay.画板1, &DrawingSurface::rightButtonDown, &overlay,
                     [a](int, int) { onSelectionCancel(*a); });
    QObject::connect(overlay.时钟_窗口选区, &IntervalTimer::tick, &overlay, [a] { onOverlayFollow(*a); });
}

} // namespace

WindowHandle overlayWindow(SelectionOverlay& overlay)
{
    return WindowHandle(overlay.winId());
}

void openSelectionOverlay(AppContext& app)
{
    destroySelectionOverlay(app);

    // Owned by the main window so that an overlay still loaded when the
    // program ends goes with it.
    auto* overlay = new SelectionOverlay(&app.main);
    app.overlay = overlay;
    bindSelectionOverlay(app, *overlay);
    onOverlayCreated(app);

    // The set-up may have destroyed the overlay (full-screen branch). A
    // platform whose opacity hook maps or unmaps our windows itself has the
    // last word on whether the window is on the screen.
    if (app.overlay == overlay && !overlay->testAttribute(Qt::WA_WState_ExplicitShowHide))
        overlay->show();
}

void destroySelectionOverlay(AppContext& app)
{
    SelectionOverlay* overlay = app.overlay;
    if (!overlay)
        return;
    app.overlay = nullptr;
    // The follow timer goes with the window: no tick may reach a handler
    // after this point, even before the widget is deleted.
    overlay->时钟_窗口选区->setIntervalMs(0);
    overlay->hide();
    overlay->deleteLater();
}
