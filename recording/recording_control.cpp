#include "recording/recording_control.h"

#include "app/app_context.h"
#include "output/preview_save.h"
#include "platform/allocator_tuning.h"
#include "recording/frame_delay.h"
#include "recording/frame_interval.h"
#include "recording/recording_commands.h"
#include "recording/watermark.h"
#include "ui/main_window.h"

#include <QCoreApplication>

namespace {

const QString kTitle = QStringLiteral("Tamrow提示");

} // namespace

void startRecording(AppContext& app)
{
    RecorderState& st = app.state;
    MainWindow& m = app.main;

    // 1. An unsaved animation: offer to save it instead of starting.
    if (st.hasUnsavedRecording == 1) {
        const msgbox::Answer answer = app.platform.dialogs->messageBox(
            QStringLiteral("上次录制信息未保存,是否保存?"), kTitle, msgbox::Buttons::YesNo);
        if (answer == msgbox::Answer::Yes) {
            saveRecording(app);
            return;
        }
    }

    // 2-3. The area, stored before it is checked.
    st.areaWidth = st.captureRect.right - st.captureRect.left;
    st.areaHeight = st.captureRect.bottom - st.captureRect.top;
    if (st.areaWidth <= 0 || st.areaHeight <= 0) {
        app.platform.dialogs->messageBox(QStringLiteral("未选中区域!"), kTitle, msgbox::Buttons::Ok);
        return;
    }

    // Without a positive interval the timer would never tick.
    const int intervalMs = frameIntervalMs(m);
    if (intervalMs <= 0) {
        app.platform.dialogs->messageBox(QStringLiteral("帧间隔必须大于0毫秒!"), kTitle, msgbox::Buttons::Ok);
        return;
    }

    keepLargeBlocksForReuse();

    // 4-9. A new, empty animation of the area's size.
    st.gif->reset();
    st.gif->close();
    st.gifInfo.width = std::uint16_t(st.areaWidth);
    st.gifInfo.height = std::uint16_t(st.areaHeight);
    m.画板1->setSurfaceSize(app.platform.screen->screenWidth(), app.platform.screen->screenHeight());
    m.画板_目标->setSurfaceSize(st.areaWidth, st.areaHeight);
    st.gifInfo.loop = m.组合框_播放次数->currentIndex() == 0 ? 1 : 0;
    st.gifInfo.comment = QStringLiteral("by varnokel");
    st.gif->begin(st.gifInfo);

    // 10-13. The counters; an empty last screen makes the first tick add a frame.
    st.frameCount = 0;
    st.pendingDelay = delayOfOneTickCs(intervalMs);
    st.lastScreen = QByteArray();
    st.startSecond = app.platform.clock->wallMinuteSecond();
    st.startMonotonicMs = app.platform.clock->monotonicMs();

    // 14-18. Run.
    m.时钟_录制->setIntervalMs(intervalMs);
    m.setStatusText(QStringLiteral("开始录制!"));
    offerRecordingCommands(m, RecordingPhase::Started);
    m.hide();
    st.hasUnsavedRecording = 1;
}

void stopRecording(AppContext& app)
{
    MainWindow& m = app.main;
    m.show();
    m.setPlacement(0);
    m.时钟_录制->setIntervalMs(0);
    // Let the window be drawn before going on.
    QCoreApplication::processEvents();
    m.setStatusText(QStringLiteral("录制完成!"));
    offerRecordingCommands(m, RecordingPhase::Stopped);
    // The decoded watermark image is only kept while frames are taken.
    releaseWatermarkImageCache(app.state);
}
