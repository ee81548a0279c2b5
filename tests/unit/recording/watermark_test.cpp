/*
 * Checks text and image watermarks as they end up in recorded frames. The position table calls
 * watermarkPoint directly, while the fixture's tests fill in the settings, record a blue screen
 * and look for pixels that are no longer blue. The pointer is parked outside the recorded area, so
 * that ink found in a frame stands for the watermark. Settings go in before start(), a tick takes
 * a frame, and the checks read the pixels the spy received.
 */
#include "recording/watermark.h"
#include "recording_fixture.h"

#include <QFile>

namespace {

const QRgb kBackground = qRgb(0, 0, 255);

// The bounding box of the pixels that differ from the background.
QRect inked(const QImage& image, QRgb background)
{
    // Starts null, and uniting a null rectangle with a pixel gives just that pixel, so a frame
    // without ink returns an empty box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

bool allOf(const QImage& image, const QRect& rect, QRgb colour)
{
    // right() and bottom() are inclusive in QRect, hence <=: QRect(395, 290, 5, 10) ends at (399,
    // 299). The rectangle must lie inside the image.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

} // namespace

TEST(WatermarkPoint, PositionTable)
{
    struct Case {
        const char* position;
        int width, height;
        std::optional<QPoint> point;
    };
    // Corners sit 5 pixels in from the side and 10 from the top or bottom; the centre is halved
    // with truncation. Nothing is clamped: a 3 x 4 frame gives 3 - 5 = -2 and 4 - 10 = -6. Names
    // must match exactly, so a trailing space already yields no point.
    const Case cases[] = {
        {"左上", 400, 300, QPoint(5, 10)},   {"左下", 400, 300, QPoint(5, 290)},
        {"右上", 400, 300, QPoint(395, 10)}, {"右下", 400, 300, QPoint(395, 290)},
        {"居中", 400, 300, QPoint(200, 150)}, {"居中", 401, 301, QPoint(200, 150)},
        {"居中", 1, 1, QPoint(0, 0)},         {"右下", 3, 4, QPoint(-2, -6)},
        {"", 400, 300, std::nullopt},        {"右下 ", 400, 300, std::nullopt},
        {"center", 400, 300, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(watermarkPoint(QString::fromUtf8(c.position), c.width, c.height), c.point)
            << c.position << " " << c.width << "x" << c.height;
}

class Watermarks : public RecordingFixture {
protected:
    void SetUp() override
    {
        fake.screen.image.fill(kBackground);
        fake.screen.pointerX = 630;  // the arrow stays off the area
        fake.screen.pointerY = 470;
        imagePath = fake.files.programDirectory() + QStringLiteral("/mark.png");
    }
    void writeImage(QColor colour, int size = 64)
    {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(colour);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(image.save(imagePath, "PNG"));
    }
    void useText(const char* position)
    {
        s().textWatermarkOn = 1;
        s().watermarkText = QStringLiteral("MMMM");
        s().watermarkFontSize = 20;
        s().watermarkFontBold = 1;
        s().watermarkTextColour = 0x000000FF;  // red
        s().watermarkPosition = QString::fromUtf8(position);
    }
    void useImage(const char* position)
    {
        s().imageWatermarkOn = 1;
        s().watermarkImagePath = imagePath;
        // Text and image share this one position, so with both on the later call decides for the
        // two.
        s().watermarkPosition = QString::fromUtf8(position);
    }
    QImage recordOneFrame(const CaptureRect& rect)
    {
        s().hasUnsavedRecording = 0;
        s().captureRect = rect;
        start();
        tick();
        stop();
        // The last frame is the right one whether or not the spy still holds those of earlier
        // recordings.
        return frameImage(spy->frames.size() - 1);
    }
    QString imagePath;
};

TEST_F(Watermarks, TextStartsAtThePositionInTheChosenFont)
{
    useText("右下");
    s().watermarkFontName = QStringLiteral("WenQuanYi Micro Hei");
    const QImage frame = recordOneFrame({0, 0, 400, 300});
    const QRect box = inked(frame, kBackground);
    ASSERT_FALSE(box.isEmpty());
    // The text point is (395, 290); up to three columns are allowed for blank space at the left of
    // the first glyph.
    EXPECT_GE(box.left(), 395);
    EXPECT_LE(box.left(), 398);
    EXPECT_GE(box.top(), 290);
    EXPECT_EQ(box.bottomRight(), QPoint(399, 299));  // cut at the frame's edges
    bool red = false;  // the colour of the settings, 0x00BBGGRR
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            red = red || frame.pixel(x, y) == qRgb(255, 0, 0);
    // One pure red pixel is enough, as glyph edges may blend with the blue.
    EXPECT_TRUE(red);

    DrawingSurface& target = *w().画板_目标;
    EXPECT_EQ(target.fontName, QStringLiteral("WenQuanYi Micro Hei"));
    EXPECT_EQ(target.fontSize, 20);
    EXPECT_TRUE(target.fontBold);
    EXPECT_EQ(target.textColour, 0x000000FF);
}

TEST_F(Watermarks, ImageIsScaledToATenthOfTheFrameAtThePosition)
{
    writeImage(Qt::red);
    useImage("左上");
    QImage frame = recordOneFrame({0, 0, 400, 300});
    // A tenth of 400 x 300, whatever the file's own shape: the 64 x 64 square is stretched.
    EXPECT_EQ(inked(frame, kBackground), QRect(5, 10, 40, 30));
    EXPECT_TRUE(allOf(frame, QRect(5, 10, 40, 30), qRgb(255, 0, 0)));

    s().watermarkPosition = QStringLiteral("右下");
    frame = recordOneFrame({0, 0, 400, 300});
    // Only 400 - 395 = 5 columns and 300 - 290 = 10 rows are left inside the frame; the rest of
    // the mark is cut off.
    EXPECT_EQ(inked(frame, kBackground), QRect(395, 290, 5, 10));
    EXPECT_TRUE(allOf(frame, QRect(395, 290, 5, 10), qRgb(255, 0, 0)));

    s().watermarkPosition = QStringLiteral("居中");
    frame = recordOneFrame({0, 0, 401, 301});
    // The mark's upper left corner, not its middle, lies on the centre point.
    EXPECT_EQ(inked(frame, kBackground), QRect(200, 150, 40, 30));

    s().watermarkPosition = QStringLiteral("中间");  // no such position: no watermark
    frame = recordOneFrame({0, 0, 400, 300});
    EXPECT_TRUE(inked(frame, kBackground).isEmpty());
}

TEST_F(Watermarks, ImageCoversTheText)
{
    writeImage(Qt::green);
    useText("左上");  // red
    useImage("左上");
    // Comes after useText, which sets 20; at 40 the letters reach past column 44, the image's
    // last.
    s().watermarkFontSize = 40;
    const QImage frame = recordOneFrame({0, 0, 400, 300});
    const QRect image(5, 10, 40, 30);
    EXPECT_TRUE(allOf(frame, image, qRgb(0, 255, 0)));
    EXPECT_GT(inked(frame, kBackground).right(), image.right());  // the text goes on to the right
}

TEST_F(Watermarks, ImageFileIsReadForEveryFrameAndAChangedFileShows)
{
    writeImage(Qt::red);
    useImage("左上");
    // One recording runs through the whole test, so frame numbers count on. The still tick adds no
    // frame: the five ticks up to the removal check give frames 0 to 3.
    s().captureRect = {0, 0, 400, 300};
    start();
    tick();
    const int reads = fake.files.readCount;
    tick();  // still: the file is not read
    EXPECT_EQ(fake.files.readCount, reads);
    nudgePointer();
    tick();
    EXPECT_EQ(fake.files.readCount, reads + 1);
    EXPECT_EQ(frameImage(1).pixel(20, 20), qRgb(255, 0, 0));

    writeImage(Qt::green, 32);
    nudgePointer();
    tick();
    EXPECT_EQ(frameImage(2).pixel(20, 20), qRgb(0, 255, 0));
    EXPECT_EQ(inked(frameImage(2), kBackground), QRect(5, 10, 40, 30));

    ASSERT_TRUE(QFile::remove(imagePath));  // gone: the frame comes without it
    nudgePointer();
    tick();
    ASSERT_EQ(takenFrames().size(), 4u);
    EXPECT_TRUE(inked(frameImage(3), kBackground).isEmpty());

    // A file that exists but does not decode is treated like a missing one: the frame is still
    // taken, without a mark.
    QFile garbage(imagePath);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not an image");
    garbage.close();
    nudgePointer();
    tick();
    EXPECT_TRUE(inked(frameImage(4), kBackground).isEmpty());
}
