/*
 * One helper passes the monotonic clock's present reading to the recording's clock, and both
 * public functions just convert its milliseconds.
 */
#include "recording/recorded_time.h"

#include "core/app_context.h"
#include "recording/frame_delay.h"

namespace {

qint64 recordedMs(AppContext& app)
{
    return app.state.clock.recordedMs(app.platform.clock->monotonicMs());
}

} // namespace

std::int64_t recordingCs(AppContext& app)
{
    return hundredthsOf(recordedMs(app));
}

std::int32_t recordedSeconds(AppContext& app)
{
    return std::int32_t(recordedMs(app) / 1000);
}
