// The program's state, main window and handlers on the fake platform with
// the real Wayland screen of the headless session in place of the fake one,
// for tests that drive its handlers on the real portal.
#pragma once

#include "app/startup.h"
#include "app/wiring.h"
#include "core/app_context.h"
#include "core/recorder_state.h"
#include "fake/fake_platform.h"
#include "platform/wayland/wayland_screen.h"
#include "support/app_fixture.h"
#include "support/spy_encoder.h"
#include "ui/main_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class ProgramOnWayland : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApplication();
        QGuiApplication::setDesktopFileName(QStringLiteral("tamrow-test"));
        screen = std::make_unique<WaylandScreen>([this] { return settings.filePath(QStringLiteral("portal-token")); });
        auto encoder = std::make_unique<SpyEncoder>();
        spy = encoder.get();
        state = initRecorderState(std::move(encoder));
        main = std::make_unique<MainWindow>();
        Platform services = fake.services();
        services.screen = screen.get();
        app = std::make_unique<AppContext>(*state, services, *main);
        bindMainWindow(*app);
        onMainWindowCreated(*app);
    }
    void TearDown() override
    {
        app.reset();
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        releaseRecorderState(state);
        screen.reset();
    }

    QTemporaryDir settings;
    FakePlatform fake;
    std::unique_ptr<WaylandScreen> screen;
    SpyEncoder* spy = nullptr;
    std::unique_ptr<RecorderState> state;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<AppContext> app;
};
