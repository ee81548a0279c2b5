#include "platform/wayland/wayland_screen.h"

#include "platform/wayland/pipewire_stream.h"
#include "platform/wayland/portal_token_file.h"
#include "platform/wayland/wayland_feed.h"
#include "platform/wayland/wayland_texts.h"
#include "platform/wayland/window_source.h"
#include "platform/qt/window_opacity.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDebug>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");

// Where the pointer is said to be when it is not known: far off every
// screen, so no arrow is drawn over the pictures.
constexpr int kPointerUnknown = -(1 << 20);

// The pictures of one recording: the feed's mailbox while it is open.
class WaylandFrames : public PushedFrames {
public:
    WaylandFrames(std::shared_ptr<WaylandFeed> feed, const std::shared_ptr<FrameMailbox>& mailbox)
        : PushedFrames(mailbox), feed_(std::move(feed)), mailbox_(mailbox.get())
    {
    }
    ~WaylandFrames() override { feed_->detach(mailbox_); }

private:
    std::shared_ptr<WaylandFeed> feed_;
    const FrameMailbox* mailbox_;
};

QRect qtPrimaryScreen()
{
    QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? QRect(QPoint(0, 0), screen->size() * screen->devicePixelRatio()) : QRect();
}

QString failureText(ScreenCastError error)
{
    switch (error) {
    case ScreenCastError::PortalMissing:
        return wayland_text::kPortalMissing;
    case ScreenCastError::Refused:
    case ScreenCastError::Closed:
        return wayland_text::kRefused;
    case ScreenCastError::SourceUnavailable:
        return wayland_text::kSourceUnavailable;
    case ScreenCastError::Failed:
        break;
    }
    return wayland_text::kFailed;
}

} // namespace

WaylandScreen::WaylandScreen(std::function<QString()> tokenFile, QObject* parent)
    : QObject(parent), tokenFile_(std::move(tokenFile)), portal_(std::make_unique<PortalScreenCast>())
{
    // The stream's end comes on its thread; the session is taken down here.
    feed_ = std::make_shared<WaylandFeed>([this] {
        QMetaObject::invokeMethod(
            this, [this] { sessionEnded(wayland_text::kStreamEnded); }, Qt::QueuedConnection);
    });
    feed_->onFirstPicture([this] {
        QMetaObject::invokeMethod(
            this, [this] { answerPictureWaits({}); }, Qt::QueuedConnection);
    });
    connect(portal_.get(), &PortalScreenCast::granted, this, &WaylandScreen::granted);
    connect(portal_.get(), &PortalScreenCast::failed, this, &WaylandScreen::failed);
    connect(portal_.get(), &PortalScreenCast::closed, this, [this] { sessionEnded(wayland_text::kClosed); });
    // A desktop that streams the whole output for a window needs no
    // question to the portal.
    if (window_source::offered(kScreenCastWindow, qEnvironmentVariable("XDG_CURRENT_DESKTOP")))
        askSourceTypes();
}

WaylandScreen::~WaylandScreen()
{
    // No frame comes once the stream stopped; then the session closes.
    stream_.reset();
    portal_.reset();
}

void WaylandScreen::askPortal()
{
    asked_ = true;
    feed_->restart();
    ScreenCastRequest request;
    if (showsWindow_) {
        // A window is asked for each time: the user picks it in the dialog.
        request.sourceTypes = kScreenCastWindow;
    } else {
        request.restoreToken = portal_token::read(tokenFile_());
    }
    portal_->start(request);
}

void WaylandScreen::granted(const ScreenCastGrant& grant)
{
    // The kept grant is the monitor's.
    const QString path = tokenFile_();
    if (!showsWindow_ && !grant.restoreToken.isEmpty() && grant.restoreToken != portal_token::read(path)
        && !portal_token::write(path, grant.restoreToken))
        qWarning().noquote() << "tamrow: the screen grant could not be kept in" << path;
    if (grant.sources.isEmpty()) {
        failed(ScreenCastError::SourceUnavailable, QStringLiteral("the portal granted no source"));
        return;
    }
    const ScreenCastSource& source = grant.sources.first();
    const QSize size = source.size.isValid() ? source.size : qtPrimaryScreen().size();
    // A window's pictures are the window alone, from the top left.
    const QPoint position = showsWindow_ ? QPoint(0, 0) : source.position;
    monitor_ = QRect(QPoint(qMax(0, position.x()), qMax(0, position.y())), size);
    feed_->setOrigin(monitor_.topLeft());
    stream_ = std::make_unique<PipeWireStream>();
    QString error;
    if (!stream_->start(grant.remote.fileDescriptor(), source.nodeId, feed_.get(), &error))
        sessionEnded(QStringLiteral("%1 (%2)").arg(wayland_text::kFailed, error));
}

void WaylandScreen::failed(ScreenCastError error, const QString& detail)
{
    qWarning().noquote() << "tamrow: the screen cast portal:" << detail;
    // The next recording asks again: the user may grant it then.
    asked_ = false;
    const QString reason = QStringLiteral("%1 (%2)").arg(failureText(error), detail);
    feed_->fail(reason);
    answerPictureWaits(reason);
    // No window was picked: the area chosen before it is the monitor's.
    showsWindow_ = false;
}

void WaylandScreen::sessionEnded(const QString& reason)
{
    // The status text and a message box say it too; the terminal keeps it.
    qWarning().noquote() << "tamrow:" << reason;
    endSession(reason);
}

// Ends the portal session and its stream: a recording of it stops, kept,
// and whoever waits for its picture is told why.
void WaylandScreen::endSession(const QString& reason)
{
    feed_->fail(reason);
    if (stream_)
        stream_->stop();
    stream_.reset();
    portal_->close();
    asked_ = false;
    monitor_ = QRect();
    answerPictureWaits(reason);
}

void WaylandScreen::switchSource(bool window)
{
    if (asked_) {
        // The other source's session ends; a recording of it (none runs
        // while an area is chosen) would stop here, kept.
        endSession(wayland_text::kClosed);
    }
    showsWindow_ = window;
}

bool WaylandScreen::askDesktopForWindow(std::function<void(const CaptureRect&, const QString&)> done)
{
    if (!windowPickUnavailable().isEmpty())
        return false;
    // Every press asks for a window anew.
    switchSource(true);
    pictureWaits_.push_back([this, done = std::move(done)](const QString& failure) {
        if (!failure.isEmpty()) {
            done({}, failure);
            return;
        }
        const QRect shown = monitor();
        done(CaptureRect{0, 0, shown.width(), shown.height()}, {});
    });
    askPortal();
    return true;
}

void WaylandScreen::showMonitor()
{
    if (showsWindow_)
        switchSource(false);
}

void WaylandScreen::awaitScreenPicture(std::function<void(const QString&)> ready)
{
    if (!feed_->latest().isEmpty()) {
        ready({});
        return;
    }
    pictureWaits_.push_back(std::move(ready));
    if (!asked_)
        askPortal();
}

void WaylandScreen::answerPictureWaits(const QString& failure)
{
    // An answer may ask again (a second region after a failure): it waits
    // in a fresh list.
    const std::vector<std::function<void(const QString&)>> waits = std::exchange(pictureWaits_, {});
    for (const auto& ready : waits)
        ready(failure);
}

QRect WaylandScreen::monitor() const
{
    if (monitor_.isEmpty())
        return qtPrimaryScreen();
    if (showsWindow_) {
        // The window's area is its pictures' size (its buffer may be the
        // monitor's, the window in it only by the crop).
        const QImage latest = picture::view(feed_->latest());
        return latest.isNull() ? monitor_ : QRect(QPoint(0, 0), latest.size());
    }
    // The stream's pictures have the monitor's resolution now, which may
    // have changed since the grant.
    const QSize size = feed_->pictureSize();
    return size.isValid() ? QRect(monitor_.topLeft(), size) : monitor_;
}

int WaylandScreen::screenWidth()
{
    return monitor().width();
}

int WaylandScreen::screenHeight()
{
    return monitor().height();
}

CaptureRect WaylandScreen::primaryRect()
{
    const QRect rect = monitor();
    return CaptureRect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

CaptureRect WaylandScreen::desktopRect()
{
    const QRect rect = monitor();
    return CaptureRect{0, 0, rect.left() + rect.width(), rect.top() + rect.height()};
}

QPoint WaylandScreen::pointer() const
{
    if (const std::optional<QPoint> metadata = feed_->pointer())
        return *metadata;
    // Qt knows the pointer only while it is over a window of ours; after it
    // left (or before it ever came) Qt's position is a stale one, which may
    // well lie over one of our windows.
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool overOurs = std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->isVisible() && window->underMouse();
    });
    if (overOurs)
        return QCursor::pos();
    return QPoint(kPointerUnknown, kPointerUnknown);
}

int WaylandScreen::mouseX()
{
    return pointer().x();
}

int WaylandScreen::mouseY()
{
    return pointer().y();
}

Picture WaylandScreen::snapshotScreen()
{
    Picture latest = feed_->latest();
    if (!latest.isEmpty())
        return latest;
    const CaptureRect desktop = desktopRect();
    Picture black = picture::allocateRgb32(desktop.width(), desktop.height());
    QImage view = picture::view(black);
    if (!view.isNull())
        view.fill(Qt::black);
    return black;
}

Picture WaylandScreen::snapshotRect(const CaptureRect& rect, int)
{
    constexpr qint64 kMaxSide = 1 << 16;
    const qint64 width = qint64(rect.right) - rect.left;
    const qint64 height = qint64(rect.bottom) - rect.top;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width * height > (qint64(1) << 26))
        return picture::allocateRgb32(0, 0);
    QImage out(int(width), int(height), QImage::Format_RGB32);
    out.fill(Qt::black);
    const QImage screen = picture::view(feed_->latest());
    if (!screen.isNull())
        QPainter(&out).drawImage(QPoint(-rect.left, -rect.top), screen);
    return picture::encode(out);
}

std::unique_ptr<FrameSource> WaylandScreen::openFrames(const CaptureRect&)
{
    auto mailbox = std::make_shared<FrameMailbox>();
    if (!asked_)
        askPortal();
    feed_->attach(mailbox);
    return std::make_unique<WaylandFrames>(feed_, mailbox);
}

QString WaylandScreen::framesUnavailable()
{
    if (asked_)
        return {};
    // Asked of the bus itself, which answers at once: a portal that is
    // running or that the bus would start.
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    if (names
        && (names->isServiceRegistered(kPortalService).value()
            || names->activatableServiceNames().value().contains(kPortalService)))
        return {};
    return wayland_text::kPortalMissing;
}

QString WaylandScreen::windowPickUnavailable()
{
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    if (!window_source::offered(kScreenCastWindow, desktop))
        return wayland_text::kNoWindowPick;
    if (!windowSources_ || window_source::offered(*windowSources_, desktop))
        return {};
    return wayland_text::kNoWindowPick;
}

void WaylandScreen::askSourceTypes()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QTimer::singleShot(0, this, [this] { sourceTypesAnswered(0); });
        return;
    }
    QDBusMessage message =
        QDBusMessage::createMethodCall(kPortalService, QStringLiteral("/org/freedesktop/portal/desktop"),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << QStringLiteral("org.freedesktop.portal.ScreenCast") << QStringLiteral("AvailableSourceTypes");
    // A portal the bus would have to start first is not asked: it offers none.
    message.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        const bool answered = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
        sourceTypesAnswered(answered ? reply.arguments().first().value<QDBusVariant>().variant().toUInt() : 0);
    });
}

void WaylandScreen::sourceTypesAnswered(quint32 types)
{
    const QString before = windowPickUnavailable();
    windowSources_ = types;
    const QString after = windowPickUnavailable();
    if (after == before)
        return;
    if (!after.isEmpty())
        qInfo().noquote() << "tamrow: the desktop's portal streams no single window: the window choice is off";
    if (limitsChanged_)
        limitsChanged_();
}

bool WaylandScreen::setWindowAlpha(WindowHandle window, int alpha)
{
    QWidget* widget = window ? QWidget::find(WId(window)) : nullptr;
    if (!widget)
        return false;
    // A window shown over a frozen picture of the screen (the region's
    // overlay) cannot be placed over the monitor by us: the desktop puts it
    // there full screen.
    const bool translucent = alpha > 1 && alpha < opacity::kOpaque;
    QWidget* top = widget->window();
    if (translucent && !top->isVisible())
        top->setWindowState(top->windowState() | Qt::WindowFullScreen);
    opacity::apply(
        widget, alpha,
        [this] {
            QImage image = picture::view(snapshotScreen());
            image.detach();
            return image;
        },
        QPoint(0, 0));
    return true;
}
