// Tamrow: records the screen into an animated GIF.
#include "app/command_line.h"
#include "app/commands.h"
#include "app/program.h"
#include "platform/process_locale.h"
#include "platform/single_instance.h"
#include "platform/tray.h"

#include <QApplication>
#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    useUtf8Locale();
    const CommandLineOutcome command = readCommandLine(argumentsOf(argc, argv));
    if (!command.run) {
        std::fputs(command.output.toLocal8Bit().constData(), stdout);
        std::fputs(command.error.toLocal8Bit().constData(), stderr);
        return command.exitCode;
    }

    QApplication qapp(argc, argv);
    SingleInstance instance(instanceKey());
    if (instance.handOverToRunning())
        return 0;

    ProgramHooks hooks;
    // A later start shows the main window as the tray icon's left click does.
    hooks.started = [&instance](AppContext& app) {
        instance.onShowRequested([&app] { onTrayEvent(app, tray::kLeftClick); });
    };
    return runProgram(hooks);
}
