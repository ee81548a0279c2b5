// Runs code of a test's driving thread on the GUI thread and waits for it, so
// that the program's widgets and state are only touched where they live.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <type_traits>

// Calls `f` on the thread of `target` (the GUI thread for a widget) and
// returns what it returns; the caller must not be on that thread.
template <typename F> auto onGuiThread(QObject& target, F f)
{
    using R = decltype(f());
    if constexpr (std::is_void_v<R>) {
        QMetaObject::invokeMethod(&target, f, Qt::BlockingQueuedConnection);
    } else {
        R result{};
        QMetaObject::invokeMethod(
            &target, [&] { result = f(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}
