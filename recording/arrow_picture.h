// The mouse arrow drawn into every frame, decoded once from the program's
// cursor file. Its tip lies at (2, 4) of the 32 x 32 image; the frames place
// the image's top-left corner, not the tip, at the pointer's position.
#pragma once

#include "platform/picture.h"

const PictureHandle& arrowPicture();
