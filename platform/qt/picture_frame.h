// The encoder's frame for a Picture.
#pragma once

#include "gif/raw_frame.h"
#include "platform/picture.h"

// Views a Picture in our format without copying (copies it when its pixels
// are not 4-byte aligned); other image formats are decoded. Null when the
// bytes hold no picture.
gif::RawFrame rawFrameFromPicture(const Picture& picture);
