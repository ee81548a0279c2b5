#include "gif/gif_edit.h"

namespace gif {

GifTimeline readTimeline(const QString&)
{
    GifTimeline timeline;
    timeline.error = QStringLiteral("not available");
    return timeline;
}

EditResult editGif(const QString&, const GifEdit&, const QString&, const EditControl&)
{
    EditResult result;
    result.error = QStringLiteral("not available");
    return result;
}

} // namespace gif
