/*
 * Drives and inspects a real X desktop through command-line tools run as child processes, with
 * run() as the way to xdotool and xwininfo. The window queries parse xwininfo's text, so a failed
 * call and an unknown window look alike: 0, false or an empty rectangle. ForeignWindow builds on
 * them: it starts xmessage, finds the client by its title, then waits for the frame above it.
 */
#include "support/desktop_support.h"

#include "support/waits.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

namespace desktop {

int run(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(testwait::kDeadlineMs))
        return -1;
    // Gives a tool that reads standard input an end of file; otherwise it would wait until the
    // deadline.
    process.closeWriteChannel();
    if (!process.waitForFinished(testwait::kDeadlineMs)) {
        process.kill();
        process.waitForFinished(testwait::kDeadlineMs);
        return -1;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    // A crashed process has no meaningful exit code, so it counts as -1, as a failed start and a
    // timeout do.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool xdotool(const QStringList& arguments)
{
    return run(QStringLiteral("xdotool"), arguments) == 0;
}

bool screenShows(const QImage& image, QPoint at)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    // QImage compares unequal when the formats differ, so both sides become RGB32, which also
    // leaves alpha out of the comparison.
    const QImage shown = screen->grabWindow(0, at.x(), at.y(), image.width(), image.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    return shown == image.convertToFormat(QImage::Format_RGB32);
}

bool movePointer(QPoint to)
{
    if (!xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())}))
        return false;
    return testwait::pumpUntil([to] { return QCursor::pos() == to; });
}

bool settleWindowManager()
{
    QWidget marker;
    // The marker must not take the focus from the window a test is looking at.
    marker.setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    marker.setAttribute(Qt::WA_ShowWithoutActivating);
    marker.setGeometry(0, 0, 1, 1);
    marker.show();
    // Asks the X server, since Qt calls the widget visible as soon as show() returns, mapped or
    // not.
    return testwait::pumpUntil([&] { return isViewable(quint32(marker.winId())); });
}

namespace {

int field(const QString& text, const QString& name)
{
    // "Border width: 2" gives 2, and the optional minus lets a corner left of the screen through.
    // The match is case-sensitive, so "Width" does not hit "Border width".
    const QRegularExpression pattern(QRegularExpression::escape(name) + QStringLiteral(":\\s*(-?\\d+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString xwininfo(const QStringList& arguments)
{
    QString output;
    run(QStringLiteral("xwininfo"), arguments, &output);
    return output;
}

} // namespace

QRect xwininfoRect(quint32 window)
{
    const QString info = xwininfo({QStringLiteral("-id"), QString::number(window)});
    // Without this test a failed query would pass for a window of size 0 at the origin, because
    // field() returns 0 for what it cannot find.
    if (!info.contains(QStringLiteral("Absolute upper-left X")))
        return {};
    // With a corner at 100, a width of 300 and a border of 2, the result starts at 98 and is 304
    // wide.
    const int border = field(info, QStringLiteral("Border width"));
    // xwininfo's absolute corner lies inside the border.
    return QRect(field(info, QStringLiteral("Absolute upper-left X")) - border,
                 field(info, QStringLiteral("Absolute upper-left Y")) - border,
                 field(info, QStringLiteral("Width")) + 2 * border, field(info, QStringLiteral("Height")) + 2 * border);
}

quint32 parentOf(quint32 window)
{
    const QString info = xwininfo({QStringLiteral("-children"), QStringLiteral("-id"), QString::number(window)});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-fA-F]+)")).match(info);
    return match.hasMatch() ? match.captured(1).toUInt(nullptr, 16) : 0;
}

bool isViewable(quint32 window)
{
    return xwininfo({QStringLiteral("-id"), QString::number(window)}).contains(QStringLiteral("IsViewable"));
}

ForeignWindow::ForeignWindow(const QString& title, QPoint at) : process_(std::make_unique<QProcess>())
{
    process_->start(QStringLiteral("xmessage"),
                    {QStringLiteral("-title"), title, QStringLiteral("-geometry"),
                     QStringLiteral("+%1+%2").arg(at.x()).arg(at.y()), QStringLiteral("-buttons"), QStringLiteral("OK"),
                     QStringLiteral("a window of another program, for the tests")});
    process_->waitForStarted(testwait::kDeadlineMs);
    testwait::pumpUntil([&] {
        QString found;
        run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             QStringLiteral("^%1$").arg(title)},
            &found);
        // The search prints one id per line and the first is taken. No match gives an empty
        // string, which converts to 0 and keeps the wait going.
        client_ = found.split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0).toUInt();
        return client_ != 0;
    });
    // The window manager has framed and placed it once the frame is
    // viewable and no longer moves.
    QRect last;
    testwait::pumpUntil([&] {
        const quint32 outer = frame();
        const QRect now = outer ? xwininfoRect(outer) : QRect();
        // An outer window equal to the client has no frame yet. `last` starts empty, so the first
        // reading of a frame is only remembered and a second, equal one is needed.
        const bool settled = outer != client_ && isViewable(outer) && now == last;
        last = now;
        return settled;
    });
}

ForeignWindow::~ForeignWindow()
{
    process_->kill();
    process_->waitForFinished(testwait::kDeadlineMs);
}

quint32 ForeignWindow::frame() const
{
    quint32 window = client_;
    const quint32 root = [] {
        QString info;
        run(QStringLiteral("xwininfo"), {QStringLiteral("-root")}, &info);
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("Window id: (0x[0-9a-fA-F]+)")).match(info);
        return match.hasMatch() ? match.captured(1).toUInt(nullptr, 16) : 0u;
    }();
    // Climbs until the parent is the root: with client 0x20 inside 0x10 inside root 0x1, the first
    // step moves to 0x10 and the second returns it. A client without a frame returns itself, and
    // the depth limit ends a climb that never meets the root.
    for (int depth = 0; window && depth < 16; ++depth) {
        const quint32 parent = parentOf(window);
        if (parent == 0 || parent == root)
            return window;
        window = parent;
    }
    return 0;
}

} // namespace desktop
