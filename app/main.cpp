// Tamrow: records the screen into an animated GIF.
#include "app/command_line.h"
#include "app/commands.h"
#include "app/control_client.h"
#include "app/control_routes.h"
#include "app/program.h"
#include "platform/process_locale.h"
#include "app/single_instance.h"
#include "platform/tray.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void print(const QString& output, const QString& error)
{
    std::fputs(output.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    std::fputs(error.toLocal8Bit().constData(), stderr);
}

// A command for the running program; needs no display.
int sendCommand(int argc, char** argv, const QString& program, const ControlRequest& request)
{
    const QCoreApplication client(argc, argv);
    const ControlClientOutcome outcome = sendControlRequest(program, request);
    print(outcome.output, outcome.error);
    return outcome.exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    useUtf8Locale();
    const QStringList arguments = argumentsOf(argc, argv);
    const CommandLineOutcome command = readCommandLine(arguments);
    if (command.request)
        return sendCommand(argc, argv, QFileInfo(arguments.value(0)).fileName(), *command.request);
    if (!command.run) {
        print(command.output, command.error);
        return command.exitCode;
    }

    QApplication qapp(argc, argv);
    SingleInstance instance(instanceKey());
    if (instance.handOverToRunning())
        return 0;

    ProgramHooks hooks;
    // A later start shows the main window as the tray icon's left click
    // does; a command from the command line runs through the commands' routes.
    hooks.started = [&instance](AppContext& app) {
        instance.onShowRequested([&app] { onTrayEvent(app, tray::kLeftClick); });
        instance.onRequest([&app](const QByteArray& line, const SingleInstance::Reply& reply) {
            answerControlLine(app, line, reply);
        });
    };
    return runProgram(hooks);
}
