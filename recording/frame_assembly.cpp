#include "recording/frame_assembly.h"

#include "core/app_context.h"
#include "recording/arrow_picture.h"
#include "recording/watermark.h"
#include "ui/main_window.h"

Picture assembleFrame(AppContext& app, const Picture& snapshot, int mouseX, int mouseY)
{
    RecorderState& st = app.state;
    DrawingSurface& screen = *app.main.画板1;
    DrawingSurface& frame = *app.main.画板_目标;

    // The snapshot at (0, 0): the surface shares the snapshot's pixels
    // instead of copying them; the arrow below makes its one copy.
    PictureHandle shot = loadPicture(snapshot);
    screen.drawPicture(shot, 0, 0);
    unloadPicture(shot);

    screen.drawPicture(arrowPicture(), mouseX, mouseY);
    // What is drawn becomes the background; handing the image over directly
    // gives the same picture as encoding and decoding it.
    screen.setBackgroundImage(screen.image());

    // Black where the area reaches beyond the screen.
    screen.copyTo(st.captureRect.left, st.captureRect.top, st.areaWidth, st.areaHeight, frame, 0, 0);

    if (st.textWatermarkOn == 1)
        drawTextWatermark(st, frame);
    if (st.imageWatermarkOn == 1)
        drawImageWatermark(st, *app.platform.files, frame);
    return frame.takePicture();
}
