#include "platform/single_instance.h"

#include "platform/file_access.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

constexpr int kAnswerMs = 2000;
const QByteArray kShow = QByteArrayLiteral("show\n");

QString rendezvousFolder()
{
    // The runtime folder is the user's own (mode 0700); without one the
    // temporary folder serves, with the server open to this user only.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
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

SingleInstance::SingleInstance(const QString& key)
    // The home folder tells users apart where the folder is shared.
    : path_(rendezvousFolder() + QStringLiteral("/tamrow-%1-%2").arg(key, QString::number(qHash(QDir::homePath()), 16)))
{
}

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
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (client->readAll().contains(kShow) && show_)
                    show_();
                client->disconnectFromServer();
            });
        }
    });
    return false;
}
