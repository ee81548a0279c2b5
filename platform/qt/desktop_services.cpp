/*
 * Implements the file, clock, dialog, style, link and tray services on top of Qt. Removal, bounded
 * reading and folder checks go to the files:: helpers, while createFolder and makePrivateFolder
 * also record an outcome that folderFailure() hands out until the next such call. Two choices
 * outlive the call that made them: the settings folder, decided once, and the last accepted font,
 * which from then on takes the place of the caller's. Both file dialogs translate their filter
 * with toQtFilter and return native separators. The tray methods cope with a missing icon, so they
 * may run before install() or after remove().
 */
#include "platform/qt/desktop_services.h"

#include "platform/qt/platform_texts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QColorDialog>
#include <QMenu>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QSystemTrayIcon>
#include <QThread>

QString DesktopFiles::programDirectory()
{
    QString dir = QCoreApplication::applicationDirPath();
    // The size check leaves a lone "/" intact, so a program in the root folder does not get an
    // empty path.
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

QString DesktopFiles::chooseSettingsDirectory(const QString& programDirectory, const QString& userConfigHome)
{
    // For a program in /usr/bin this looks in /usr/bin/../share/applications, that is
    // /usr/share/applications. The check comes before the write test, so an installed copy run by
    // a user who may write there still keeps its settings elsewhere.
    const bool installed =
        QFileInfo::exists(programDirectory + QStringLiteral("/../share/applications/org.tamrow.Tamrow.desktop"));
    if (!installed && QFileInfo(programDirectory).isWritable())
        return programDirectory;
    // The path is returned whether or not the folder could be made. mkpath also succeeds on a
    // folder that exists, so its permissions are set again then.
    const QString folder = userConfigHome + QStringLiteral("/tamrow");
    // Made for this user alone, as other settings folders are.
    if (QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

QString DesktopFiles::settingsDirectory()
{
    // An empty string marks the folder as not chosen yet. Keeping the first answer means that a
    // later change of permissions on the program folder cannot move the settings in the middle of
    // a run.
    if (settingsDirectory_.isEmpty()) {
        settingsDirectory_ = chooseSettingsDirectory(
            programDirectory(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    return settingsDirectory_;
}

bool DesktopFiles::isFile(const QString& path)
{
    // Links are followed: a link to a file counts, while a folder or a missing path does not.
    return QFileInfo(path).isFile();
}

bool DesktopFiles::createFolder(const QString& path)
{
    const bool made = QDir().mkpath(path);
    // Recorded after success too, so an old failure does not outlast a later attempt that worked.
    // A folder that already exists counts as made.
    folderFailure_ = folderOutcome(made, path);
    return made;
}

bool DesktopFiles::deleteFolder(const QString& path)
{
    // On POSIX a link at the path is refused, not followed. The helper goes on past entries it
    // cannot remove, so false may still mean that much of the content is gone.
    return files::removeFolderTree(path);
}

bool DesktopFiles::deleteFile(const QString& path)
{
    // On POSIX a link is removed itself and its target stays; a folder is refused.
    return files::removeFile(path);
}

bool DesktopFiles::deleteEmptyFolder(const QString& path)
{
    return files::removeEmptyFolder(path);
}

bool DesktopFiles::sameFile(const QString& a, const QString& b)
{
    // On POSIX this compares device and inode after following links, so two names of one file
    // match, and a path that does not exist matches nothing, not even itself.
    return files::sameFile(a, b);
}

files::FolderState DesktopFiles::folderState(const QString& path)
{
    return files::folderState(path);
}

QString DesktopFiles::makePrivateFolder(const QString& namePrefix)
{
    const QString parent = QDir::tempPath();
    const QString made = files::makePrivateFolder(parent, namePrefix);
    // An empty name means failure. The outcome is then reported for the parent, as there is no new
    // folder to name.
    folderFailure_ = folderOutcome(!made.isEmpty(), parent);
    return made;
}

std::optional<QByteArray> DesktopFiles::readFile(const QString& path, qint64 maxBytes)
{
    // An empty file gives an empty array; no value means that the file could not be read, is not a
    // regular file or exceeds maxBytes.
    return files::readRegularFile(path, maxBytes);
}

QString DesktopFiles::picturesFolder()
{
    // The system may name a pictures folder that was never created, hence the check before it is
    // offered; the home folder stands in.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return QDir::toNativeSeparators(pictures);
    return QDir::toNativeSeparators(QDir::homePath());
}

DesktopClock::DesktopClock()
{
    // elapsed() has a meaning only once the timer is started, so monotonicMs() counts from the
    // construction of this object.
    monotonic_.start();
}

int DesktopClock::wallMinuteSecond()
{
    const QTime now = QTime::currentTime();
    // Runs from 0 to 3599 and starts again each hour: 14:05:09 gives 5 * 60 + 9 = 309.
    return now.minute() * 60 + now.second();
}

qint64 DesktopClock::monotonicMs()
{
    return monotonic_.elapsed();
}

void DesktopClock::waitMs(int ms)
{
    // A negative wait would turn into a huge unsigned one. The sleep blocks the calling thread,
    // its event loop included.
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

namespace {

// Room a title bar takes beside its title: the window icon and the buttons.
constexpr int kTitleBarExtrasPx = 160;

// A box as narrow as a short message gets its title shortened by the window
// manager: widen it until the title fits, in a bold title font that may be
// half as large again as the box's own.
void fitTitle(QMessageBox& box, const QString& title)
{
    QFont font = box.font();
    font.setBold(true);
    // A title measuring 200 pixels asks for 200 * 3 / 2 + 160 = 460.
    const int width = QFontMetrics(font).horizontalAdvance(title) * 3 / 2 + kTitleBarExtrasPx;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // The spacer has no height and gets a row of its own below the others, across all columns, so
    // it widens the box without moving its content. The layout owns it from here on.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

msgbox::Answer DesktopDialogs::messageBox(const QString& text, const QString& title, msgbox::Buttons buttons)
{
    const QString shownTitle = title.isEmpty() ? QCoreApplication::applicationName() : title;
    QMessageBox box(QMessageBox::NoIcon, shownTitle, text);
    fitTitle(box, shownTitle);
    switch (buttons) {
    case msgbox::Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Without a Cancel button, Esc has to count as No.
        box.setEscapeButton(QMessageBox::No);
        break;
    case msgbox::Buttons::YesNoCancel:
        // Esc and the close box take the answer that changes nothing.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case msgbox::Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // Enter answers Yes wherever there is a question.
    if (buttons != msgbox::Buttons::Ok)
        box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return msgbox::Answer::Yes;
    case QMessageBox::No:
        return msgbox::Answer::No;
    case QMessageBox::Cancel:
        return msgbox::Answer::Cancel;
    default:
        // The Ok box's own button arrives here as well. Any other unexpected result becomes the
        // answer that Esc would give.
        if (buttons == msgbox::Buttons::YesNo)
            return msgbox::Answer::No;
        return buttons == msgbox::Buttons::YesNoCancel ? msgbox::Answer::Cancel : msgbox::Answer::Ok;
    }
}

QString toQtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Takes the parts in pairs: "Images|*.png;*.gif" becomes "Images (*.png *.gif)". A last
    // description without a pattern is dropped, and an empty filter gives an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already ends with its patterns in brackets is a
        // whole filter; another pair of brackets would show them twice.
        const QString bracketed = QLatin1Char('(') + patterns + QLatin1Char(')');
        // Spaces are left out on both sides, so "Images ( *.png )" is still recognised as ending
        // with "(*.png)".
        const QString ownPatterns = QString(description).remove(QLatin1Char(' '));
        if (ownPatterns.endsWith(QString(bracketed).remove(QLatin1Char(' '))))
            entries << description;
        else
            entries << QStringLiteral("%1 %2").arg(description, bracketed);
    }
    return entries.join(QStringLiteral(";;"));
}

std::optional<QString> DesktopDialogs::saveFile(const QString& filter, const QString& defaultExtension,
                                                const QString& startFolder, const QString& proposedName)
{
    QFileDialog dialog(nullptr, QString(), startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(toQtFilter(filter));
    // Added to a name typed without an extension.
    dialog.setDefaultSuffix(defaultExtension);
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    // A bare name stands in the name field, in the folder the dialog opens in.
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    // The second test guards constFirst(), which must not be called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

std::optional<QString> DesktopDialogs::openFile(const QString& filter)
{
    QFileDialog dialog(nullptr);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(toQtFilter(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

// Asks for the font first and for the colour second. Only a cancel in the font dialog makes the
// whole choice fail.
bool DesktopDialogs::chooseFont(FontChoice& current)
{
    // The chooser keeps the values of its last use, so a cancel hands back
    // what it held before and changes nothing.
    const FontChoice start = fontChosenBefore_ ? lastFont_ : current;
    QFont initial = QApplication::font();
    if (!start.faceName.isEmpty())
        initial.setFamily(start.faceName);
    // An empty name or a size of zero or less leaves the application's own value in place.
    if (start.size > 0)
        initial.setPointSize(start.size);
    initial.setBold(start.bold);
    initial.setItalic(start.italic);
    initial.setUnderline(start.underline);
    initial.setStrikeOut(start.strikeOut);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, nullptr, platform_text::kFontDialogTitle);
    if (!ok) {
        current = start;
        return false;
    }
    // Colour keeps red in its lowest byte: 0x0080FF unpacks to red 255, green 128, blue 0.
    const QColor startColour(start.colour & 0xFF, (start.colour >> 8) & 0xFF, (start.colour >> 16) & 0xFF);
    const QColor colour = QColorDialog::getColor(startColour, nullptr, platform_text::kColourDialogTitle);
    FontChoice result;
    result.faceName = chosen.family();
    // This is -1 for a font sized in pixels; the size test above then skips it at the next use.
    result.size = chosen.pointSize();
    result.bold = chosen.bold();
    result.italic = chosen.italic();
    result.underline = chosen.underline();
    result.strikeOut = chosen.strikeOut();
    // Cancelling the colour dialog gives an invalid colour: the new font is still taken, with the
    // colour from before.
    result.colour =
        colour.isValid() ? Colour(colour.red() | (colour.green() << 8) | (colour.blue() << 16)) : start.colour;
    lastFont_ = result;
    fontChosenBefore_ = true;
    current = result;
    return true;
}

bool DesktopShell::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void DesktopStyles::applyVisualStyles(int)
{
    // The factory returns null for a style it does not have, and the current one then stays.
    // QApplication takes ownership of the new style.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
}

DesktopTray::DesktopTray() = default;

DesktopTray::~DesktopTray()
{
    remove();
}

void DesktopTray::install(const QIcon& icon, const QString& tip, std::function<void(int kind)> onEvent)
{
    // A second install() destroys the earlier icon, and the connection to its callback goes with
    // it.
    icon_ = std::make_unique<QSystemTrayIcon>(icon);
    icon_->setToolTip(tip);
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [onEvent = std::move(onEvent)](QSystemTrayIcon::ActivationReason reason) {
                         if (!onEvent)
                             return;
                         // Other kinds of activation, such as a double click, are passed on as 0.
                         if (reason == QSystemTrayIcon::Trigger)
                             onEvent(tray::kLeftClick);
                         else if (reason == QSystemTrayIcon::Context)
                             onEvent(tray::kRightClick);
                         else
                             onEvent(0);
                     });
    icon_->show();
}

void DesktopTray::remove()
{
    if (icon_) {
        icon_->hide();
        icon_.reset();
    }
}

void DesktopTray::setIcon(const QIcon& icon)
{
    if (icon_)
        icon_->setIcon(icon);
}

void DesktopTray::setTip(const QString& tip)
{
    if (icon_)
        icon_->setToolTip(tip);
}

bool DesktopTray::available() const
{
    // False without an installed icon, even on a desktop that has a tray.
    return icon_ && QSystemTrayIcon::isSystemTrayAvailable();
}

void DesktopTray::hostChanged()
{
    // The callback gets no state, so a listener has to ask available() itself.
    if (availabilityChanged_)
        availabilityChanged_();
}

void DesktopTray::popupMenu(QMenu* menu)
{
    // popup() returns at once, so the menu must outlive this call.
    if (menu)
        menu->popup(QCursor::pos());
}

QString DesktopTray::toolTip() const
{
    return icon_ ? icon_->toolTip() : QString();
}

QRect DesktopTray::geometry() const
{
    return icon_ ? icon_->geometry() : QRect();
}
