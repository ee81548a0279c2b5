/*
 * Watches for modal windows with a polling timer that fires inside whatever event loop the action
 * is blocked in. Each tick drops windows that are gone, closes overdue ones, then hands a newly
 * active one to the handler.
 */
#include "support/modal_driver.h"

#include "support/waits.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int kPollMs = 1;

// A window handed to the handler, for as long as this showing of it lasts.
struct Handed {
    // Becomes null when the window is deleted, so the next tick drops the entry instead of
    // following a dangling pointer.
    QPointer<QWidget> window;
    QElapsedTimer since;
};

} // namespace

QStringList driveModals(const std::function<void()>& action, const std::function<void(QWidget&)>& handle)
{
    QStringList titles;
    std::vector<Handed> open;

    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // A window closed since is handed again when it shows again.
        std::erase_if(open, [](const Handed& h) { return !h.window || !h.window->isVisible(); });
        for (const Handed& h : open)
            if (h.since.elapsed() > testwait::kDeadlineMs) {
                ADD_FAILURE() << "modal window left open: " << h.window->windowTitle().toStdString();
                h.window->close();
                // A window can refuse close() in its closeEvent; hide() takes it off the screen
                // regardless.
                h.window->hide();
            }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (std::any_of(open.begin(), open.end(), [modal](const Handed& h) { return h.window == modal; }))
            return;
        // Listed before the handler runs, because the handler may delete the window.
        open.push_back({modal, {}});
        open.back().since.start();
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

void whenReady(QWidget& window, const std::function<bool()>& ready, const std::function<void()>& act)
{
    // Owned by the window, so the timer and the reference it captures end with it.
    auto* check = new QTimer(&window);
    check->setInterval(10);
    QObject::connect(check, &QTimer::timeout, &window, [check, &window, ready, act] {
        const bool closed = !window.isVisible();
        if (!closed && !ready())
            return;
        // Stopped before act runs, so act is called once; deletion is deferred because the timer
        // is still emitting.
        check->stop();
        check->deleteLater();
        if (!closed)
            act();
    });
    check->start();
}

bool holdsFocus(const QWidget& window)
{
    const QWidget* focus = QApplication::focusWidget();
    // window() climbs to the top-level widget, so focus in a nested child counts.
    return focus && focus->window() == &window;
}
