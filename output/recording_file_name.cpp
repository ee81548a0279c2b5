/*
 * Names a recording after its start: at 12:00:30, with 30000 ms of monotonic time elapsed, the
 * name ends in "_120000.gif".
 */
#include "output/recording_file_name.h"

#include "core/app_context.h"

QString recordingFileName(const QDateTime& start)
{
    return QStringLiteral("Tamrow_%1.gif").arg(start.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

QDateTime recordingStart(AppContext& app)
{
    const qint64 sinceStartMs = app.platform.clock->monotonicMs() - app.state.clock.startedAtMs();
    return QDateTime::currentDateTime().addMSecs(-sinceStartMs);
}
