// The whole program on the fake platform with the watcher timer stopped, so
// that each test runs the watcher exactly when it says so.
#pragma once

#include "selection/area_selection.h"
#include "selection/mode_watcher.h"
#include "selection/overlay_loading.h"
#include "support/app_fixture.h"
#include "ui/selection_overlay.h"

#include <QPointer>
#include <ostream>

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const CaptureRect& r, std::ostream* os)
{
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

class SelectionTest : public AppFixture {
protected:
    SelectionTest() { w().时钟_等待->setIntervalMs(0); }

    SelectionOverlay* overlay() const { return app->overlay; }
    void tick() { runModeWatcher(*app); }

    void chooseRegionMode() { w().单选框_区域模式->setChecked(true); }
    void chooseFullScreenMode() { w().单选框_全屏模式->setChecked(true); }

    // The user's events on the overlay's board.
    void press(int x, int y) { emit overlay()->画板1->leftButtonDown(x, y); }
    void move(int x, int y) { emit overlay()->画板1->mouseMoved(x, y); }
    void release(int x, int y) { emit overlay()->画板1->leftButtonUp(x, y); }

    // What the fake screen gives for that rectangle (not logged as a call).
    Picture expectedSnapshot(const CaptureRect& rect)
    {
        const QStringList calls = fake.screen.calls;
        Picture picture = fake.screen.snapshotRect(rect, 2);
        fake.screen.calls = calls;
        return picture;
    }

    QString alphaCall(WindowHandle window, int alpha) const
    {
        return QStringLiteral("alpha %1 %2").arg(window).arg(alpha);
    }
    static QString snapshotCall(const CaptureRect& r)
    {
        return QStringLiteral("snapshotRect %1 %2 %3 %4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
    }
};
