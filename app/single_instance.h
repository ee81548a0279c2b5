// One running program per user and display: global hot keys cannot be held
// twice, so a second start hands over to the first and ends. The same
// channel carries commands to the running program: a request line, answered
// by one line.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject {
public:
    // Sends the answer line (with its newline); does nothing once the asker
    // has gone.
    using Reply = std::function<void(const QByteArray& line)>;
    using RequestHandler = std::function<void(const QByteArray& line, Reply reply)>;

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

    // What to do with any other request line (without its newline). It runs
    // from the event loop, not inside the connection's own signal, so it may
    // open windows and run event loops; requests that came before a handler
    // was set are handed to it then.
    void onRequest(RequestHandler handler);

    enum class Asked { NotRunning, Answered, NoAnswer, Closed };
    struct Answer {
        Asked asked = Asked::NotRunning;
        QByteArray line; // without its newline, when answered
    };
    // Sends `line` to the running instance of `key` and waits at most
    // `answerMs` for its answer line; never becomes the running instance.
    static Answer ask(const QString& key, const QByteArray& line, int answerMs);

private:
    struct Pending {
        QByteArray line;
        Reply reply;
    };
    void serve(QLocalSocket* client);
    void deliver(const QByteArray& line, Reply reply);

    QString path_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> show_;
    RequestHandler handler_;
    std::vector<Pending> pending_;
};

// The scope of the running instance: the X display, or the session.
QString instanceKey();
