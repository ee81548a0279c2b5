/*
 * Bundles the gif library's timeline reading, editing and frame-by-frame decoding into one value
 * made of three functions, so that its users need not call the library directly.
 */
#include "platform/review_encoding.h"

#include "gif/gif_reader.h"

namespace {

class ReaderCursor : public FrameCursor {
public:
    bool open(const QString& path) { return reader_.open(path); }
    bool next(QImage& frame) override
    {
        // Every step other than Frame gives false and leaves `frame` as it was.
        if (reader_.next() != gif::GifReader::Step::Frame)
            return false;
        // A copy of its own: the reader draws the next frame into its canvas.
        frame = reader_.canvas().copy();
        return true;
    }

private:
    gif::GifReader reader_;
};

} // namespace

ReviewEncoding libraryReviewEncoding()
{
    return {[](const QString& path) { return gif::readTimeline(path); },
            [](const QString& input, const gif::GifEdit& edit, const QString& output, const gif::EditControl& control) {
                return gif::editGif(input, edit, output, control);
            },
            [](const QString& path) -> std::unique_ptr<FrameCursor> {
                auto cursor = std::make_unique<ReaderCursor>();
                // A file that does not open gives a null cursor, so the caller has to check the
                // pointer before asking for frames.
                if (!cursor->open(path))
                    return nullptr;
                return cursor;
            }};
}
