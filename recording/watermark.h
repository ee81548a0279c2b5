// The text and image watermarks stamped on each frame.
#pragma once

#include <QPoint>
#include <QString>
#include <optional>

struct RecorderState;
class DrawingSurface;
class FileService;

// The watermark's top-left corner on a frame of width x height for one of
// the positions "左上", "左下", "右上", "右下", "居中"; nullopt for any other
// text. The watermark's own size is not taken off.
std::optional<QPoint> watermarkPoint(const QString& position, int width, int height);

// The text watermark in the font, size, colour and style of the settings.
void drawTextWatermark(const RecorderState& state, DrawingSurface& frame);

// The image watermark, scaled to a tenth of the frame's width and height.
// The file is read for every frame; it is decoded again only when its bytes
// changed. A missing or undecodable file draws nothing.
void drawImageWatermark(RecorderState& state, FileService& files, DrawingSurface& frame);

// Drops the decoded image.
void releaseWatermarkImageCache(RecorderState& state);
