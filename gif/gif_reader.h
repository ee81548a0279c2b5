// GifReader: reads a GIF file one shown frame at a time, composing its
// images as a viewer does (disposal, transparency, restore-to-previous
// blocks), so that a long recording is never held decoded as a whole.
#pragma once

#include <QFile>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace gif {

class GifReader {
public:
    // Reads the header and the logical screen; false with error() set when
    // the file cannot be read or is no GIF.
    bool open(const QString& path);

    enum class Step { Frame, End, Failed };
    // Reads on to the next frame that is shown for a time (an image with a
    // delay above 0; images without one are drawn into it). With `decode`
    // false the pixels are skipped and canvas() stays as it was: for a look
    // at the time line alone.
    Step next(bool decode = true);

    // The picture shown by the last frame: RGB32, the logical screen's size
    // (pixels never painted are black).
    const QImage& canvas() const { return canvas_; }
    int delayCs() const { return delayCs_; }

    QSize size() const { return size_; }
    bool loops() const { return loops_; }
    // The comments read so far (those before the first frame once it is
    // read), joined.
    QString comment() const { return QString::fromUtf8(comment_); }
    const QString& error() const { return error_; }
    qint64 position() const { return consumed_; }
    qint64 fileSize() const { return fileSize_; }

private:
    bool fill();
    bool readByte(std::uint8_t& out);
    bool readBytes(std::uint8_t* out, qint64 count);
    bool skipSubBlocks();
    // Appends the data of the sub-blocks to out, or passes over them when out is null.
    bool readSubBlocks(QByteArray* out);
    bool readExtension();
    bool readImage(bool decode);
    bool decodeImage(int x, int y, int width, int height, bool interlaced, const std::vector<std::uint32_t>& palette);
    void disposePrevious();
    bool fail(const QString& why);

    QFile file_;
    QString path_;
    std::vector<std::uint8_t> buffer_;
    qint64 bufferAt_ = 0;
    qint64 bufferEnd_ = 0;
    qint64 consumed_ = 0;
    qint64 fileSize_ = 0;
    QString error_;

    QSize size_;
    std::vector<std::uint32_t> globalPalette_;
    bool loops_ = false;
    QByteArray comment_;
    QImage canvas_;

    // The graphic control that applies to the next image.
    int nextDelayCs_ = 0;
    int nextDisposal_ = 0;
    int nextTransparent_ = -1;
    // What the image drawn last asks for before the next one is drawn.
    int pendingDisposal_ = 0;
    QRect pendingRect_;
    std::vector<std::uint32_t> saved_; // beneath a restore-to-previous image
    int delayCs_ = 0;
    bool ended_ = false;
    bool endOfFile_ = false;
};

} // namespace gif
