#include "app/control_routes.h"

#include "app/commands.h"
#include "app/control_texts.h"
#include "app/unshown_dialogs.h"
#include "core/app_context.h"
#include "core/recording_hold.h"
#include "output/edited_save.h"
#include "output/output_texts.h"
#include "recording/recording_control.h"
#include "selection/area_selection.h"
#include "selection/given_area.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDateTime>
#include <QTimer>

namespace {

// How often a start that waits for the screen's first picture looks again.
constexpr int kPicturePollMs = 20;

ControlAnswer done(const QString& message)
{
    return ControlAnswer{true, message};
}

ControlAnswer refused(const QString& message)
{
    return ControlAnswer{false, message};
}

// What the status text says of a command that failed, with the reason its
// tool tip gives: "保存失败: /x/y.gif: 无法写入 (…)".
ControlAnswer refusedAsShown(AppContext& app)
{
    QString text = app.main.statusText();
    const QString reason = app.main.statusToolTip();
    if (reason.isEmpty())
        return refused(text);
    while (text.endsWith(QLatin1Char('!')))
        text.chop(1);
    return refused(QStringLiteral("%1: %2").arg(text, reason));
}

// The refusals of the start, the save and the preview: a held recording (as
// their buttons and keys are refused), and a window of the program that
// waits for the user (a message box, a dialog, the settings, the preview),
// in which the command would otherwise run. Empty when none applies.
std::optional<ControlAnswer> refusalBeforeCommand(AppContext& app)
{
    if (refuseWhileHeld(app))
        return refused(recordingHeldText());
    if (QApplication::activeModalWidget())
        return refused(control_text::kDialogOpen);
    return std::nullopt;
}

// Why the area cannot be recorded; empty when it can.
QString areaRefusal(AppContext& app, const CaptureRect& area)
{
    if (area.width() <= 0 || area.height() <= 0)
        return control_text::kAreaEmpty;
    const CaptureRect desktop = app.platform.screen->desktopRect();
    if (area.left < desktop.left || area.top < desktop.top || area.right > desktop.right
        || area.bottom > desktop.bottom) {
        return control_text::kAreaOutside.arg(area.left)
            .arg(area.top)
            .arg(area.width())
            .arg(area.height())
            .arg(desktop.left)
            .arg(desktop.top)
            .arg(desktop.width())
            .arg(desktop.height());
    }
    return {};
}

// A recording whose screen first asks the desktop for its pictures (a
// portal, which may ask the user) runs once its first frame is taken: the
// start is answered then, or refused with what the program said when the
// desktop gave no picture.
void answerOncePicturesCome(AppContext& app, const ControlReply& reply)
{
    auto* poll = new QTimer(&app.main);
    poll->setInterval(kPicturePollMs);
    QObject::connect(poll, &QTimer::timeout, poll, [&app, poll, reply] {
        // Until the tick took the first picture: a command after the answer
        // changes what the recording shows after its first picture.
        if (recordingRuns(app) && (app.state.frameCount == 0 || (app.state.frames && app.state.frames->starting())))
            return;
        // A stop under way draws the window before it says why it stopped.
        if (app.state.ending.underWay())
            return;
        poll->stop();
        poll->deleteLater();
        reply(recordingRuns(app) ? done(app.main.statusText()) : refusedAsShown(app));
    });
    poll->start();
}

std::optional<ControlAnswer> start(AppContext& app, const std::optional<CaptureRect>& area, const ControlReply& reply)
{
    if (std::optional<ControlAnswer> refusal = refusalBeforeCommand(app))
        return *refusal;
    // Its key would start afresh over the running one.
    if (recordingRuns(app))
        return refused(control_text::kAlreadyRecording);
    // The start would ask whether to save it; nothing is discarded unasked.
    if (app.state.hasUnsavedRecording == 1)
        return refused(control_text::kUnsavedFirst);
    if (area) {
        const QString why = areaRefusal(app, *area);
        if (!why.isEmpty())
            return refused(why);
    }
    // A selection in progress ends first, so that it does not put back the
    // area it found over the one given here.
    onSelectionCancel(app);
    if (area)
        chooseRegion(app, *area);
    else
        chooseFullScreen(app);

    QStringList messages;
    {
        const UnshownDialogs dialogs(app);
        runCommand(app, Command::Start);
        messages = dialogs.messages();
    }
    if (recordingRuns(app) && app.state.frames && app.state.frames->starting()) {
        answerOncePicturesCome(app, reply);
        return std::nullopt;
    }
    if (recordingRuns(app))
        return done(app.main.statusText());
    return refused(messages.isEmpty() ? control_text::kNotStarted : messages.join(QLatin1Char(' ')));
}

void replyToStart(AppContext& app, const std::optional<CaptureRect>& area, const ControlReply& reply)
{
    if (std::optional<ControlAnswer> answer = start(app, area, reply))
        reply(*answer);
}

ControlAnswer stop(AppContext& app)
{
    // Stopping is never refused while a recording runs, as its key is not.
    if (!recordingRuns(app))
        return refused(control_text::kNotRecording);
    runCommand(app, Command::Stop);
    return done(app.main.statusText());
}

ControlAnswer pause(AppContext& app)
{
    // Never refused while a recording runs, as its key is not.
    if (!recordingRuns(app))
        return refused(control_text::kNotRecording);
    runCommand(app, Command::Pause);
    return done(app.main.statusText());
}

ControlAnswer save(AppContext& app, const QString& file)
{
    // While a recording runs, what it holds so far, as its key saves it.
    if (std::optional<ControlAnswer> refusal = refusalBeforeCommand(app))
        return *refusal;
    if (runSaveTo(app, file))
        return done(app.main.statusText());
    return refusedAsShown(app);
}

// A save with edits is answered once the worker that re-encodes it ends.
void saveEdited(AppContext& app, const QString& file, const gif::GifEdit& edit, const ControlReply& reply)
{
    if (std::optional<ControlAnswer> refusal = refusalBeforeCommand(app)) {
        reply(*refusal);
        return;
    }
    saveRecordingEdited(app, file, edit, [&app, reply](bool written, const QString& reason) {
        if (written)
            reply(done(app.main.statusText()));
        else
            reply(refused(QStringLiteral("%1: %2").arg(output_text::kSaveFailed.chopped(1), reason)));
    });
}

void preview(AppContext& app, const ControlReply& reply)
{
    if (std::optional<ControlAnswer> refusal = refusalBeforeCommand(app)) {
        reply(*refusal);
        return;
    }
    // The preview returns once its window is closed; the command line is
    // answered as soon as it plays.
    bool answered = false;
    // Kept until the preview returns: the hook must not end itself while it runs.
    app.previewShown = [&app, &answered, &reply] {
        if (answered)
            return;
        answered = true;
        reply(done(app.main.statusText()));
    };
    runCommand(app, Command::Preview);
    app.previewShown = nullptr;
    if (!answered)
        reply(refusedAsShown(app));
}

} // namespace

void runControlRequest(AppContext& app, const ControlRequest& request, const ControlReply& reply)
{
    switch (request.command) {
    case ControlCommand::Start:
        replyToStart(app, request.area, reply);
        break;
    case ControlCommand::Stop:
        reply(stop(app));
        break;
    case ControlCommand::Toggle:
        if (recordingRuns(app))
            reply(stop(app));
        else
            replyToStart(app, request.area, reply);
        break;
    case ControlCommand::Save:
        if (request.edit)
            saveEdited(app, request.file, *request.edit, reply);
        else
            reply(save(app, request.file));
        break;
    case ControlCommand::Preview:
        preview(app, reply);
        break;
    case ControlCommand::Pause:
        reply(pause(app));
        break;
    }
}

void answerControlLine(AppContext& app, const QByteArray& line, const std::function<void(const QByteArray&)>& reply)
{
    QString error;
    const std::optional<ControlRequest> request = control::decodeRequest(line, &error);
    if (!request) {
        reply(control::encodeAnswer(refused(error)));
        return;
    }
    // The asker has given up (the program was busy): it reported the
    // command as not done, so it stays undone.
    if (request->answerByMs > 0 && QDateTime::currentMSecsSinceEpoch() > request->answerByMs) {
        reply(control::encodeAnswer(refused(control_text::kAskerGone)));
        return;
    }
    // Kept by value: a start may be answered later, from the event loop.
    runControlRequest(app, *request, [reply](const ControlAnswer& answer) { reply(control::encodeAnswer(answer)); });
}
