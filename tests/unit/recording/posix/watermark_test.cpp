/*
 * Checks where text and image watermarks land in recorded frames, first through the pure placement
 * function and then through whole recordings. The fixture paints the fake screen one flat blue, so
 * whatever differs from blue in a frame must be watermark, and its bounding box gives position and
 * size. Tests change the shared settings, record through start, tick and stop, and read the frames
 * back from the spy. Settings persist between recordings within a test, so a case changes only
 * what differs from the one before.
 */
#include "recording/watermark.h"
#include "recording_fixture.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pure blue, because the marks are pure red or green and can't be mistaken for it.
const QRgb kBackground = qRgb(0, 0, 255);

// The bounding box of the pixels that differ from the background.
QRect inked(const QImage& image, QRgb background)
{
    // A default QRect is null, and uniting it with a pixel's rectangle gives just that rectangle.
    // An image with no differing pixel therefore returns an empty box, which the tests read as "no
    // watermark".
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The rectangle must lie inside the image, since pixels are read without clipping. An empty
// rectangle gives true.
bool allOf(const QImage& image, const QRect& rect, QRgb colour)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

} // namespace

// Margins are 5 pixels at the sides and 10 at top and bottom. For a 40x30 mark in 400x300, the far
// corner is 400 - 5 - 40 = 355 and 300 - 10 - 30 = 260; the centre ignores margins.
TEST(WatermarkPoint, KeepsTheWatermarkInsideTheFrame)
{
    struct Case {
        const char* position;
        QSize frame, mark;
        // No value means the position name is unknown, which differs from a mark placed at (0, 0).
        std::optional<QPoint> point;
    };
    // Where margins give way, the start is held between 0 and frame minus mark: a 38x25 mark in
    // 40x30 moves from (5, 10) back to (2, 5), while at the far corner 40 - 5 - 38 = -3 is raised
    // to 0. Names must match exactly, so a trailing space is already unknown.
    const Case cases[] = {
        {"左上", {400, 300}, {40, 30}, QPoint(5, 10)},
        {"右上", {400, 300}, {40, 30}, QPoint(355, 10)},
        {"左下", {400, 300}, {40, 30}, QPoint(5, 260)},
        {"右下", {400, 300}, {40, 30}, QPoint(355, 260)},
        {"居中", {400, 300}, {40, 30}, QPoint(180, 135)},
        {"居中", {401, 301}, {40, 30}, QPoint(180, 135)},
        {"右下", {400, 300}, {0, 0}, QPoint(395, 290)},
        // Fits, but not with the margins: the margins give way.
        {"左上", {40, 30}, {38, 25}, QPoint(2, 5)},
        {"右下", {40, 30}, {38, 25}, QPoint(0, 0)},
        // Larger than the frame: starts at the frame's edge, cut at the other.
        {"右下", {40, 30}, {100, 50}, QPoint(0, 0)},
        {"居中", {40, 30}, {100, 50}, QPoint(0, 0)},
        {"左上", {40, 30}, {100, 50}, QPoint(0, 0)},
        {"居中", {1, 1}, {0, 0}, QPoint(0, 0)},
        {"", {400, 300}, {40, 30}, std::nullopt},
        {"右下 ", {400, 300}, {40, 30}, std::nullopt},
        {"center", {400, 300}, {40, 30}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(watermarkPoint(QString::fromUtf8(c.position), c.frame, c.mark), c.point)
            << c.position << " " << c.frame.width() << "x" << c.frame.height() << " mark " << c.mark.width() << "x"
            << c.mark.height();
}

class Watermarks : public RecordingFixture {
protected:
    void SetUp() override
    {
        fake.screen.image.fill(kBackground);
        fake.screen.pointerX = 630; // the arrow stays off the area
        fake.screen.pointerY = 470;
        imagePath = fake.files.programDirectory() + QStringLiteral("/mark.png");
    }
    // The source is square while the expected marks are 40x30, so these tests also fix that the
    // image is stretched to the target without keeping its proportions.
    void writeImage(QColor colour, int size = 64)
    {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(imagePath, "PNG"));
    }
    // Leaves the image watermark's switch alone, so it can be combined with useImage; both write
    // the one shared position, and the later call decides it. The font name is left to the caller.
    void useText(const char* position)
    {
        s().textWatermarkOn = 1;
        s().watermarkText = QStringLiteral("MMMM");
        s().watermarkFontSize = 20;
        s().watermarkFontBold = 1;
        s().watermarkTextColour = 0x000000FF; // red
        s().watermarkPosition = QString::fromUtf8(position);
    }
    void useImage(const char* position)
    {
        s().imageWatermarkOn = 1;
        s().watermarkImagePath = imagePath;
        s().watermarkPosition = QString::fromUtf8(position);
    }
    // Clears the unsaved mark first so that it can be called repeatedly in one test. Returns the
    // last frame the spy holds.
    QImage recordOneFrame(const CaptureRect& rect)
    {
        s().hasUnsavedRecording = 0;
        s().captureRect = rect;
        start();
        tick();
        stop();
        return frameImage(spy->frames.size() - 1);
    }
    QString imagePath;
};

// Every pixel of the watermark lands in the frame, keeping the margins, at
// every position: its ink has the size it has when drawn on its own.
TEST_F(Watermarks, TextAndImageLieWhollyInsideTheFrameAtEveryPosition)
{
    enum Side { Near, Far, Middle };
    struct Case {
        const char* position;
        Side x, y;
    };
    const Case cases[] = {
        {"左上", Near, Near}, {"右上", Far, Near}, {"左下", Near, Far}, {"右下", Far, Far}, {"居中", Middle, Middle},
    };
    writeImage(Qt::green);
    const CaptureRect area{0, 0, 400, 300};
    const int W = 400, H = 300;

    useText("左上");
    s().watermarkFontName = QStringLiteral("WenQuanYi Micro Hei");
    // Drawn at (0, 0), this gives the offset of the ink from the text's own box, which font
    // metrics put somewhere inside it. Without that offset, the margins couldn't be checked from
    // the pixels of a frame.
    DrawingSurface alone; // the text on its own, with room to spare
    QImage blank(1000, 400, QImage::Format_RGB32);
    blank.fill(kBackground);
    alone.setSurfaceSize(blank.width(), blank.height());
    alone.setBackgroundImage(blank);
    alone.fontName = s().watermarkFontName;
    alone.fontSize = s().watermarkFontSize;
    alone.fontBold = true;
    alone.textColour = s().watermarkTextColour;
    alone.writeText(0, 0, s().watermarkText);
    const QRect textInk = inked(alone.image(), kBackground);
    const QSize textBox = alone.textSize(s().watermarkText);
    ASSERT_FALSE(textInk.isEmpty());

    for (const Case& c : cases) {
        // The two switches are always set opposite, so the ink in a frame comes from one watermark
        // only.
        for (const bool text : {true, false}) {
            s().textWatermarkOn = text ? 1 : 0;
            s().imageWatermarkOn = text ? 0 : 1;
            s().watermarkImagePath = imagePath;
            s().watermarkPosition = QString::fromUtf8(c.position);
            const QImage frame = recordOneFrame(area);
            const QRect box = inked(frame, kBackground);
            const QSize whole = text ? textInk.size() : QSize(W / 10, H / 10);
            // Where the watermark's own box starts, taken back from its ink.
            const QPoint origin = text ? box.topLeft() - textInk.topLeft() : box.topLeft();
            // Placement goes by the text's measured box, not its ink, so the expected position is
            // computed from the box, whereas the cut-off check compares ink.
            const QSize size = text ? textBox : whole;
            SCOPED_TRACE(std::string(c.position) + (text ? " text" : " image"));
            EXPECT_EQ(box.size(), whole) << "cut off";
            // For the image on the x axis: Near gives 5, Far 400 - 5 - 40 = 355, Middle (400 - 40)
            // / 2 = 180.
            auto expected = [](Side side, int length, int mark, int margin) {
                return side == Near ? margin : side == Far ? length - margin - mark : (length - mark) / 2;
            };
            EXPECT_EQ(origin.x(), expected(c.x, W, size.width(), 5));
            EXPECT_EQ(origin.y(), expected(c.y, H, size.height(), 10));
        }
    }
}

// A text longer than the frame starts at the frame's left edge and is cut at
// the right one, wherever it is placed.
TEST_F(Watermarks, TextWiderThanTheFrameIsCutAtTheFarEdgeOnly)
{
    useText("右下");
    s().watermarkFontName = QStringLiteral("WenQuanYi Micro Hei");
    s().watermarkText = QStringLiteral("MMMMMMMMMMMMMMMMMMMM");
    for (const char* position : {"右下", "居中", "右上"}) {
        s().watermarkPosition = QString::fromUtf8(position);
        const QImage frame = recordOneFrame({0, 0, 120, 80});
        const QRect box = inked(frame, kBackground);
        SCOPED_TRACE(position);
        ASSERT_FALSE(box.isEmpty());
        // A few columns are allowed for the blank space before the first letter's ink; the text
        // itself starts at 0.
        EXPECT_LE(box.left(), 3);
        EXPECT_EQ(box.right(), 119);
        // Only the width overflows, so the vertical margin still holds and rows 70 to 79 stay
        // clear.
        EXPECT_LT(box.bottom(), 80 - 10);
    }
}

TEST_F(Watermarks, TextIsWrittenInTheChosenFontAndColour)
{
    useText("左上");
    s().watermarkFontName = QStringLiteral("WenQuanYi Micro Hei");
    const QImage frame = recordOneFrame({0, 0, 400, 300});
    const QRect box = inked(frame, kBackground);
    ASSERT_FALSE(box.isEmpty());
    // One pure red pixel is enough, as smoothed glyph edges may be mixed with the background.
    bool red = false; // the colour of the settings, 0x00BBGGRR
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            red = red || frame.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red);

    // The recording draws on this surface and leaves its font settings there, with the colour in
    // the same byte order as in the settings.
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
    EXPECT_EQ(inked(frame, kBackground), QRect(5, 10, 40, 30));
    EXPECT_TRUE(allOf(frame, QRect(5, 10, 40, 30), qRgb(255, 0, 0)));

    s().watermarkPosition = QStringLiteral("右下");
    frame = recordOneFrame({0, 0, 400, 300});
    EXPECT_EQ(inked(frame, kBackground), QRect(355, 260, 40, 30));
    EXPECT_TRUE(allOf(frame, QRect(355, 260, 40, 30), qRgb(255, 0, 0)));

    s().watermarkPosition = QStringLiteral("居中");
    // Both divisions round down: a tenth of 401x301 is 40x30, and (401 - 40) / 2 = 180, (301 - 30)
    // / 2 = 135.
    frame = recordOneFrame({0, 0, 401, 301});
    EXPECT_EQ(inked(frame, kBackground), QRect(180, 135, 40, 30));

    s().watermarkPosition = QStringLiteral("中间"); // no such position: no watermark
    frame = recordOneFrame({0, 0, 400, 300});
    EXPECT_TRUE(inked(frame, kBackground).isEmpty());
}

TEST_F(Watermarks, ImageCoversTheText)
{
    writeImage(Qt::green);
    useText("左上"); // red
    useImage("左上");
    // Large enough for the text to reach past column 44, the image's last. Both start at (5, 10),
    // so a wholly green rectangle shows that the image is drawn after the text.
    s().watermarkFontSize = 40;
    const QImage frame = recordOneFrame({0, 0, 400, 300});
    const QRect image(5, 10, 40, 30);
    EXPECT_TRUE(allOf(frame, image, qRgb(0, 255, 0)));
    EXPECT_GT(inked(frame, kBackground).right(), image.right()); // the text goes on to the right
}

TEST_F(Watermarks, ImageFileIsReadForEveryFrameAndAChangedFileShows)
{
    writeImage(Qt::red);
    useImage("左上");
    s().captureRect = {0, 0, 400, 300};
    start();
    tick();
    // Baseline after the first frame. A still tick takes no frame and so must not add a read; the
    // pointer nudge forces a frame and adds exactly one.
    const int reads = fake.files.readCount;
    tick(); // still: the file is not read
    EXPECT_EQ(fake.files.readCount, reads);
    nudgePointer();
    tick();
    EXPECT_EQ(fake.files.readCount, reads + 1);
    EXPECT_EQ(frameImage(1).pixel(20, 20), qRgb(255, 0, 0));

    // A different source size as well as colour: the mark stays 40x30 because its size comes from
    // the frame.
    writeImage(Qt::green, 32);
    nudgePointer();
    tick();
    EXPECT_EQ(frameImage(2).pixel(20, 20), qRgb(0, 255, 0));
    EXPECT_EQ(inked(frameImage(2), kBackground), QRect(5, 10, 40, 30));

    ASSERT_TRUE(QFile::remove(imagePath)); // gone: the frame comes without it
    nudgePointer();
    tick();
    ASSERT_EQ(takenFrames().size(), 4u);
    EXPECT_TRUE(inked(frameImage(3), kBackground).isEmpty());

    QFile garbage(imagePath);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not an image");
    // Closing flushes the bytes to disk before the next tick reads the file.
    garbage.close();
    nudgePointer();
    tick();
    EXPECT_TRUE(inked(frameImage(4), kBackground).isEmpty());
}

// Paths that name no regular file of a sensible size: each is no image, as a
// missing file is, and the frame is recorded without it.
TEST_F(Watermarks, APathToNoRegularFileOrAHugeFileIsNoImage)
{
    const QString dir = fake.files.programDirectory();
    const QString fifo = dir + QStringLiteral("/fifo");
    // Opening a fifo for reading blocks until a writer comes, and none does here, so code that
    // simply opened the path would hang the recording.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/folder")));
    // The link checks that the type of the target counts, not that of the link; reading /dev/zero
    // would never reach an end.
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(dir + QStringLiteral("/to-zero")).constData()), 0);
    // A picture that decodes, followed by zeros up to just over 64 MiB.
    writeImage(Qt::red);
    QFile huge(imagePath);
    // One byte over the bound, with the picture at the front still decodable, so it is the size
    // that must rule it out.
    ASSERT_TRUE(huge.resize(64 * 1024 * 1024 + 1));

    useImage("左上");
    const QString paths[] = {fifo, QStringLiteral("/dev/zero"), dir + QStringLiteral("/folder"),
                             dir + QStringLiteral("/to-zero"), imagePath};
    for (const QString& path : paths) {
        s().watermarkImagePath = path;
        const QImage frame = recordOneFrame({0, 0, 400, 300});
        // Exactly one frame each time: a refused image must not cost the recording its frame.
        EXPECT_EQ(spy->frames.size(), 1u) << path.toStdString();
        EXPECT_TRUE(inked(frame, kBackground).isEmpty()) << path.toStdString();
    }

    // The same picture within the bound shows.
    writeImage(Qt::red);
    // Writing the picture again replaces the huge file at the same path, which shows that the path
    // itself was not the reason for the refusal.
    EXPECT_EQ(inked(recordOneFrame({0, 0, 400, 300}), kBackground), QRect(5, 10, 40, 30));
}
