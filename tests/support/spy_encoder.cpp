/*
 * Stands in for the encoder: each method here logs its name in `calls` before anything else, so
 * refused and failed calls are logged too. Flags set by the test decide the outcome.
 */
#include "support/spy_encoder.h"

#include <QFile>

bool SpyEncoder::reset()
{
    calls << QStringLiteral("reset");
    frames.clear();
    workerFailed = false;
    return true;
}

bool SpyEncoder::close()
{
    calls << QStringLiteral("close");
    return true;
}

bool SpyEncoder::begin(const GifInfo& newInfo)
{
    calls << QStringLiteral("begin");
    info = newInfo;
    frames.clear();
    workerFailed = false;
    return true;
}

bool SpyEncoder::addFrame(const FrameInfo& frameInfo, const Picture& frame)
{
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
    // Runs before writeSucceeds is read and the file opened, so the hook can still change the
    // outcome.
    if (duringWrite)
        duringWrite(path);
    if (!writeSucceeds)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(fileBytes) == fileBytes.size();
}
