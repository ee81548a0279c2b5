// The text and image watermarks stamped on each frame.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>

struct RecorderState;
class DrawingSurface;
class FileService;

// The top-left corner of a watermark of size `mark` on `frame` for one of the
// positions "左上", "左下", "右上", "右下", "居中"; nullopt for any other text.
// The corners keep 5 pixels from the left or right edge and 10 from the top
// or bottom edge; "居中" centres the watermark. A watermark that does not fit
// starts at the frame's top or left edge and is cut at the other.
std::optional<QPoint> watermarkPoint(const QString& position, QSize frame, QSize mark);

// The text watermark in the font, size, colour and style of the settings.
void drawTextWatermark(const RecorderState& state, DrawingSurface& frame);

// The image watermark, scaled to a tenth of the frame's width and height.
// The file is read for every frame; it is decoded again only when its bytes
// changed. A missing or undecodable file, one over 64 MiB, or a path that
// names no regular file (a FIFO, a device, a folder) draws nothing.
void drawImageWatermark(RecorderState& state, FileService& files, DrawingSurface& frame);
