// Commands from the command line, run in the program through the routes of
// its buttons and hot keys, so that the same rules refuse them. A command
// line has nobody at the screen to answer a dialog: what would need one is
// refused instead (an unsaved recording before a start, a window of the
// program still open), and the start's message boxes become its answer.
#pragma once

#include "app/control_request.h"

#include <QByteArray>
#include <functional>

struct AppContext;

using ControlReply = std::function<void(const ControlAnswer& answer)>;

// Runs the request and calls `reply` once: when the command is done or
// refused; a preview once its window plays; a start whose screen asks the
// desktop for its pictures once the first came (later, from the event loop:
// `reply` is kept).
void runControlRequest(AppContext& app, const ControlRequest& request, const ControlReply& reply);

// A request line from the single-instance channel, answered by one line.
void answerControlLine(AppContext& app, const QByteArray& line, const std::function<void(const QByteArray&)>& reply);
