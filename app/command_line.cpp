/*
 * Turns the argument list into an outcome that tells the caller to run, or to end with the given
 * texts and exit code. A parse error is settled first, then a stray argument, then help, then
 * version, so an unknown option beside --help still gives the error. Nothing is printed here.
 */
#include "app/command_line.h"

#include <QCommandLineParser>

namespace {

constexpr int kUsageError = 2;

QString usage(const QString& program)
{
    return QStringLiteral("Usage: %1 [--help] [--version]\n"
                          "Records what happens on the screen into an animated GIF.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     show this help and exit\n"
                          "  -v, --version  show the version and exit\n"
                          "\n"
                          "Started while Tamrow already runs on this display, it shows the\n"
                          "running program's main window and exits.\n")
        .arg(program);
}

} // namespace

CommandLineOutcome readCommandLine(const QStringList& arguments)
{
    // Keeps what follows the last slash: "/usr/bin/tamrow" gives "tamrow", as does an empty list.
    const QString program = arguments.value(0, QStringLiteral("tamrow")).section(QLatin1Char('/'), -1);
    QCommandLineParser parser;
    // Without this mode "-help" would be read as the short options h, e, l and p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);

    CommandLineOutcome outcome;
    if (!parser.parse(arguments)) {
        outcome.run = false;
        outcome.exitCode = kUsageError;
        // Both values go into one arg() call, so a "%1" typed inside a bad option is not
        // substituted again.
        outcome.error = QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(program, parser.errorText());
        return outcome;
    }
    if (!parser.positionalArguments().isEmpty()) {
        outcome.run = false;
        outcome.exitCode = kUsageError;
        outcome.error = QStringLiteral("%1: unexpected argument '%2'\nTry '%1 --help'.\n")
                            .arg(program, parser.positionalArguments().first());
        return outcome;
    }
    // The exit code keeps its default 0 from here on.
    if (parser.isSet(help)) {
        outcome.run = false;
        outcome.output = usage(program);
    } else if (parser.isSet(version)) {
        outcome.run = false;
        outcome.output = QStringLiteral("tamrow %1\n").arg(QStringLiteral(TAMROW_VERSION));
    }
    return outcome;
}
