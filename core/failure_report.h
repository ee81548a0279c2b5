// Telling why an operation failed. The status text or message that says it
// failed stays as it is; the reason goes to stderr as one line and, beside a
// status text, into its part's tool tip.
#pragma once

#include <QString>

struct Failure;
class MainWindowIntents;

// Where and why, in plain words and then in the system's own:
// "/x/y.gif: 磁盘空间不足 (No space left on device)", "第 3 帧: 内存不足 (out of memory)".
QString failureReason(const Failure& failure);
// The line on stderr: "Tamrow: 保存失败: /x/y.gif: 磁盘空间不足 (No space left
// on device)" for the shown text "保存失败!".
QString failureLine(const QString& shownText, const Failure& failure);
void warnFailure(const QString& shownText, const Failure& failure);
// Shows `statusText` with the reason as its tool tip, and warns.
void showFailure(MainWindowIntents& main, const QString& statusText, const Failure& failure);
