#include "support/app_fixture.h"

#include "app/startup.h"
#include "app/wiring.h"

#include <QCoreApplication>

QApplication& testApplication()
{
    static int argc = 1;
    static char name[] = "tamrow-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return a;
    }();
    return *app;
}

AppFixture::AppFixture()
{
    testApplication();
    auto encoder = std::make_unique<SpyEncoder>();
    spy = encoder.get();
    state = initRecorderState(std::move(encoder));
    main = std::make_unique<MainWindow>();
    app = std::make_unique<AppContext>(*state, fake.services(), *main);
    app->endProgram = [this] { ++endProgramCalls; };
    bindMainWindow(*app);
    onMainWindowCreated(*app);
}

AppFixture::~AppFixture()
{
    app.reset();
    main.reset();
    settle();
    releaseRecorderState(state);
}

void AppFixture::settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
