#include "output/recording_rescue.h"

#include "core/app_context.h"
#include "core/core_texts.h"
#include "core/failure_report.h"
#include "output/output_texts.h"
#include "output/preview_save.h"
#include "output/recording_file_name.h"
#include "platform/failure.h"
#include "platform/qt/rescue_note.h"
#include "platform/qt/save_marker.h"
#include "recording/held_frame.h"
#include "recording/recorded_time.h"
#include "recording/recording_control.h"
#include "ui/main_window_intents.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

// A note names one path; anything longer is not ours.
constexpr qint64 kMaxNoteBytes = 64 * 1024;

// The file in `folder`, never replacing one that is there: a second rescue in
// the same second, or a file of the user's by that name, gets "_2", "_3"...
QString freePathIn(const QString& folder, const QString& fileName)
{
    const QString base = QFileInfo(fileName).completeBaseName();
    QString path = folder + QLatin1Char('/') + fileName;
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = folder + QLatin1Char('/') + base + QStringLiteral("_%1.gif").arg(n);
    return path;
}

void tellTerminal(const QString& line)
{
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

std::optional<QString> rescueRecording(AppContext& app)
{
    RecorderState& st = app.state;
    if (st.hasUnsavedRecording != 1 || !st.gif)
        return std::nullopt;
    // The frame on the screen goes in with its time so far; the screen is
    // not looked at again (its connection is what broke).
    if (recordingRuns(app))
        handOverHeldFrame(st, recordingCs(app));
    if (st.gif->framesAdded() == 0)
        return std::nullopt;
    st.gif->endFrames();

    const QString folder = QDir::fromNativeSeparators(saveStartFolder(app));
    const QString path = freePathIn(folder, recordingFileName(recordingStart(app)));
    bool written;
    {
        const SaveMarker marker(app.platform.files->settingsDirectory(), path);
        written = st.gif->writeFile(path);
    }
    if (!written) {
        warnFailure(output_text::kRescueFailed,
                    st.gif->writeFailure().value_or(Failure{Failure::Cause::WriteFailed, path, -1, {}}));
        return std::nullopt;
    }
    st.hasUnsavedRecording = 0;
    const QString shown = QDir::toNativeSeparators(path);
    writeRescueNote(app.platform.files->settingsDirectory(), shown);
    tellTerminal(output_text::kRescuedLine.arg(shown));
    return shown;
}

void tellRescuedRecording(AppContext& app)
{
    FileService& files = *app.platform.files;
    const QString note = rescueNotePath(files.settingsDirectory());
    if (!files.isFile(note))
        return;
    const QString rescued = rescuedPathOf(files.readFile(note, kMaxNoteBytes).value_or(QByteArray()));
    // Said once: gone before the box, so that a run ended while it shows
    // does not say it again.
    files.deleteFile(note);
    if (rescued.isEmpty())
        return;
    const QString text = output_text::kRescuedAtStart.arg(rescued);
    app.mainIntents.setStatusText(text);
    app.mainIntents.setStatusToolTip(rescued);
    app.platform.dialogs->messageBox(text, core_text::kMessageTitle, msgbox::Buttons::Ok);
}
