/*
 * Logs each overridden call by name and keeps the frames as handed over, with no encoding, while
 * public flags set by the test decide what is refused or fails.
 */
#include "support/spy_encoder.h"

#include <QFile>

void SpyEncoder::reset()
{
    calls << QStringLiteral("reset");
    frames.clear();
    workerFailed = false;
}

void SpyEncoder::close()
{
    calls << QStringLiteral("close");
}

void SpyEncoder::begin(const GifInfo& newInfo)
{
    calls << QStringLiteral("begin");
    info = newInfo;
    frames.clear();
    workerFailed = false;
}

bool SpyEncoder::addFrame(const FrameInfo& frameInfo, const Picture& frame)
{
    // Logged even when the frame is then refused, so calls may hold more entries than frames.
    calls << QStringLiteral("addFrame");
    if (refuseFrames || workerFailed)
        return false;
    frames.push_back({frameInfo, frame});
    return true;
}

bool SpyEncoder::writeFile(const QString& path)
{
    calls << QStringLiteral("writeFile");
    writtenPaths.push_back(path);
    if (duringWrite)
        duringWrite(path);
    // Set in advance so that both early returns leave it in place; only a complete write clears
    // it.
    writeFailure_ = Failure{Failure::Cause::WriteFailed, path, -1, {}};
    if (!writeSucceeds)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(fileBytes) != fileBytes.size())
        return false;
    writeFailure_.reset();
    return true;
}
