#include "platform/review_encoding.h"

ReviewEncoding libraryReviewEncoding()
{
    return {[](const QString& path) { return gif::readTimeline(path); },
            [](const QString& input, const gif::GifEdit& edit, const QString& output, const gif::EditControl& control) {
                return gif::editGif(input, edit, output, control);
            }};
}
