#include "app/single_instance.h"

#include "platform/file_access.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr int kAnswerMs = 2000;
const QByteArray kShow = QByteArrayLiteral("show\n");
// A request is one short line; a longer one is no request of ours.
constexpr qsizetype kMaxLineBytes = 64 * 1024;

QString rendezvousFolder()
{
    // The runtime folder is the user's own (mode 0700); without one the
    // temporary folder serves, with the server open to this user only.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QString rendezvousPathOf(const QString& key)
{
    // The home folder tells users apart where the folder is shared.
    return rendezvousFolder() + QStringLiteral("/tamrow-%1-%2").arg(key, QString::number(qHash(QDir::homePath()), 16));
}

} // namespace

QString instanceKey()
{
    QString key = qEnvironmentVariable("DISPLAY");
    if (key.isEmpty())
        key = QStringLiteral("session");
    for (QChar& c : key) {
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    }
    return key;
}

SingleInstance::SingleInstance(const QString& key) : path_(rendezvousPathOf(key)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOverToRunning()
{
    {
        QLocalSocket socket;
        socket.connectToServer(path_);
        if (socket.waitForConnected(kAnswerMs)) {
            socket.write(kShow);
            socket.waitForBytesWritten(kAnswerMs);
            // The running one closes the connection once it has read the request.
            socket.waitForDisconnected(kAnswerMs);
            return true;
        }
    }
    // Nobody answered: a socket of this user left by a program that ended
    // without clean-up is stale. Anything else there (a file, a link,
    // another user's socket) is not ours to remove or to replace; the
    // program runs all the same, only without the hand-over: a later start
    // will not find this one and runs beside it.
    const files::SocketPathState state = files::socketPathState(path_);
    if (state == files::SocketPathState::Taken) {
        qWarning("tamrow: %s is not a socket of this user; it stays, and the program runs without the "
                 "single-instance channel",
                 qUtf8Printable(path_));
        return false;
    }
    if (state == files::SocketPathState::OwnSocket)
        QLocalServer::removeServer(path_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path_)) {
        qWarning("tamrow: cannot answer later starts at %s (%s); the program runs without the single-instance channel",
                 qUtf8Printable(path_), qUtf8Printable(server_->errorString()));
        server_.reset();
        return false;
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection())
            serve(client);
    });
    return false;
}

void SingleInstance::serve(QLocalSocket* client)
{
    QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    QObject::connect(client, &QLocalSocket::readyRead, this, [this, client] {
        if (!client->canReadLine()) {
            if (client->bytesAvailable() > kMaxLineBytes)
                client->disconnectFromServer();
            return;
        }
        const QByteArray line = client->readLine();
        // One request per connection.
        QObject::disconnect(client, &QLocalSocket::readyRead, this, nullptr);
        if (line == kShow) {
            if (show_)
                show_();
            client->disconnectFromServer();
            return;
        }
        const QPointer<QLocalSocket> asker = client;
        deliver(line.chopped(1), [asker](const QByteArray& answer) {
            if (!asker)
                return;
            asker->write(answer);
            asker->flush();
            asker->disconnectFromServer();
        });
    });
}

void SingleInstance::deliver(const QByteArray& line, Reply reply)
{
    if (!handler_) {
        pending_.push_back(Pending{line, std::move(reply)});
        return;
    }
    // Later, from the event loop: the handler may run a loop of its own, in
    // which the connection that brought the request could end and be deleted.
    QTimer::singleShot(0, this, [this, line, reply = std::move(reply)] { handler_(line, reply); });
}

void SingleInstance::onRequest(RequestHandler handler)
{
    handler_ = std::move(handler);
    std::vector<Pending> waiting = std::move(pending_);
    pending_.clear();
    for (Pending& request : waiting)
        deliver(request.line, std::move(request.reply));
}

SingleInstance::Answer SingleInstance::ask(const QString& key, const QByteArray& line, int answerMs)
{
    Answer answer;
    QLocalSocket socket;
    socket.connectToServer(rendezvousPathOf(key));
    if (!socket.waitForConnected(kAnswerMs))
        return answer;
    const QDeadlineTimer deadline(answerMs);
    socket.write(line);
    socket.waitForBytesWritten(kAnswerMs);
    while (!socket.canReadLine()) {
        // Ends with the answer's bytes, at the deadline, or when the other
        // side closes.
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime()))) {
            if (socket.canReadLine())
                break;
            answer.asked = socket.state() == QLocalSocket::ConnectedState ? Asked::NoAnswer : Asked::Closed;
            return answer;
        }
    }
    answer.asked = Asked::Answered;
    answer.line = socket.readLine().chopped(1);
    return answer;
}
