#include "platform/single_instance.h"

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
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered: a rendezvous left by a program that ended without
    // clean-up is stale.
    QLocalServer::removeServer(path_);
    if (!server_->listen(path_)) {
        server_.reset();
        return false; // run all the same; only the hand-over is lost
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
