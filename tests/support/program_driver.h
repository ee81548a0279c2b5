// Drives the real program from a test's own thread while the GUI thread runs
// it: what the program holds is read and changed on the GUI thread only.
#pragma once

#include "core/app_context.h"
#include "support/desktop_support.h"
#include "support/gui_thread.h"
#include "support/waits.h"
#include "ui/main_window.h"
#include "ui/settings_window.h"

#include <QString>
#include <chrono>
#include <thread>

class ProgramDriver {
public:
    explicit ProgramDriver(AppContext& app) : app_(app) {}

    template <typename F> auto onGui(F f) { return onGuiThread(app_.main, f); }

    // Until `done` holds on the GUI thread, asked every 20 ms.
    template <typename F>
    bool waitUntil(F done, std::chrono::milliseconds timeout = std::chrono::milliseconds(testwait::kDeadlineMs))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (onGui(done))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return onGui(done);
    }

    // Ends the program without a question: the settings window cancelled,
    // the recording not kept, the main window closed.
    void finish()
    {
        onGui([this] {
            if (app_.settings)
                app_.settings->按钮_取消->click();
            app_.state.hasUnsavedRecording = 0;
            app_.main.close();
        });
    }

    static void key(const char* name) { desktop::xdotool({QStringLiteral("key"), QString::fromLatin1(name)}); }

protected:
    AppContext& app_;
};
