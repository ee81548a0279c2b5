// A whole program on the fake platform: state, main window with its handlers
// bound, and the created handler run. Tests fire events and read the state.
#pragma once

#include "core/app_context.h"
#include "fake/fake_platform.h"
#include "support/spy_encoder.h"
#include "ui/main_window.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

// The QApplication the offscreen tests share.
QApplication& testApplication();

class AppFixture : public ::testing::Test {
protected:
    AppFixture();
    ~AppFixture() override;

    FakePlatform fake;
    SpyEncoder* spy = nullptr; // owned by the state
    std::unique_ptr<RecorderState> state;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<AppContext> app;
    int endProgramCalls = 0;

    // Used in place of the fake profile service from the next start on.
    ProfileService* profileService = nullptr;
    // Ends this run of the program and starts it again on the same platform
    // (its files stay): a new state, main window and start-up.
    void restart();

    MainWindow& w() { return *main; }
    RecorderState& s() { return *state; }
    QString status() const { return main->statusText(); }
    // Runs pending events (deferred deletes included).
    static void settle();

private:
    void start();
    void end();
};
