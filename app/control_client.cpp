#include "app/control_client.h"

#include "app/control_texts.h"
#include "app/single_instance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

namespace {

constexpr int kFailed = 1;
// How long the program may take to answer: the quick commands, and those
// that write the recording first (a long one takes a while to finish) or
// start one (the desktop may ask the user which screen to share, and the
// user may take a while to answer).
constexpr int kAnswerMs = 20'000;
constexpr int kLongAnswerMs = 300'000;
// How long a program started here may take until it answers.
constexpr int kLaunchMs = 60'000;
constexpr int kLaunchPollMs = 100;

int answerMsOf(ControlCommand command)
{
    switch (command) {
    case ControlCommand::Save:
    case ControlCommand::Preview:
    case ControlCommand::Start:
    case ControlCommand::Toggle:
        return kLongAnswerMs;
    default:
        return kAnswerMs;
    }
}

bool startsTheProgram(ControlCommand command)
{
    return command == ControlCommand::Start || command == ControlCommand::Toggle;
}

// Starts the program on its own, detached; its process id, or 0.
qint64 launchProgram()
{
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    // Its output goes nowhere: a caller that reads ours until its end (a
    // shell's `$(…)`) would otherwise wait for the program to end too.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    return process.startDetached(&pid) ? pid : 0;
}

ControlClientOutcome failed(const QString& program, const QString& message)
{
    return ControlClientOutcome{kFailed, {}, control_text::kClientLine.arg(program, message)};
}

} // namespace

ControlClientOutcome sendControlRequest(const QString& program, const ControlRequest& request)
{
    const QString key = instanceKey();
    const int answerMs = answerMsOf(request.command);
    // Each attempt says until when it waits.
    const auto ask = [&key, &request, answerMs] {
        ControlRequest timed = request;
        timed.answerByMs = QDateTime::currentMSecsSinceEpoch() + answerMs;
        return SingleInstance::ask(key, control::encodeRequest(timed), answerMs);
    };
    SingleInstance::Answer asked = ask();

    ControlClientOutcome outcome;
    if (asked.asked == SingleInstance::Asked::NotRunning) {
        if (!startsTheProgram(request.command))
            return failed(program, control_text::kNotRunning);
        const qint64 pid = launchProgram();
        if (pid == 0)
            return failed(program, control_text::kLaunchFailed);
        outcome.output = control_text::kLaunched.arg(pid);
        const QDeadlineTimer launched(kLaunchMs);
        while (asked.asked == SingleInstance::Asked::NotRunning && !launched.hasExpired()) {
            QThread::msleep(kLaunchPollMs);
            asked = ask();
        }
        if (asked.asked == SingleInstance::Asked::NotRunning) {
            ControlClientOutcome late = failed(program, control_text::kLaunchTimedOut.arg(kLaunchMs / 1000));
            late.output = outcome.output;
            return late;
        }
    }

    std::optional<ControlAnswer> answer;
    switch (asked.asked) {
    case SingleInstance::Asked::NotRunning:
        return failed(program, control_text::kNotRunning);
    case SingleInstance::Asked::Answered:
        answer = control::decodeAnswer(asked.line);
        if (!answer) {
            outcome.exitCode = kFailed;
            outcome.error = control_text::kClientLine.arg(program, control_text::kAnswerUnreadable);
        }
        break;
    case SingleInstance::Asked::NoAnswer:
        outcome.exitCode = kFailed;
        outcome.error = control_text::kClientLine.arg(program, control_text::kNoAnswer.arg(answerMs / 1000));
        break;
    case SingleInstance::Asked::Closed:
        outcome.exitCode = kFailed;
        outcome.error = control_text::kClientLine.arg(program, control_text::kClosedWithoutAnswer);
        break;
    }
    if (answer && !answer->ok) {
        outcome.exitCode = kFailed;
        outcome.error = control_text::kClientLine.arg(program, answer->message);
    }
    return outcome;
}
