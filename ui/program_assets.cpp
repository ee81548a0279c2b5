/*
 * Serves the embedded icon and cursor files, registering the resources before each access. Cursor
 * bytes are read once and kept, while the icon object is built on every call.
 */
#include "ui/program_assets.h"

#include <QFile>

// The resources live in a static library: register them before first use.
static void initResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(assets);
        return true;
    }();
    (void)done;
}

namespace assets {
namespace {

QByteArray readResource(const QString& path)
{
    initResources();
    QFile file(path);
    // A failed open yields an empty array, which the callers' statics then keep for the rest of
    // the run.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

QIcon programIcon()
{
    initResources();
    return QIcon(QStringLiteral(":/assets/tamrow.ico"));
}

const QByteArray& reticleCursor()
{
    static const QByteArray bytes = readResource(QStringLiteral(":/assets/reticle.cur"));
    return bytes;
}

const QByteArray& arrowCursor()
{
    static const QByteArray bytes = readResource(QStringLiteral(":/assets/arrow.cur"));
    return bytes;
}

} // namespace assets
