/*
 * Builds one reason string from a failure's frame, path, cause and detail, and uses it for both
 * the tool tip and the warning line. showFailure sets the status first and then goes through
 * warnFailure, which puts the shown text in front of the same reason.
 */
#include "core/failure_report.h"

#include "core/failure_texts.h"
#include "platform/failure.h"
#include "ui/main_window_intents.h"

#include <QDir>
#include <QStringList>
#include <QtGlobal>

namespace {

QString causeText(Failure::Cause cause)
{
    switch (cause) {
    case Failure::Cause::DiskFull:
        return failure_text::kDiskFull;
    // Shares the return after the switch, which also covers a value outside the listed causes.
    case Failure::Cause::WriteFailed:
        break;
    case Failure::Cause::FolderNotMade:
        return failure_text::kFolderNotMade;
    case Failure::Cause::OutOfMemory:
        return failure_text::kOutOfMemory;
    case Failure::Cause::EncodingFailed:
        return failure_text::kEncodingFailed;
    case Failure::Cause::FrameRefused:
        return failure_text::kFrameRefused;
    case Failure::Cause::TextNotStorable:
        return failure_text::kTextNotStorable;
    case Failure::Cause::FileTooLarge:
        return failure_text::kFileTooLarge;
    case Failure::Cause::Unreadable:
        return failure_text::kUnreadable;
    case Failure::Cause::SourceEnded:
        return failure_text::kSourceEnded;
    }
    return failure_text::kWriteFailed;
}

// The text without its closing "!", as it leads a line.
QString withoutExclamation(QString text)
{
    // Strips ASCII and full-width marks alike, however many close the text.
    while (text.endsWith(QLatin1Char('!')) || text.endsWith(QChar(0xFF01)))
        text.chop(1);
    return text;
}

} // namespace

QString failureReason(const Failure& failure)
{
    QStringList parts;
    // Frames count from 0 here, so 2 is shown as 3; a negative frame adds no part.
    if (failure.frame >= 0)
        parts << failure_text::kFrame.arg(failure.frame + 1);
    if (!failure.path.isEmpty())
        parts << QDir::toNativeSeparators(failure.path);
    QString why = causeText(failure.cause);
    if (!failure.detail.isEmpty())
        why += QStringLiteral(" (%1)").arg(failure.detail);
    parts << why;
    return parts.join(QStringLiteral(": "));
}

QString failureLine(const QString& shownText, const Failure& failure)
{
    // Both texts go into a single arg call, so a "%2" inside the shown text is not replaced.
    return QStringLiteral("Tamrow: %1: %2").arg(withoutExclamation(shownText), failureReason(failure));
}

void warnFailure(const QString& shownText, const Failure& failure)
{
    qWarning().noquote() << failureLine(shownText, failure);
}

void showFailure(MainWindowIntents& main, const QString& statusText, const Failure& failure)
{
    main.setStatusFailure(statusText, failureReason(failure));
    warnFailure(statusText, failure);
}
