#include "core/recorder_state.h"

std::unique_ptr<RecorderState> initRecorderState(std::unique_ptr<GifEncoder> encoder)
{
    auto state = std::make_unique<RecorderState>();
    state->gif = std::move(encoder);
    state->captureRect = CaptureRect{};
    state->thumbnailRect = CaptureRect{};
    state->gifInfo = GifInfo{};
    state->gifInfo.loop = 1;
    state->frameInfo = FrameInfo{};
    state->frameInfo.delay = 60;
    return state;
}

void releaseRecorderState(std::unique_ptr<RecorderState>& state)
{
    if (!state)
        return;
    // In the order the state was built up: the encoder (and its worker
    // threads) and the frame source (and any thread of its own) first, then
    // the records and the owned texts and pictures.
    state->frames.reset();
    state->gif.reset();
    state->captureRect = CaptureRect{};
    state->thumbnailRect = CaptureRect{};
    state->thumbnailPicture.clear();
    state->gifInfo.comment.clear();
    state->gifInfo = GifInfo{};
    state->lastScreen.clear();
    state->watermarkImagePath.clear();
    state->watermarkImage.release();
    state->watermarkFontName.clear();
    state->watermarkPosition.clear();
    state->watermarkText.clear();
    state->stopFrameCountText.clear();
    state->stopSecondsText.clear();
    state->frameInfo = FrameInfo{};
    state.reset();
}
