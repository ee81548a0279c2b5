// The rendezvous of the single running program: a start that finds nobody
// answering replaces only a stale socket of this user. Whatever else lies at
// the path stays untouched, and the program then runs without the channel,
// saying so on stderr.
#include "app/single_instance.h"
#include "support/app_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket file nobody listens on: what a program killed while it ran leaves.
bool makeStaleSocket(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    // A path exactly as long as the array is refused too, because the zero byte after it needs
    // room. The copy below has no bound of its own and relies on this check.
    if (size_t(native.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::copy(native.begin(), native.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // Binding creates the file and closing the descriptor leaves it there. As listen() is never
    // called, a connection to it is refused.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// What identifies a file at a path. Taken before and after the start, two of these tell whether
// the entry was left alone or replaced.
struct Entry {
    bool exists = false;
    mode_t mode = 0;
    ino_t inode = 0;
    uid_t owner = 0;
};

Entry entryAt(const QString& path)
{
    struct stat st {};
    // lstat describes a link itself, where stat would follow it and report the socket behind it,
    // hiding a replaced link.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, st.st_mode, st.st_ino, st.st_uid};
}

// Kept outside the fixture because Qt's message handler is a plain function pointer and cannot
// carry an object along.
QStringList warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        warnings << message;
}

// Points XDG_RUNTIME_DIR at a temporary folder, so the rendezvous path falls inside it and a
// program really running for this user is not met. Warnings are collected for the length of a
// test.
class SingleInstanceRendezvous : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApplication();
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        warnings.clear();
        previousHandler = qInstallMessageHandler(collectWarnings);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }

    QTemporaryDir runtime;
    QByteArray oldRuntime;
    // Null until SetUp gets that far. TearDown runs even when an assertion in SetUp fails, and
    // installing a null handler brings back Qt's default one.
    QtMessageHandler previousHandler = nullptr;
};

// Connecting needs only a listening socket, since the system queues the connection. It therefore
// succeeds although the test never runs the instance's event loop.
bool answers(const QString& path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    return socket.waitForConnected(5000);
}

TEST_F(SingleInstanceRendezvous, ReplacesOnlyAStaleSocketOfThisUser)
{
    enum class Left { StaleOwnSocket, RegularFile, LinkToStaleSocket, OtherUsersSocket };
    const struct {
        const char* name;
        Left left;
        bool replaced; // else it stays as it was and the program runs without the channel
    } cases[] = {
        {"a stale socket of this user", Left::StaleOwnSocket, true},
        {"a regular file", Left::RegularFile, false},
        {"a link to a stale socket", Left::LinkToStaleSocket, false},
        {"another user's stale socket", Left::OtherUsersSocket, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Giving a file to another user takes root, so this case is passed over for ordinary
        // users.
        if (c.left == Left::OtherUsersSocket && ::geteuid() != 0) {
            std::cout << "skipped: " << c.name << " needs root to make\n";
            continue;
        }
        warnings.clear();
        // Built before anything is put at the path, because the path is asked from the instance
        // itself.
        SingleInstance instance(QStringLiteral("test"));
        const QString path = instance.rendezvousPath();
        ASSERT_TRUE(path.startsWith(runtime.path()));
        const QString aside = runtime.path() + QStringLiteral("/aside");
        const QByteArray userBytes = QByteArrayLiteral("a file of the user's\n");
        switch (c.left) {
        case Left::StaleOwnSocket:
            ASSERT_TRUE(makeStaleSocket(path));
            break;
        case Left::RegularFile: {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(userBytes), userBytes.size());
            break;
        }
        case Left::LinkToStaleSocket:
            ASSERT_TRUE(makeStaleSocket(aside));
            ASSERT_TRUE(QFile::link(aside, path));
            break;
        case Left::OtherUsersSocket:
            ASSERT_TRUE(makeStaleSocket(path));
            ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 4242, 4242), 0);
            break;
        }
        const Entry before = entryAt(path);
        ASSERT_TRUE(before.exists);

        // Nobody listens in any of the four cases, so each start has to go on as the running one,
        // whether or not it obtains the channel.
        EXPECT_FALSE(instance.handOverToRunning()) << "nobody answered: this one runs";
        const Entry after = entryAt(path);
        ASSERT_TRUE(after.exists);
        if (c.replaced) {
            // The stale socket answered no one; the one there now does. (Its
            // inode number may be the freed one's again.)
            EXPECT_TRUE(S_ISSOCK(after.mode));
            EXPECT_TRUE(answers(path)) << "this one answers later starts";
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        } else {
            // A file deleted and made again would normally show another inode, and a changed owner
            // or type would show in the other two fields.
            EXPECT_EQ(after.mode, before.mode);
            EXPECT_EQ(after.inode, before.inode);
            EXPECT_EQ(after.owner, before.owner);
            if (c.left == Left::RegularFile) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                // Writing into the file in place would keep its inode, so the bytes are compared
                // as well.
                EXPECT_EQ(file.readAll(), userBytes);
            }
            ASSERT_EQ(warnings.size(), 1);
            EXPECT_TRUE(warnings.front().contains(path)) << warnings.front().toStdString();
            EXPECT_TRUE(warnings.front().contains(QStringLiteral("without the single-instance channel")));
        }
        // Clears the path for the next case, whose bind() fails if anything is there. Removing a
        // link leaves its target, so the socket aside is removed separately; where there is none,
        // the call merely returns false.
        QFile::remove(path);
        QFile::remove(aside);
    }
}

} // namespace
