// The texts a review's edit gives back when it writes nothing: the reason
// shown to the user (the review window, the command line's stderr).
#pragma once

#include <QString>

#include <cstdint>

namespace gif::edit_text {

inline const QString kNothingLeft = QStringLiteral("the trim and the cuts leave nothing of the recording");
inline const QString kBadTrim = QStringLiteral("the trim ends before it starts");
inline const QString kCropEmpty = QStringLiteral("the crop has no size");
inline const QString kCropOutside = QStringLiteral("the crop lies outside the picture");
inline const QString kBadScale = QStringLiteral("the scale must be one of 100, 75, 50 or 33 percent");
inline const QString kBadQuality = QStringLiteral("unknown quality step");
inline const QString kNoFrames = QStringLiteral("the recording has no frames");
inline QString doesNotFit(std::int64_t bytes)
{
    return QStringLiteral("does not fit in %1 bytes at the smallest setting").arg(bytes);
}
inline QString unreadable(const QString& path, const QString& why)
{
    return QStringLiteral("cannot read %1: %2").arg(path, why);
}
inline const QString kNotGif = QStringLiteral("not a GIF file");
inline const QString kDamaged = QStringLiteral("the GIF file is damaged");
inline const QString kTruncated = QStringLiteral("the GIF file ends too soon");
inline const QString kTooLarge = QStringLiteral("the picture is too large");

} // namespace gif::edit_text
