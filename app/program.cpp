#include "app/program.h"

#include "app/chinese_translation.h"
#include "app/display_loss.h"
#include "app/exit_cleanup.h"
#include "app/startup.h"
#include "app/termination.h"
#include "app/wiring.h"
#include "core/app_context.h"
#include "core/recorder_state.h"
#include "output/edited_save.h"
#include "output/recording_rescue.h"
#include "platform/termination_signals.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QTimer>

int runProgram(const ProgramHooks& hooks)
{
    QApplication::setQuitOnLastWindowClosed(false);
    installChineseTranslation();

    std::unique_ptr<RecorderState> state = initRecorderState(makeGifEncoder());
    registerExitCleanup([&state, &hooks] {
        releaseRecorderState(state);
        if (hooks.cleanedUp)
            hooks.cleanedUp();
    });

    {
        std::unique_ptr<NativePlatform> native = makeNativePlatform();
        MainWindow main;
        AppContext app(*state, native->services(), main);
        app.endProgram = [] { QCoreApplication::exit(0); };
        bindMainWindow(app);
        onMainWindowCreated(app);
        main.show();
        const TerminationSignals termination([&app] { onTerminationRequested(app); });
        const DisplayLossRescue rescue(app);
        if (hooks.started)
            hooks.started(app);
        // Once the window is up and the commands are answered: where the
        // last run kept its recording when the desktop went away.
        QTimer::singleShot(0, &main, [&app] { tellRescuedRecording(app); });
        QApplication::exec();
        // Before the context goes: a save with edits still re-encoding.
        cancelEditedSave();
        if (app.terminationRequested)
            finishTermination(app);
    }
    runExitCleanup();
    return 0;
}
