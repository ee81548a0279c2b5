// The start-up load of an arbitrary config.ini, the settings window showing
// what it loaded, then a save and a second load, on the real profile-file
// service.
#include "core/app_context.h"
#include "core/recorder_state.h"
#include "fuzz_support.h"
#include "fake/fake_platform.h"
#include "platform/gif_encoder.h"
#include "platform/qt/profile_file.h"
#include "settings/settings_file.h"
#include "settings/settings_window_handlers.h"
#include "ui/main_window.h"
#include "ui/settings_window.h"

#include <memory>

namespace {

// One program on the fake platform for the whole run: loading settings
// only touches the settings of the state and the settings window's controls.
struct Program {
    Program()
    {
        fuzzsupport::ensureApplication();
        GifEncoderOptions options;
        options.threads = 1;
        state = initRecorderState(makeGifEncoder(options));
        main = std::make_unique<MainWindow>();
        Platform services = fake.services();
        services.profile = &profile;
        app = std::make_unique<AppContext>(*state, services, *main);
        window = std::make_unique<SettingsWindow>();
        app->settings = window.get();
        path = settingsFilePath(*app);
    }

    FakePlatform fake;
    ProfileFile profile;
    std::unique_ptr<RecorderState> state;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<AppContext> app;
    std::unique_ptr<SettingsWindow> window;
    QString path;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The fake program folder is a temporary folder: in memory, saves do not
    // wait for a disk.
    qputenv("TMPDIR", fuzzsupport::scratchFolder().toLocal8Bit());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Program* program = new Program;
    fuzzsupport::writeWhole(program->path, reinterpret_cast<const char*>(data), size);
    loadSavedSettings(*program->app);
    loadSettings(*program->app);
    if (writeSettingsFile(*program->app))
        loadSavedSettings(*program->app);
    return 0;
}
