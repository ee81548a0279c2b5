/*
 * Loads the picture on the first call and keeps it.
 */
#include "recording/arrow_picture.h"

#include "ui/program_assets.h"

const PictureHandle& arrowPicture()
{
    static const PictureHandle arrow = loadPicture(assets::arrowCursor());
    return arrow;
}
