// The real program on the headless Wayland session, driven by its command
// line from a test: a copy of its own (so its settings folder is the
// copy's) started and stopped by its PID, and the command line's outcome.
// Header-only: the program's path comes from the test's own build
// definitions (TAMROW_BINARY, TAMROW_SOURCE_DIR).
#pragma once

#include "support/cast_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace wayland_test {

struct Outcome {
    int code = -1;
    QString out, err;
};

// The program started here, stopped by its PID.
class Program {
public:
    explicit Program(const QProcessEnvironment& environment) : environment_(environment)
    {
        const QString bin = dir_.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        binary_ = QDir(bin).filePath(QStringLiteral("tamrow"));
        if (!QFile::copy(QStringLiteral(TAMROW_BINARY), binary_))
            binary_.clear();
        // It finds the Wayland session by itself.
        environment_.remove(QStringLiteral("TAMROW_PLATFORM"));
        environment_.insert(QStringLiteral("HOME"), dir_.path());
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        // Qt's Wayland plugin, its tray item and the machine's graphics
        // driver keep allocations to the end of the process (tests/wayland/lsan.supp).
        environment_.insert(QStringLiteral("LSAN_OPTIONS"),
                            QStringLiteral("suppressions=%1:print_suppressions=0")
                                .arg(QStringLiteral(TAMROW_SOURCE_DIR "/tests/wayland/lsan.supp")));
        environment_.insert(QStringLiteral("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"), QStringLiteral("none"));
    }
    ~Program() { stop(); }

    // Starts it and waits until it answers its command line.
    bool start()
    {
        if (binary_.isEmpty())
            return false;
        process_.setProcessEnvironment(environment_);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(binary_, {});
        if (!process_.waitForStarted(kDeadlineMs))
            return false;
        // "--stop" says that nothing is recorded once the program runs.
        bool answers = false;
        pumpUntil([&] {
            return process_.state() != QProcess::Running
                   || (answers =
                           command({QStringLiteral("--stop")}).err.contains(QStringLiteral("没有正在进行的录制")));
        });
        return answers;
    }

    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(kDeadlineMs)) {
            process_.kill();
            process_.waitForFinished(kDeadlineMs);
        }
    }

    // The command line, bounded; the program's own handles events meanwhile.
    Outcome command(const QStringList& arguments)
    {
        QProcess client;
        client.setProcessEnvironment(environment_);
        client.start(binary_, arguments);
        Outcome outcome;
        if (!client.waitForStarted(kDeadlineMs))
            return outcome;
        if (!pumpUntil([&] { return client.state() == QProcess::NotRunning; }, 2 * kDeadlineMs)) {
            client.kill();
            client.waitForFinished(kDeadlineMs);
            return outcome;
        }
        outcome.code = client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
        outcome.out = QString::fromUtf8(client.readAllStandardOutput());
        outcome.err = QString::fromUtf8(client.readAllStandardError());
        return outcome;
    }

    QString output() { return QString::fromUtf8(process_.readAll()); }
    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() != QProcess::NotRunning; }
    // How it ended, once it did: its exit code, -1 after a crash.
    int exitCode() const { return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1; }
    // Stops it; everything it printed.
    QString finish()
    {
        stop();
        return output();
    }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // Its settings folder is the copy's own.
    QString setting(const QString& name) const { return QDir(dir_.filePath(QStringLiteral("bin"))).filePath(name); }

private:
    QTemporaryDir dir_;
    QString binary_;
    QProcessEnvironment environment_;
    QProcess process_;
};

// The program ran without a fault the sanitizers found.
inline void expectCleanOutput(const QString& output)
{
    EXPECT_FALSE(output.contains(QStringLiteral("Sanitizer")) || output.contains(QStringLiteral("runtime error:")))
        << output.toStdString();
}

} // namespace wayland_test
