#include "app/command_line.h"

#include "app/control_texts.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr int kUsageError = 2;

struct Parse {
    CommandLineOutcome outcome;
    bool help = false;
    bool version = false;
    QString problem; // the first thing wrong, empty while none is
};

// The value of "--name=value", or of "--name value" when `nextMayBe` lets
// the next argument be it (advancing `i`).
std::optional<QString> valueOf(const QString& argument, const QStringList& arguments, qsizetype& i, bool nextMayBe)
{
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    if (equals >= 0)
        return argument.mid(equals + 1);
    if (nextMayBe && i + 1 < arguments.size()) {
        ++i;
        return arguments[i];
    }
    return std::nullopt;
}

void setRequest(Parse& parse, ControlRequest request)
{
    if (parse.outcome.request) {
        if (parse.problem.isEmpty())
            parse.problem = control_text::kOneCommandOnly;
        return;
    }
    parse.outcome.request = std::move(request);
}

// One argument; `i` moves past any value it takes.
void readArgument(Parse& parse, const QStringList& arguments, qsizetype& i)
{
    const QString argument = arguments[i];
    const QString name = argument.section(QLatin1Char('='), 0, 0);
    const bool hasValue = argument.contains(QLatin1Char('='));
    const auto refuseValue = [&] {
        if (hasValue && parse.problem.isEmpty())
            parse.problem = control_text::kValueNotTaken.arg(name);
    };
    if (name == QLatin1String("-h") || name == QLatin1String("--help")) {
        refuseValue();
        parse.help = true;
    } else if (name == QLatin1String("-v") || name == QLatin1String("--version")) {
        refuseValue();
        parse.version = true;
    } else if (name == QLatin1String("--start") || name == QLatin1String("--toggle")) {
        ControlRequest request;
        request.command = name == QLatin1String("--start") ? ControlCommand::Start : ControlCommand::Toggle;
        // The area is optional: only a next argument that is no option is it.
        const bool nextIsValue = i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1Char('-'));
        if (const std::optional<QString> text = valueOf(argument, arguments, i, nextIsValue)) {
            const std::optional<std::optional<CaptureRect>> area = parseArea(*text);
            if (!area && parse.problem.isEmpty())
                parse.problem = control_text::kBadArea.arg(*text);
            if (area)
                request.area = *area;
        }
        setRequest(parse, request);
    } else if (name == QLatin1String("--stop") || name == QLatin1String("--preview")
               || name == QLatin1String("--pause")) {
        refuseValue();
        ControlRequest request;
        request.command = name == QLatin1String("--stop")    ? ControlCommand::Stop
                          : name == QLatin1String("--pause") ? ControlCommand::Pause
                                                             : ControlCommand::Preview;
        setRequest(parse, request);
    } else if (name == QLatin1String("--save")) {
        ControlRequest request;
        request.command = ControlCommand::Save;
        const std::optional<QString> file = valueOf(argument, arguments, i, true);
        if (!file || file->isEmpty()) {
            if (parse.problem.isEmpty())
                parse.problem = control_text::kMissingFile;
        } else {
            // The running program has a current folder of its own.
            request.file = QFileInfo(*file).absoluteFilePath();
        }
        setRequest(parse, request);
    } else if (parse.problem.isEmpty()) {
        parse.problem = argument.startsWith(QLatin1Char('-')) ? control_text::kUnknownOption.arg(argument)
                                                              : control_text::kUnexpectedArgument.arg(argument);
    }
}

} // namespace

std::optional<std::optional<CaptureRect>> parseArea(const QString& text)
{
    if (text == QLatin1String("full"))
        return std::optional<CaptureRect>();
    static const QRegularExpression pattern(
        QStringLiteral("^(-?[0-9]{1,6}),(-?[0-9]{1,6}),([0-9]{1,6}),([0-9]{1,6})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int x = match.captured(1).toInt();
    const int y = match.captured(2).toInt();
    const int width = match.captured(3).toInt();
    const int height = match.captured(4).toInt();
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return std::optional<CaptureRect>(CaptureRect{x, y, x + width, y + height});
}

CommandLineOutcome readCommandLine(const QStringList& arguments)
{
    const QString program = QFileInfo(arguments.value(0, QStringLiteral("tamrow"))).fileName();
    Parse parse;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        readArgument(parse, arguments, i);

    CommandLineOutcome outcome = parse.outcome;
    if (!parse.problem.isEmpty()) {
        outcome.run = false;
        outcome.exitCode = kUsageError;
        outcome.request.reset();
        outcome.error = control_text::kUsageError.arg(program, parse.problem) + control_text::kUsage.arg(program);
    } else if (parse.help) {
        outcome.run = false;
        outcome.request.reset();
        outcome.output = control_text::kUsage.arg(program);
    } else if (parse.version) {
        outcome.run = false;
        outcome.request.reset();
        outcome.output = QStringLiteral("tamrow %1\n").arg(QStringLiteral(TAMROW_VERSION));
    } else if (outcome.request) {
        outcome.run = false;
    }
    return outcome;
}
