/*
 * Turns the argument list into one CommandLineOutcome: run the program, print a text and end, or
 * hand a request to the running program. readCommandLine walks the arguments once, while
 * readArgument and readEditOption gather the command, the edits and the first problem in a shared
 * Parse and move the index past the values they take. Checks that need more than one option, such
 * as edits without a save, wait until the walk is over. A problem then outranks help, help
 * outranks version, and version outranks a command.
 */
#include "app/command_line.h"

#include "app/control_texts.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kUsageError = 2;
// --quality is stored as an index into kQualityNames, so the lengths must agree or a name could
// give a step out of range.
static_assert(std::size(control_text::kQualityNames) == gif::kQualitySteps);

// Reading goes on after a problem, but a later problem does not replace the one found first.
struct Parse {
    CommandLineOutcome outcome;
    std::optional<gif::GifEdit> edit; // set by the first edit option
    bool help = false;
    bool version = false;
    QString problem; // the first thing wrong, empty while none is
};

// The value of "--name=value", or of "--name value" when `nextMayBe` lets
// the next argument be it (advancing `i`).
std::optional<QString> valueOf(const QString& argument, const QStringList& arguments, qsizetype& i, bool nextMayBe)
{
    // The first equals sign ends the name, so "--save=a=b.gif" gives "a=b.gif". Nothing after the
    // sign gives an empty string, not nullopt, and the next argument is left alone.
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    if (equals >= 0)
        return argument.mid(equals + 1);
    if (nextMayBe && i + 1 < arguments.size()) {
        ++i;
        return arguments[i];
    }
    return std::nullopt;
}

// Keeps the first command given. A second one, even the same again, becomes the problem, so
// "--stop --stop" is refused.
void setRequest(Parse& parse, ControlRequest request)
{
    if (parse.outcome.request) {
        if (parse.problem.isEmpty())
            parse.problem = control_text::kOneCommandOnly;
        return;
    }
    parse.outcome.request = std::move(request);
}

// Seconds as a decimal ("12", "3.25"), in hundredths; nullopt otherwise.
std::optional<int> secondsOf(const QString& text)
{
    // Six whole digits keep the hundredths near 100,000,000 at most, well inside an int. A digit
    // must come before the point: "12." passes, ".5" does not.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,6}(\\.[0-9]*)?$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    // Rounded, not truncated: 0.29 * 100 comes out just below 29 in a double and would otherwise
    // become 28.
    return int(std::lround(text.toDouble() * 100));
}

// The save's edit options; false when `name` is none of them.
bool readEditOption(Parse& parse, const QString& name, const QString& argument, const QStringList& arguments,
                    qsizetype& i)
{
    static const QStringList kNames = {
        QStringLiteral("--from"),  QStringLiteral("--to"),      QStringLiteral("--cut"),      QStringLiteral("--crop"),
        QStringLiteral("--scale"), QStringLiteral("--quality"), QStringLiteral("--max-bytes")};
    if (!kNames.contains(name))
        return false;
    // All edit options fill this one GifEdit. A repeated option overwrites its earlier value,
    // except --cut, which adds another span.
    if (!parse.edit)
        parse.edit.emplace();
    gif::GifEdit& edit = *parse.edit;
    // The next argument is taken whatever it begins with: in "--from --to" the value is "--to",
    // which secondsOf then refuses.
    const std::optional<QString> value = valueOf(argument, arguments, i, true);
    // Returns true although the value is bad, because the result says whether the name is an edit
    // option, not whether its value was good.
    const auto bad = [&](const QString& why) {
        if (parse.problem.isEmpty())
            parse.problem = why;
        return true;
    };
    if (!value)
        return bad(control_text::kEditNeedsValue.arg(name));
    if (name == QLatin1String("--from") || name == QLatin1String("--to")) {
        const std::optional<int> cs = secondsOf(*value);
        if (!cs)
            return bad(control_text::kBadSeconds.arg(name, *value));
        (name == QLatin1String("--from") ? edit.fromCs : edit.toCs) = *cs;
    } else if (name == QLatin1String("--cut")) {
        // "1-2.5" becomes 100 and 250. "5-" fails on its empty second half, "1-2-3" because it
        // splits into three, and "2-2" because the end must lie after the start.
        const QStringList ends = value->split(QLatin1Char('-'));
        const std::optional<int> start = ends.size() == 2 ? secondsOf(ends[0]) : std::nullopt;
        const std::optional<int> end = ends.size() == 2 ? secondsOf(ends[1]) : std::nullopt;
        if (!start || !end || *end <= *start)
            return bad(control_text::kBadCut.arg(*value));
        edit.cuts.push_back({*start, *end});
    } else if (name == QLatin1String("--crop")) {
        static const QRegularExpression pattern(
            QStringLiteral("^([0-9]{1,5}),([0-9]{1,5}),([0-9]{1,5}),([0-9]{1,5})$"));
        const QRegularExpressionMatch match = pattern.match(*value);
        if (!match.hasMatch())
            return bad(control_text::kBadCrop.arg(*value));
        // QRect is null when width and height are both 0, and editObject leaves a null crop out.
        // "10,20,0,0" is therefore given height 1 below, so that it still travels as a crop.
        edit.crop = QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                          match.captured(4).toInt());
        // A rectangle of no size is the program's to refuse, with its reason.
        if (edit.crop.isNull())
            edit.crop = QRect(match.captured(1).toInt(), match.captured(2).toInt(), 0, 1);
    } else if (name == QLatin1String("--scale")) {
        bool ok = false;
        // Percent signs are dropped first, so "50%" and "50" read alike.
        const int percent = QString(*value).remove(QLatin1Char('%')).toInt(&ok);
        if (!ok
            || std::find(std::begin(gif::kScalePercents), std::end(gif::kScalePercents), percent)
                   == std::end(gif::kScalePercents))
            return bad(control_text::kBadScale.arg(*value));
        edit.scalePercent = percent;
    } else if (name == QLatin1String("--quality")) {
        const auto* at =
            std::find(std::begin(control_text::kQualityNames), std::end(control_text::kQualityNames), *value);
        if (at == std::end(control_text::kQualityNames))
            return bad(control_text::kBadQuality.arg(*value));
        edit.quality = int(at - std::begin(control_text::kQualityNames));
    } else {
        // Fifteen digits stay below the 9e15 that decoding a request allows, and a double carries
        // such whole numbers exactly.
        static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,15}$"));
        if (!pattern.match(*value).hasMatch() || value->toLongLong() == 0)
            return bad(control_text::kBadMaxBytes.arg(*value));
        edit.maxBytes = value->toLongLong();
    }
    return true;
}

// One argument; `i` moves past any value it takes.
void readArgument(Parse& parse, const QStringList& arguments, qsizetype& i)
{
    const QString argument = arguments[i];
    const QString name = argument.section(QLatin1Char('='), 0, 0);
    const bool hasValue = argument.contains(QLatin1Char('='));
    // For options without a value: "--stop=1" is a problem, though the option itself is still
    // recorded.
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
        // An area with a negative X needs the equals sign: "--start=-5,0,100,100" is read here,
        // while in "--start -5,0,100,100" the second part counts as an option of its own.
        if (const std::optional<QString> text = valueOf(argument, arguments, i, nextIsValue)) {
            const std::optional<std::optional<CaptureRect>> area = parseArea(*text);
            if (!area && parse.problem.isEmpty())
                parse.problem = control_text::kBadArea.arg(*text);
            if (area)
                request.area = *area;
        }
        // Set even after a bad area, since readCommandLine drops the request once there is a
        // problem.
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
        // "--save" as the last argument gives nullopt and "--save=" an empty string; both count as
        // a missing file.
        const std::optional<QString> file = valueOf(argument, arguments, i, true);
        if (!file || file->isEmpty()) {
            if (parse.problem.isEmpty())
                parse.problem = control_text::kMissingFile;
        } else {
            // The running program has a current folder of its own.
            request.file = QFileInfo(*file).absoluteFilePath();
        }
        setRequest(parse, request);
    } else if (readEditOption(parse, name, argument, arguments, i)) {
    } else if (parse.problem.isEmpty()) {
        parse.problem = argument.startsWith(QLatin1Char('-')) ? control_text::kUnknownOption.arg(argument)
                                                              : control_text::kUnexpectedArgument.arg(argument);
    }
}

} // namespace

std::optional<std::optional<CaptureRect>> parseArea(const QString& text)
{
    // The inner type is spelled out on purpose: a plain std::nullopt here would empty the outer
    // optional and mean bad text.
    if (text == QLatin1String("full"))
        return std::optional<CaptureRect>();
    // Six digits for each number keep x + width and y + height below 2,000,000, so the sums cannot
    // overflow.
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
    // The size becomes far edges: "-10,20,300,200" gives left -10, top 20, right 290, bottom 220.
    return std::optional<CaptureRect>(CaptureRect{x, y, x + width, y + height});
}

CommandLineOutcome readCommandLine(const QStringList& arguments)
{
    const QString program = QFileInfo(arguments.value(0, QStringLiteral("tamrow"))).fileName();
    Parse parse;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        readArgument(parse, arguments, i);

    // Attached after the walk, so edit options may stand before or after --save.
    if (parse.edit && parse.problem.isEmpty()) {
        if (!parse.outcome.request || parse.outcome.request->command != ControlCommand::Save)
            parse.problem = control_text::kEditNeedsSave;
        else
            parse.outcome.request->edit = parse.edit;
    }
    // A toCs below 0 skips this check. "--from 5 --to 5" compares 500 with 500 and is refused, as
    // nothing would remain.
    if (parse.edit && parse.edit->toCs >= 0 && parse.edit->toCs <= parse.edit->fromCs && parse.problem.isEmpty())
        parse.problem = control_text::kTrimEmpty;

    CommandLineOutcome outcome = parse.outcome;
    // The request is reset in the first three branches, so "--help --save a.gif" prints the usage
    // and saves nothing.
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
        // The request stays set with run false, which tells the caller to send it. With no
        // arguments no branch applies and run keeps its default, true.
        outcome.run = false;
    }
    return outcome;
}
