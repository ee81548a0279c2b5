// A command given to the running program from the command line, and its
// answer, as they travel over the single-instance channel: each one line of
// JSON carrying the protocol's version, so that a program and a command line
// of different versions tell each other so instead of misreading.
#pragma once

#include "gif/gif_edit.h"
#include "platform/types.h"

#include <QByteArray>
#include <QString>
#include <optional>

enum class ControlCommand { Start, Stop, Toggle, Save, Preview, Pause };

struct ControlRequest {
    ControlCommand command = ControlCommand::Start;
    // Start (and a toggle that starts): the rectangle in screen pixels;
    // nullopt is the whole screen.
    std::optional<CaptureRect> area;
    // Save: the file, as an absolute path.
    QString file;
    // When the asker stops waiting, in ms since the epoch (0: not said). A
    // program busy until after it leaves the request undone, rather than
    // doing what the command line already reported as not done.
    qint64 answerByMs = 0;
    // Save: the edits the file is written with (nothing: the recording as it
    // is). A save with edits travels as a command of its own, so that a
    // program without them refuses it rather than saving the whole recording.
    std::optional<gif::GifEdit> edit = std::nullopt;

    bool operator==(const ControlRequest&) const = default;
};

struct ControlAnswer {
    bool ok = false;
    // What the program says: its status text, or why it refused.
    QString message;

    bool operator==(const ControlAnswer&) const = default;
};

namespace control {

inline constexpr int kProtocolVersion = 1;

// One line each, ending in a newline.
QByteArray encodeRequest(const ControlRequest& request);
QByteArray encodeAnswer(const ControlAnswer& answer);

// A line without its newline. nullopt, with `error` set, for a line that is
// not a request of this version.
std::optional<ControlRequest> decodeRequest(const QByteArray& line, QString* error);
std::optional<ControlAnswer> decodeAnswer(const QByteArray& line);

} // namespace control
