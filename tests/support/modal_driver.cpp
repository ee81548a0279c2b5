/*
 * Polls for the active modal window while `action` blocks in that window's own event loop, where
 * the timer keeps firing. Each new window has its title noted and goes to `handle`; later polls
 * only watch the time of the latest one.
 */
#include "support/modal_driver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int kPollMs = 1;
constexpr int kGiveUpMs = 2000;

} // namespace

QStringList driveModals(const std::function<void()>& action, const std::function<void(QWidget&)>& handle)
{
    QStringList titles;
    // QPointer turns null when a window is destroyed, so a new window at the same address still
    // counts as new.
    std::vector<QPointer<QWidget>> seen;
    QPointer<QWidget> current;
    QElapsedTimer handedAt;

    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        for (const auto& w : seen)
            if (w == modal) {
                if (modal == current && handedAt.elapsed() > kGiveUpMs) {
                    ADD_FAILURE() << "modal window left open: " << modal->windowTitle().toStdString();
                    modal->close();
                    // A window can refuse close(); hiding a QDialog still ends its exec().
                    modal->hide();
                }
                return;
            }
        seen.emplace_back(modal);
        current = modal;
        handedAt.start();
        titles << modal->windowTitle();
        handle(*modal);
    });
    poll.start();
    action();
    poll.stop();
    return titles;
}

QStringList runClosingModals(const std::function<void()>& action)
{
    return driveModals(action, [](QWidget& w) { w.close(); });
}
