/*
 * Answers platform calls from public fields that a test fills in beforehand, and notes many of the
 * calls so that the test can check them afterwards. Screen requests with a callback are answered
 * at once or held in a queue, depending on a flag, until the test releases them. Hot keys, tray,
 * profile and dialogs live purely in memory, whereas the file service does real work inside a
 * temporary directory of its own.
 */
#include "fake/fake_platform.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QWidget>
#include <utility>

FakeScreen::FakeScreen() : image(640, 480, QImage::Format_RGB32)
{
    // A new QImage holds uninitialised pixels, so it is filled to make snapshots repeatable.
    image.fill(Qt::darkCyan);
}

Picture FakeScreen::snapshotScreen()
{
    // Only whole-screen snapshots are counted; those of a rectangle go into the call list instead.
    ++snapshotCount;
    return picture::encode(image);
}

Picture FakeScreen::snapshotRect(const CaptureRect& rect, int)
{
    calls << QStringLiteral("snapshotRect %1 %2 %3 %4").arg(rect.left).arg(rect.top).arg(rect.right).arg(rect.bottom);
    // The request is already listed by now, so a test sees even an empty rectangle being asked
    // for. No painter could work on an image without width or height.
    if (rect.width() <= 0 || rect.height() <= 0)
        return {};
    QImage out(rect.width(), rect.height(), QImage::Format_RGB32);
    // Parts of the rectangle beyond the image stay black. With a 640 pixel wide image, a rectangle
    // from 600 to 700 gets 40 columns of picture and 60 black ones.
    out.fill(Qt::black);
    QPainter painter(&out);
    painter.drawImage(QPoint(0, 0), image, QRect(rect.left, rect.top, rect.width(), rect.height()));
    painter.end();
    return picture::encode(out);
}

std::unique_ptr<FrameSource> FakeScreen::openFrames(const CaptureRect& area)
{
    // Area and count are noted before the mode is looked at, so they hold for polled recordings
    // too.
    framesArea = area;
    ++framesOpened;
    if (!pushesFrames)
        return ScreenService::openFrames(area);
    auto mailbox = std::make_shared<FrameMailbox>();
    // Only a weak reference stays here, taken before the move empties the local pointer. Once the
    // recording lets go of its source, the mailbox expires and later deliveries do nothing.
    // Opening again redirects deliveries to the newest source.
    mailbox_ = mailbox;
    return std::make_unique<PushedFrames>(std::move(mailbox));
}

void FakeScreen::deliverFrame(const QImage& screenNow)
{
    if (const auto mailbox = mailbox_.lock())
        mailbox->deliver(picture::encode(screenNow));
}

void FakeScreen::endFrames(const QString& reason)
{
    if (const auto mailbox = mailbox_.lock())
        mailbox->end(reason);
}

// An unknown window leaves the caller's rectangle untouched.
bool FakeScreen::getWindowRect(WindowHandle window, CaptureRect& rect)
{
    const auto found = windowRects.find(window);
    if (found == windowRects.end())
        return false;
    rect = found->second;
    return true;
}

void FakeScreen::awaitScreenPicture(std::function<void(const QString&)> ready)
{
    if (holdsPictureWaits)
        pictureWaits_.push_back(std::move(ready));
    else
        ready({});
}

void FakeScreen::answerPictureWaits(const QString& failure)
{
    // The queue is emptied before the callbacks run, so one that waits again is held for the next
    // answer and does not alter the list being walked.
    const auto waits = std::exchange(pictureWaits_, {});
    for (const auto& ready : waits)
        ready(failure);
}

bool FakeScreen::askDesktopForWindow(std::function<void(const CaptureRect&, const QString&)> done)
{
    // On refusal the callback is neither kept nor called, so the caller must act on the false.
    if (!desktopPicksWindows)
        return false;
    // Held asks are ended before the new one is stored; in the other order the new one would be
    // answered with this failure as well.
    answerWindowAsks({}, QStringLiteral("桌面结束了屏幕共享, 录制已停止!"));
    windowAsks_.push_back(std::move(done));
    return true;
}

void FakeScreen::answerWindowAsks(const CaptureRect& area, const QString& failure)
{
    const auto asks = std::exchange(windowAsks_, {});
    for (const auto& done : asks)
        done(area, failure);
}

bool FakeScreen::setWindowAlpha(WindowHandle window, int alpha)
{
    alphas[window] = alpha;
    calls << QStringLiteral("alpha %1 %2").arg(window).arg(alpha);
    return true;
}

bool FakeScreen::captureMouse(WindowHandle window)
{
    capturedBy = window;
    calls << QStringLiteral("capture %1").arg(window);
    return true;
}

// Succeeds and is listed even when no window holds the mouse, unlike releaseKeyboard, which
// reports whether there was a holder.
bool FakeScreen::releaseMouse()
{
    capturedBy = 0;
    calls << QStringLiteral("release");
    return true;
}

void FakeScreen::awaitWindowGone(WindowHandle window, std::function<void()> gone)
{
    const QWidget* widget = window ? QWidget::find(WId(window)) : nullptr;
    // Listed before the callback runs, so calls made by the callback come after it. A handle that
    // belongs to no widget of this process gets no "shown".
    calls << QStringLiteral("gone %1%2").arg(window).arg(widget && widget->isVisible() ? " shown" : "");
    if (holdsWindowGoneWaits)
        windowGoneWaits_.push_back(std::move(gone));
    else
        gone();
}

void FakeScreen::answerWindowGoneWaits()
{
    const auto waits = std::exchange(windowGoneWaits_, {});
    for (const auto& gone : waits)
        gone();
}

bool FakeScreen::captureKeyboard(WindowHandle window)
{
    // Window 0 clears the present holder and is reported as a failure.
    keyboardHolder = window;
    return window != 0;
}

bool FakeScreen::releaseKeyboard()
{
    const bool held = keyboardHolder != 0;
    keyboardHolder = 0;
    return held;
}

int FakeHotkeys::registerHotkey(WindowHandle owner, HotkeyReceiver* receiver, int modifiers, int virtualKey)
{
    // A key is packed into one number: modifiers 2 with virtual key 65 is 2065. Virtual keys must
    // stay below 1000 for the numbers to be distinct.
    for (int held : heldElsewhere)
        if (held == modifiers * 1000 + virtualKey)
            return hotkey::kFailedId;
    // As the systems do: a combination is registered once, and a key the
    // system has not cannot be.
    if (!hasKey(modifiers, virtualKey) || active(modifiers, virtualKey))
        return hotkey::kFailedId;
    // The counter is raised first, so the first id is 0xC001. A refused key uses up no id.
    Registration r{owner, receiver, modifiers, virtualKey, ++nextId_, true};
    registrations.push_back(r);
    return r.id;
}

bool FakeHotkeys::unregisterHotkey(WindowHandle owner, int id)
{
    // Noted before the lookup, so unknown or repeated ids are listed as well. The owner is
    // recorded but not compared with the registration's.
    unregistered.push_back(id);
    unregisteredOwners.push_back(owner);
    for (auto& r : registrations)
        if (r.id == id && r.active) {
            // Entries are only marked inactive, which keeps the whole history of registrations
            // readable and frees the key for a new one.
            r.active = false;
            return true;
        }
    return false;
}

bool FakeHotkeys::hasKey(int modifiers, int virtualKey) const
{
    for (int key : missing)
        if (key == modifiers * 1000 + virtualKey)
            return false;
    return true;
}

// The pointer leads into the vector, so it may dangle after the next successful registerHotkey.
const FakeHotkeys::Registration* FakeHotkeys::active(int modifiers, int virtualKey) const
{
    for (const auto& r : registrations)
        if (r.active && r.modifiers == modifiers && r.virtualKey == virtualKey)
            return &r;
    return nullptr;
}

bool FakeHotkeys::press(int modifiers, int virtualKey)
{
    for (const auto& r : registrations)
        if (r.active && r.modifiers == modifiers && r.virtualKey == virtualKey) {
            // The receiver may register keys and so reallocate the vector; returning straight away
            // keeps the loop from touching it again.
            r.receiver->notify(r.id, 0);
            return true;
        }
    return false;
}

void FakeTray::install(const QIcon& newIcon, const QString& newTip, std::function<void(int)> handler)
{
    installed = true;
    icon = newIcon;
    tip = newTip;
    onEvent = std::move(handler);
}

void FakeTray::remove()
{
    // Icon, tip and handler are kept, so fire() still reaches the handler after removal.
    installed = false;
}

void FakeTray::setIcon(const QIcon& newIcon)
{
    if (installed)
        icon = newIcon;
}

void FakeTray::setTip(const QString& newTip)
{
    if (!installed)
        return;
    tip = newTip;
    tipsSet << newTip;
}

void FakeTray::popupMenu(QMenu* menu)
{
    // The menu is not opened. Its captions are copied now because the menu may change or go away
    // later; disabled items count, hidden ones do not.
    lastPopup = menu;
    lastPopupItems.clear();
    if (!menu)
        return;
    for (QAction* action : menu->actions())
        if (action->isVisible())
            lastPopupItems << action->text();
}

FakeFiles::FakeFiles()
{
    // The directory tree is deleted together with this object, so paths from it must not be used
    // afterwards.
    root_.setAutoRemove(true);
    QDir().mkpath(programDirectory());
    QDir().mkpath(systemTemporaryFolder());
    QDir().mkpath(homeFolder());
}

QString FakeFiles::picturesFolder()
{
    const QString pictures = homeFolder() + QStringLiteral("/Pictures");
    // Looked up on each call, so a test can create the folder midway.
    return QFileInfo(pictures).isDir() ? pictures : homeFolder();
}

bool FakeFiles::isFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

bool FakeFiles::createFolder(const QString& path)
{
    const bool made = QDir().mkpath(path);
    // Set on success as well, so folderFailure() speaks of the latest creation and not of an older
    // one. Deletions leave it alone.
    folderFailure_ = folderOutcome(made, path);
    return made;
}

bool FakeFiles::deleteFolder(const QString& path)
{
    return files::removeFolderTree(path);
}

bool FakeFiles::deleteFile(const QString& path)
{
    return files::removeFile(path);
}

bool FakeFiles::deleteEmptyFolder(const QString& path)
{
    return files::removeEmptyFolder(path);
}

bool FakeFiles::sameFile(const QString& a, const QString& b)
{
    return files::sameFile(a, b);
}

files::FolderState FakeFiles::folderState(const QString& path)
{
    return files::folderState(path);
}

QString FakeFiles::makePrivateFolder(const QString& namePrefix)
{
    const QString made = files::makePrivateFolder(systemTemporaryFolder(), namePrefix);
    // An empty path means failure, and as there is then no new folder to name, the outcome is
    // given for the parent.
    folderFailure_ = folderOutcome(!made.isEmpty(), systemTemporaryFolder());
    return made;
}

std::optional<QByteArray> FakeFiles::readFile(const QString& path, qint64 maxBytes)
{
    // Counts attempts, including reads that fail.
    ++readCount;
    return files::readRegularFile(path, maxBytes);
}

QString FakeProfile::read(const QString&, const QString& section, const QString& key, const QString& fallback)
{
    // The file path is ignored: all profile files share one map. A key stored with an empty value
    // is found, so the fallback is not used for it.
    const auto found = values.find(section + QLatin1Char('/') + key);
    return found == values.end() ? fallback : found.value();
}

bool FakeProfile::write(const QString&, const QString& section, const QString& key, const QString& value)
{
    if (failWrites)
        return false;
    values[section + QLatin1Char('/') + key] = value;
    return true;
}

bool FakeProfile::writeKeys(const QString&, const std::vector<ProfileWrite>& writes)
{
    // Checked before the first key, so a batch is stored entirely or not at all. Of duplicate keys
    // the last one wins.
    if (failWrites)
        return false;
    for (const ProfileWrite& w : writes)
        values[w.section + QLatin1Char('/') + w.key] = w.value;
    return true;
}

std::optional<Failure> FakeProfile::writeFailure() const
{
    // Follows the flag as it is now, whether or not a write was tried.
    return failWrites ? std::optional<Failure>(Failure{Failure::Cause::WriteFailed, {}, -1, {}}) : std::nullopt;
}

msgbox::Answer FakeDialogs::messageBox(const QString& text, const QString& title, msgbox::Buttons buttons)
{
    // Recorded before the hook runs, so the hook can look at the message and still queue its
    // answer.
    messages.push_back({text, title, buttons});
    if (whileOpen)
        whileOpen();
    // An Ok box takes nothing from the queue. With a single Yes queued, an Ok box, then two Yes/No
    // boxes return Ok, Yes and No.
    if (buttons == msgbox::Buttons::Ok)
        return msgbox::Answer::Ok;
    if (answers.empty())
        return msgbox::Answer::No;
    const msgbox::Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

namespace {

// The next queued answer of a file dialog; none queued is a cancel. The name
// is moved out as a QString: copying the optional out of the queue makes GCC
// (-O2 and up) warn of a maybe-uninitialised QString.
std::optional<QString> takeAnswer(std::deque<std::optional<QString>>& answers)
{
    if (answers.empty())
        return std::nullopt;
    // A queued empty optional is a deliberate cancel that takes up one turn: after it, the next
    // dialog gets the next entry. This is read before the pop destroys the entry.
    const bool chosen = answers.front().has_value();
    QString name = chosen ? std::move(*answers.front()) : QString();
    answers.pop_front();
    if (!chosen)
        return std::nullopt;
    return name;
}

} // namespace

std::optional<QString> FakeDialogs::saveFile(const QString& filter, const QString& defaultExtension,
                                             const QString& startFolder, const QString& proposedName)
{
    // The four lists grow together, so the same index in each describes the same call.
    saveFilters.push_back(filter);
    saveProposedNames.push_back(proposedName);
    saveExtensions.push_back(defaultExtension);
    saveStartFolders.push_back(startFolder);
    if (whileOpen)
        whileOpen();
    return takeAnswer(saveAnswers);
}

std::optional<QString> FakeDialogs::openFile(const QString& filter)
{
    openFilters.push_back(filter);
    return takeAnswer(openAnswers);
}

bool FakeDialogs::chooseFont(FontChoice& current)
{
    ++fontCalls;
    // On a cancel the caller's font is left as it was, though the call is counted.
    if (!fontConfirms)
        return false;
    current = fontResult;
    return true;
}
