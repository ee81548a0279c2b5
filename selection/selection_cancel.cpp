// Calling off a selection in progress.
#include "selection/selection_cancel.h"

#include "core/app_context.h"
#include "selection/area_selection.h"
#include "selection/overlay_loading.h"
#include "ui/main_window.h"
#include "ui/pick_outline.h"
#include "ui/program_assets.h"
#include "ui/selection_overlay.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// Esc pressed in the overlay or the main window (where the pick holds the
// keys) calls the selection off; Esc in any other window of ours (a message
// box a hot key opened meanwhile) is left to that window.
class EscapeWatch : public QObject {
public:
    // Installed on the application object, the filter sees a key press before the widget it is
    // meant for. The main window is its parent and so deletes it if no selection end does.
    explicit EscapeWatch(AppContext& app) : QObject(&app.main), app_(app) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type is tested first because the cast to QKeyEvent is valid only for key events.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        // Qt also sends a key press through the QWindow behind a widget; that object is no
        // QWidget, so it passes here and the watch acts when the widget's own turn comes.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        // Focus may sit in a child control, so its top-level window is compared. With no overlay
        // the second test matches nothing, as window() is never null.
        QWidget* window = widget->window();
        if (window != &app_.main && window != app_.overlay)
            return false;
        onSelectionCancel(app_);
        return true;
    }

private:
    AppContext& app_;
};

// The pointer is cleared first, so onWindowPoll finds no outline to move and the next
// onPickerPress makes a new one.
void destroyPickOutline(AppContext& app)
{
    PickOutline* outline = app.pickOutline;
    if (!outline)
        return;
    app.pickOutline = nullptr;
    outline->hide();
    outline->deleteLater();
}

} // namespace

void beginCancellableSelection(AppContext& app, SelectionBefore::Way way)
{
    SelectionBefore& before = app.selectionBefore;
    before.pickCalledOff = false;
    if (before.way == SelectionBefore::Way::None) {
        before.selection = app.state;
        before.statusText = app.mainIntents.statusText();
        before.pickerPointer = app.main.图片框_选择位置->pointerNumber();
    }
    before.way = way;
    if (!before.escapeWatch)
        before.escapeWatch = new EscapeWatch(app);
}

void holdSelectionKeys(AppContext& app, WindowHandle window)
{
    app.platform.screen->captureKeyboard(window);
}

void endCancellableSelection(AppContext& app)
{
    SelectionBefore& before = app.selectionBefore;
    if (before.way == SelectionBefore::Way::None)
        return;
    before.way = SelectionBefore::Way::None;
    // It may be calling us: it goes once the key press is handled.
    qApp->removeEventFilter(before.escapeWatch);
    before.escapeWatch->deleteLater();
    before.escapeWatch = nullptr;
    before.selection = SelectionState{};
    app.platform.screen->releaseKeyboard();
    destroyPickOutline(app);
}

void onSelectionCancel(AppContext& app)
{
    SelectionBefore& before = app.selectionBefore;
    const SelectionBefore::Way way = before.way;
    if (way == SelectionBefore::Way::None)
        return;
    MainWindow& main = app.main;
    RecorderState& state = app.state;

    if (way == SelectionBefore::Way::Pick) {
        // As the picker's release ends a pick, without its outcome.
        main.时钟_窗口模式->setIntervalMs(0);
        if (app.overlay)
            app.overlay->时钟_窗口选区->setIntervalMs(0);
        app.platform.screen->releaseMouse();
        PictureBox& picker = *main.图片框_选择位置;
        picker.setPictureBytes(assets::reticleCursor());
        picker.setNumberedPointer(before.pickerPointer);
        before.pickCalledOff = true;
    }
    destroySelectionOverlay(app);

    // All of the selection state goes back (so no region report follows
    // unless one was due before); the thumbnail is drawn again if it changed.
    const SelectionState& was = before.selection;
    const bool thumbnailChanged =
        state.thumbnailPicture != was.thumbnailPicture || state.thumbnailRect != was.thumbnailRect;
    static_cast<SelectionState&>(state) = was;
    if (thumbnailChanged)
        app.mainIntents.showThumbnail(state.thumbnailPicture);
    app.mainIntents.setStatusText(before.statusText);

    const bool calledOff = before.pickCalledOff;
    endCancellableSelection(app);
    before.pickCalledOff = calledOff;
}
