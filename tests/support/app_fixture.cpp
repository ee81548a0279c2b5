/*
 * Builds a whole program around a fake platform for each test and takes it down again. start()
 * makes the state, the window and then the context, which is built from both; end() drops them in
 * reverse and runs deferred deletes before the state goes. restart() is the two in a row on the
 * same fake.
 */
#include "support/app_fixture.h"

#include "app/startup.h"
#include "app/wiring.h"
#include "platform/qt/shipped_fonts.h"

#include <QCoreApplication>

QApplication& testApplication()
{
    // QApplication keeps a reference to argc and reads argv later on, so both must live as long as
    // it does.
    static int argc = 1;
    static char name[] = "tamrow-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        // The program's shipped font, where the build puts it beside the
        // tests (the Windows build: Wine may have no Chinese font).
        addShippedFonts();
        return a;
    }();
    return *app;
}

AppFixture::AppFixture()
{
    testApplication();
    start();
}

AppFixture::~AppFixture()
{
    end();
}

void AppFixture::start()
{
    auto encoder = std::make_unique<SpyEncoder>();
    // Taken before the move, which leaves `encoder` empty.
    spy = encoder.get();
    state = initRecorderState(std::move(encoder));
    main = std::make_unique<MainWindow>();
    Platform services = fake.services();
    if (profileService)
        services.profile = profileService;
    app = std::make_unique<AppContext>(*state, services, *main);
    app->endProgram = [this] { ++endProgramCalls; };
    bindMainWindow(*app);
    onMainWindowCreated(*app);
}

void AppFixture::end()
{
    app.reset();
    main.reset();
    settle();
    releaseRecorderState(state);
}

void AppFixture::restart()
{
    end();
    fake.hotkeys.registrations.clear(); // a new process holds none yet
    start();
}

void AppFixture::settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
