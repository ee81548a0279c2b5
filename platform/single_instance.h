// One running program per user and display: global hot keys cannot be held
// twice, so a second start hands over to the first and ends.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

class SingleInstance : public QObject {
public:
    // `key` names the scope (the display); the rendezvous lives in the
    // user's private runtime folder.
    explicit SingleInstance(const QString& key);
    ~SingleInstance() override;

    // True when another instance answered and was asked to show itself:
    // this one should end. Otherwise this one now answers later starts.
    bool handOverToRunning();
    // What to do when a later start asks this one to show itself.
    void onShowRequested(std::function<void()> show) { show_ = std::move(show); }
    // Where later starts find this one.
    const QString& rendezvousPath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> show_;
};

// The scope of the running instance: the X display, or the session.
QString instanceKey();
