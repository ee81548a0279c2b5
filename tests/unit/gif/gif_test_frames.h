// Frames and a small harness for the encoder tests.
#pragma once

#include "support/gif_decode.h"
#include "gif/encoder.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace giftest {

inline QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Pixels drawn from `colours` distinct colours, in random blocks.
inline QImage fewColours(int w, int h, int colours, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table.push_back(qRgb(int(random() % 256), int(random() % 256), int(random() % 256)) | 0xFF000000u);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, table[size_t(random() % table.size())]);
    // Make sure every colour occurs.
    for (int i = 0; i < colours && i < w * h; ++i)
        image.setPixel(i % w, i / w, table[size_t(i)]);
    return image;
}

// Photo-like: a smooth two-dimensional gradient with sensor noise.
inline QImage photoLike(int w, int h, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 4.0);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto c = [&](double v) { return std::clamp(int(v + noise(random)), 0, 255); };
            image.setPixel(x, y,
                           qRgb(c(20 + 220.0 * y / h), c(60 + 110.0 * x / w), c(140 - 50.0 * y / h + 40.0 * x / w)));
        }
    return image;
}

inline QImage withRect(QImage image, const QRect& rect, QRgb colour)
{
    QPainter painter(&image);
    painter.fillRect(rect, QColor::fromRgb(colour));
    return image;
}

struct Frame {
    QImage image;
    int delayCs = 10;
};

inline gif::RawFrame frameOf(const QImage& image)
{
    return gif::rawFrameFromImage(image);
}

inline std::unique_ptr<gif::Encoder> makeGifEncoder(const GifEncoderOptions& options = {})
{
    return std::make_unique<gif::Encoder>(options);
}

inline GifInfo info(int w, int h, int loop = 1, const QString& comment = QStringLiteral("by varnokel"))
{
    GifInfo header;
    header.width = std::uint16_t(w);
    header.height = std::uint16_t(h);
    header.loop = loop;
    header.comment = comment;
    return header;
}

inline void addFrames(gif::Encoder& encoder, const std::vector<Frame>& frames)
{
    FrameInfo frameInfo;
    for (const Frame& frame : frames) {
        frameInfo.delay = std::uint16_t(frame.delayCs);
        ASSERT_TRUE(encoder.addFrame(frameInfo, frameOf(frame.image)));
    }
}

// The screen at the start of each frame: after the last block begun by
// then (a frame may be written as several blocks, some shown ahead of it).
// Null images when the file ends too early.
inline std::vector<QImage> screensAtFrameTimes(const testgif::DecodedGif& gif, const std::vector<Frame>& frames)
{
    std::vector<QImage> screens;
    int start = 0;
    for (const Frame& frame : frames) {
        int shownAt = 0;
        QImage screen;
        for (const auto& block : gif.frames) {
            if (shownAt > start)
                break;
            screen = block.screen;
            shownAt += block.delayCs;
        }
        screens.push_back(screen);
        start += frame.delayCs;
    }
    return screens;
}

inline int totalDelayCs(const testgif::DecodedGif& gif)
{
    int total = 0;
    for (const auto& block : gif.frames)
        total += block.delayCs;
    return total;
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A temporary folder and an encoder, the way a recording uses it.
class EncoderTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("out.gif")) const { return dir.filePath(name); }

    // Begins, adds the frames, writes, decodes.
    testgif::DecodedGif roundTrip(const GifInfo& header, const std::vector<Frame>& frames,
                                  const GifEncoderOptions& options = {})
    {
        auto encoder = makeGifEncoder(options);
        encoder->reset();
        encoder->close();
        encoder->begin(header);
        addFrames(*encoder, frames);
        EXPECT_TRUE(encoder->writeFile(path()));
        QString error;
        auto decoded = testgif::decodeGifFile(path(), &error);
        EXPECT_TRUE(decoded.has_value()) << error.toStdString();
        return decoded.value_or(testgif::DecodedGif{});
    }

    QTemporaryDir dir;
};

} // namespace giftest
