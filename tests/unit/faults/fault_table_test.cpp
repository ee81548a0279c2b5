// One table of the faults real files meet (full disk, file-size limit,
// read-only folder, symbolic links, FIFOs, /dev/zero, oversized files, a
// writer killed part way) and the encoder running out of memory, against the
// operations that meet them (save, preview, settings save, watermark read,
// recording). Each row runs the real handlers with the real encoder and real
// files, and checks the user's files byte for byte, that nothing was left
// behind, what the user was told and why (the line on stderr, the status
// text's tool tip), and that the recording is still there.
#include "support/fault_env.h"
#include "support/gif_decode.h"
#include "support/modal_driver.h"
#include "support/warning_capture.h"

#include "app/commands.h"
#include "output/preview_save.h"
#include "recording/recording_control.h"
#include "settings/settings_window_handlers.h"
#include "ui/preview_window.h"
#include "ui/settings_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <new>
#include <sys/stat.h>

using namespace faultenv;

namespace {

enum class Operation { Save, Preview, SettingsSave, WatermarkRead, Record };

enum class Fault {
    FullDisk,
    FileSizeLimit,
    ReadOnlyFolder,
    DanglingLinkIntoReadOnlyFolder, // the chosen file is a link to a missing file in a read-only folder
    KilledWriter,
    KilledWriterInFolderEndingInSpace, // beside a folder of the same name without the space
    LinkedPreviewFolder,               // kovripTemp is a link to a folder of the user's
    PreviewFolderIsAFile,              // kovripTemp is a file of the user's
    OversizedResult,                   // the new file would be larger than its reader accepts
    Fifo,
    DevZero,
    Directory,
    OversizedFile, // a valid image padded past 64 MiB
    LinkToFifo,
    LinkToDevZero,
    LinkToOversizedFile,
    LinkToDirectory,
    OutOfMemory, // the encoder's work on a frame gets no memory
};

struct Row {
    const char* name;
    Operation operation;
    Fault fault;
};

const Row kRows[] = {
    {"SaveFullDisk", Operation::Save, Fault::FullDisk},
    {"SaveFileSizeLimit", Operation::Save, Fault::FileSizeLimit},
    {"SaveReadOnlyFolder", Operation::Save, Fault::ReadOnlyFolder},
    {"SaveDanglingLinkIntoReadOnlyFolder", Operation::Save, Fault::DanglingLinkIntoReadOnlyFolder},
    {"SaveKilledWriter", Operation::Save, Fault::KilledWriter},
    {"SaveKilledWriterInFolderEndingInSpace", Operation::Save, Fault::KilledWriterInFolderEndingInSpace},
    {"PreviewFullDisk", Operation::Preview, Fault::FullDisk},
    {"PreviewFileSizeLimit", Operation::Preview, Fault::FileSizeLimit},
    {"PreviewReadOnlyFolder", Operation::Preview, Fault::ReadOnlyFolder},
    {"PreviewLinkedFolder", Operation::Preview, Fault::LinkedPreviewFolder},
    {"PreviewFolderIsAFile", Operation::Preview, Fault::PreviewFolderIsAFile},
    {"SettingsFullDisk", Operation::SettingsSave, Fault::FullDisk},
    {"SettingsFileSizeLimit", Operation::SettingsSave, Fault::FileSizeLimit},
    {"SettingsReadOnlyFolder", Operation::SettingsSave, Fault::ReadOnlyFolder},
    {"SettingsOversizedResult", Operation::SettingsSave, Fault::OversizedResult},
    {"WatermarkFifo", Operation::WatermarkRead, Fault::Fifo},
    {"WatermarkDevZero", Operation::WatermarkRead, Fault::DevZero},
    {"WatermarkDirectory", Operation::WatermarkRead, Fault::Directory},
    {"WatermarkOversizedFile", Operation::WatermarkRead, Fault::OversizedFile},
    {"WatermarkLinkToFifo", Operation::WatermarkRead, Fault::LinkToFifo},
    {"WatermarkLinkToDevZero", Operation::WatermarkRead, Fault::LinkToDevZero},
    {"WatermarkLinkToOversizedFile", Operation::WatermarkRead, Fault::LinkToOversizedFile},
    {"WatermarkLinkToDirectory", Operation::WatermarkRead, Fault::LinkToDirectory},
    {"RecordOutOfMemory", Operation::Record, Fault::OutOfMemory},
};

// The system's words for an errno, as the program quotes them.
QString systemText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// Why a write into a read-only folder fails: the read-only mount for root,
// the folder's mode for anyone else.
QStringList readOnlyReasons(const QString& path, const QString& what)
{
    return {QStringLiteral("%1: %2 (%3)").arg(path, what, systemText(EROFS)),
            QStringLiteral("%1: %2 (%3)").arg(path, what, systemText(EACCES))};
}

// Told why, once: the one line of the program's on stderr is the shown
// text (without its "!") and one of `reasons`, and so is `toolTip` unless
// the text is no status text (nullopt).
void expectToldWhy(const WarningCapture& warnings, const QString& shown, const QStringList& reasons,
                   const std::optional<QString>& toolTip)
{
    QStringList lines;
    for (const QString& line : warnings.lines()) {
        if (line.startsWith(QStringLiteral("Tamrow: ")))
            lines << line;
    }
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    const QString lead = QStringLiteral("Tamrow: %1: ").arg(shown.chopped(1));
    ASSERT_TRUE(lines[0].startsWith(lead)) << lines[0].toStdString();
    EXPECT_TRUE(reasons.contains(lines[0].mid(lead.size()))) << lines[0].toStdString() << "\nexpected one of\n"
                                                             << reasons.join(QLatin1Char('\n')).toStdString();
    if (toolTip) {
        EXPECT_EQ(*toolTip, lines[0].mid(lead.size()));
    }
}

const QByteArray kOldGif = QByteArrayLiteral("GIF89a the user's earlier animation");
const QByteArray kUserFile = QByteArrayLiteral("a file of the user's");

// What a folder held, without the empty folders a preview may leave for its
// own use (kovripTemp, or a private one): anything inside them still counts.
QMap<QString, QByteArray> withoutEmptyPreviewFolders(QMap<QString, QByteArray> entries)
{
    for (auto it = entries.begin(); it != entries.end();) {
        const bool ours =
            it.key() == QStringLiteral("kovripTemp") || it.key().startsWith(QStringLiteral("tamrow-preview-"));
        it = ours && it.value() == "<folder>" ? entries.erase(it) : std::next(it);
    }
    return entries;
}

// The modes of the entries of `folder` that are not in `before` (not
// following links).
QMap<QString, mode_t> newFolderModes(const QString& folder, const QMap<QString, QByteArray>& before)
{
    QMap<QString, mode_t> modes;
    const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : QDir(folder).entryList(filter)) {
        struct stat info {};
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        if (!before.contains(name) && ::lstat(path.constData(), &info) == 0)
            modes[name] = info.st_mode;
    }
    return modes;
}

class FaultTable : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const QString* folder : {&programDir, &userDir, &tmpDir, &goodDir}) {
            ASSERT_TRUE(QDir().mkpath(*folder));
        }
        // Private folders a preview makes go where we can see them.
        oldTmpDir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmpDir));
    }
    void TearDown() override
    {
        if (oldTmpDir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmpDir);
    }

    // The recording must still be in the encoder: a save to a good folder
    // writes exactly the animation it held before the fault.
    void expectTheRecordingSavesWhole(RealProgram& program)
    {
        const QString good = goodDir + QStringLiteral("/after.gif");
        program.saveTo(good);
        EXPECT_EQ(program.status(), QStringLiteral("保存成功!"));
        EXPECT_EQ(program.state->hasUnsavedRecording, 0);
        EXPECT_EQ(readBytes(good), reference);
        const auto gif = testgif::decodeGifFile(good);
        ASSERT_TRUE(gif.has_value());
        EXPECT_EQ(int(gif->frames.size()), program.state->frameCount);
    }

    // Records, then keeps the bytes the encoder writes for this recording.
    void recordWithReference(RealProgram& program, int frames = 6)
    {
        program.record(frames);
        const QString path = root.filePath(QStringLiteral("reference.gif"));
        ASSERT_TRUE(program.state->gif->writeFile(path));
        reference = readBytes(path);
        QFile::remove(path);
        ASSERT_EQ(program.state->hasUnsavedRecording, 1);
    }

    void runSave(Fault fault);
    void runKilledWriter(Fault fault);
    void runPreview(Fault fault);
    void runSettingsSave(Fault fault);
    void runWatermarkRead(Fault fault);
    void runRecordOutOfMemory();

    QTemporaryDir root;
    const QString programDir = root.filePath(QStringLiteral("program"));
    const QString userDir = root.filePath(QStringLiteral("user"));
    const QString tmpDir = root.filePath(QStringLiteral("tmp"));
    const QString goodDir = root.filePath(QStringLiteral("good"));
    QByteArray oldTmpDir;
    QByteArray reference;
};

void FaultTable::runSave(Fault fault)
{
    std::optional<SmallDisk> disk;
    if (fault == Fault::FullDisk) {
        disk.emplace(userDir, 64 * 1024);
        if (!disk->active())
            GTEST_SKIP() << disk->reason().toStdString();
    }
    const QString target = userDir + QStringLiteral("/out.gif");
    const QString locked = root.filePath(QStringLiteral("locked"));
    if (fault == Fault::DanglingLinkIntoReadOnlyFolder) {
        ASSERT_TRUE(QDir().mkpath(locked));
        ASSERT_TRUE(QFile::link(locked + QStringLiteral("/out.gif"), target));
    } else {
        ASSERT_TRUE(writeBytes(target, kOldGif));
    }
    // The full disk has room for the old file and part of the new one.

    RealProgram program(programDir);
    recordWithReference(program);
    const auto userBefore = snapshot(userDir);
    const auto programBefore = snapshot(programDir);
    WarningCapture warnings;
    {
        std::optional<FileSizeLimit> limit;
        std::optional<ReadOnlyFolder> readOnly;
        if (fault == Fault::FileSizeLimit)
            limit.emplace(16 * 1024);
        if (fault == Fault::ReadOnlyFolder)
            readOnly.emplace(userDir);
        if (fault == Fault::DanglingLinkIntoReadOnlyFolder)
            readOnly.emplace(locked);
        if (readOnly) {
            ASSERT_TRUE(readOnly->active());
        }
        program.saveTo(target);
    }
    EXPECT_EQ(program.status(), QStringLiteral("保存失败!"));
    QStringList reasons;
    if (fault == Fault::FullDisk)
        reasons << target + QStringLiteral(": 磁盘空间不足 (%1)").arg(systemText(ENOSPC));
    else if (fault == Fault::FileSizeLimit)
        reasons << target + QStringLiteral(": 磁盘空间不足 (%1)").arg(systemText(EFBIG));
    else
        reasons = readOnlyReasons(target, QStringLiteral("无法写入"));
    expectToldWhy(warnings, QStringLiteral("保存失败!"), reasons, program.main->statusToolTip());
    EXPECT_EQ(program.state->hasUnsavedRecording, 1);
    EXPECT_EQ(snapshot(userDir), userBefore);
    EXPECT_EQ(snapshot(programDir), programBefore);
    if (fault == Fault::DanglingLinkIntoReadOnlyFolder) {
        EXPECT_TRUE(snapshot(locked).isEmpty());
    }
    disk.reset();
    expectTheRecordingSavesWhole(program);
}

void FaultTable::runKilledWriter(Fault fault)
{
    QString target = userDir + QStringLiteral("/out.gif");
    if (fault == Fault::KilledWriterInFolderEndingInSpace) {
        // The user's own files named as temporaries are: in the folder of the
        // save (of another name than the saved file's) and in the folder
        // whose name lacks only the final space.
        const QString folder = userDir + QStringLiteral("/trail ");
        const QString sibling = userDir + QStringLiteral("/trail");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir().mkpath(sibling));
        for (const QString& place : {folder, sibling})
            ASSERT_TRUE(writeBytes(place + QStringLiteral("/.mine.gif.tamrow-tmp-ABCDEF"), kUserFile));
        target = folder + QStringLiteral("/x.gif");
    }
    ASSERT_TRUE(writeBytes(target, kOldGif));
    const auto userBefore = snapshot(userDir);
    const auto programBefore = snapshot(programDir);

    QProcess writer;
    writer.start(QStringLiteral(FAULT_WRITER_PATH), {programDir, target, QStringLiteral("16384")});
    ASSERT_TRUE(writer.waitForFinished(60000));
    EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit)
        << "exit code " << writer.exitCode() << ": " << writer.readAllStandardError().toStdString();
    EXPECT_EQ(readBytes(target), kOldGif);
    EXPECT_NE(snapshot(userDir), userBefore) << "the killed save left no temporary file";

    // The next start removes what the killed save left, and a temporary file
    // an earlier interrupted write left in the program directory.
    ASSERT_TRUE(writeBytes(programDir + QStringLiteral("/.config.ini.tamrow-tmp-a1B2c3"), "[s]\r\nk=half"));
    RealProgram next(programDir);
    EXPECT_EQ(snapshot(userDir), userBefore);
    EXPECT_EQ(snapshot(programDir), programBefore);
}

void FaultTable::runPreview(Fault fault)
{
    const bool previewShows = fault == Fault::LinkedPreviewFolder || fault == Fault::PreviewFolderIsAFile;
    std::optional<SmallDisk> disk;
    if (fault == Fault::FullDisk) {
        disk.emplace(programDir, 64 * 1024);
        if (!disk->active())
            GTEST_SKIP() << disk->reason().toStdString();
    }
    // Where the program's temporary folder cannot be written, neither can any
    // other folder the preview might turn to.
    if (!previewShows)
        qputenv("TMPDIR", QFile::encodeName(programDir));
    const QString previewFolder = programDir + QStringLiteral("/kovripTemp");
    ASSERT_TRUE(writeBytes(programDir + QStringLiteral("/notes.txt"), kUserFile));
    if (fault == Fault::LinkedPreviewFolder) {
        ASSERT_TRUE(writeBytes(userDir + QStringLiteral("/keep.txt"), kUserFile));
        ASSERT_TRUE(writeBytes(userDir + QStringLiteral("/kovrip.gif"), kOldGif));
        ASSERT_TRUE(QFile::link(userDir, previewFolder));
    }
    if (fault == Fault::PreviewFolderIsAFile) {
        ASSERT_TRUE(writeBytes(previewFolder, kUserFile));
    }
    if (disk) {
        ASSERT_TRUE(disk->fill());
    }

    RealProgram program(programDir);
    recordWithReference(program);
    const auto userBefore = snapshot(userDir);
    const auto programBefore = snapshot(programDir);

    const auto tmpBefore = snapshot(tmpDir);
    QByteArray shown;
    QMap<QString, mode_t> tmpWhileOpen;
    QStringList titles;
    WarningCapture warnings;
    {
        std::optional<FileSizeLimit> limit;
        std::optional<ReadOnlyFolder> readOnly;
        if (fault == Fault::FileSizeLimit)
            limit.emplace(16 * 1024);
        if (fault == Fault::ReadOnlyFolder) {
            readOnly.emplace(programDir);
            ASSERT_TRUE(readOnly->active());
        }
        titles = driveModals([&] { previewRecording(*program.app); },
                             [&](QWidget& window) {
                                 auto* preview = qobject_cast<PreviewWindow*>(&window);
                                 if (preview) {
                                     shown = preview->图片框1->pictureBytes();
                                     tmpWhileOpen = newFolderModes(tmpDir, tmpBefore);
                                     // One row closes with the button, the other with the close box.
                                     if (fault == Fault::LinkedPreviewFolder)
                                         preview->按钮1->click();
                                     else
                                         preview->close();
                                 } else {
                                     window.close();
                                 }
                             });
    }
    EXPECT_EQ(program.state->hasUnsavedRecording, 1);
    EXPECT_EQ(snapshot(userDir), userBefore);
    if (!previewShows) {
        EXPECT_TRUE(titles.isEmpty());
        EXPECT_EQ(program.status(), QStringLiteral("预览失败!"));
        const QString file = previewFolder + QStringLiteral("/kovrip.gif");
        QStringList reasons;
        if (fault == Fault::FullDisk)
            reasons << file + QStringLiteral(": 磁盘空间不足 (%1)").arg(systemText(ENOSPC));
        else if (fault == Fault::FileSizeLimit)
            reasons << file + QStringLiteral(": 磁盘空间不足 (%1)").arg(systemText(EFBIG));
        else
            reasons = readOnlyReasons(previewFolder, QStringLiteral("无法创建文件夹"));
        expectToldWhy(warnings, QStringLiteral("预览失败!"), reasons, program.main->statusToolTip());
        EXPECT_EQ(withoutEmptyPreviewFolders(snapshot(programDir)), withoutEmptyPreviewFolders(programBefore));
        disk.reset();

        // With the fault gone the preview plays, and the reason of the
        // failure before goes with its status text.
        titles = driveModals([&] { previewRecording(*program.app); }, [](QWidget& window) { window.close(); });
        EXPECT_EQ(titles, QStringList{QStringLiteral("预览动画")});
        EXPECT_EQ(program.main->statusToolTip(), QString());
        expectTheRecordingSavesWhole(program);
        return;
    }

    // The preview plays this recording from a private folder of its own,
    // which its button removes (the close box leaves it for the closing).
    EXPECT_EQ(titles, QStringList{QStringLiteral("预览动画")});
    EXPECT_EQ(shown, reference);
    EXPECT_FALSE(tmpWhileOpen.isEmpty()) << "no private folder in the temporary folder";
    for (auto it = tmpWhileOpen.cbegin(); it != tmpWhileOpen.cend(); ++it) {
        EXPECT_TRUE(S_ISDIR(it.value())) << it.key().toStdString();
        EXPECT_EQ(it.value() & 0777, 0700u) << it.key().toStdString();
    }
    if (fault == Fault::LinkedPreviewFolder) {
        EXPECT_EQ(snapshot(tmpDir), tmpBefore);
    }
    EXPECT_EQ(snapshot(programDir), programBefore);

    // Closing the program removes its temporary folder, and still nothing of
    // the user's.
    onMainWindowClosing(*program.app);
    EXPECT_EQ(program.endProgramCalls, 1);
    EXPECT_EQ(snapshot(userDir), userBefore);
    EXPECT_EQ(snapshot(programDir), programBefore);
    EXPECT_EQ(snapshot(tmpDir), tmpBefore);
}

void FaultTable::runSettingsSave(Fault fault)
{
    std::optional<SmallDisk> disk;
    if (fault == Fault::FullDisk) {
        disk.emplace(programDir, 64 * 1024);
        if (!disk->active())
            GTEST_SKIP() << disk->reason().toStdString();
    }
    // Every key set, so that the file's bytes are known: the image path is
    // written early, the text later.
    const QString config = programDir + QStringLiteral("/config.ini");
    QStringList lines = {
        QStringLiteral("[嵌入水印]"),
        QStringLiteral("选择框_文字.选中=真"),
        QStringLiteral("选择框_图像.选中=假"),
        QStringLiteral("编辑框_图像位置.内容=a.png"),
        QStringLiteral("编辑框_文字内容.内容=旧的文字"),
        QStringLiteral("编辑框_文字内容.字体.字体名称=宋体"),
        QStringLiteral("编辑框_文字内容.字体.字体大小=9"),
        QStringLiteral("编辑框_文字内容.文本颜色=255"),
        QStringLiteral("[自动停止]"),
        QStringLiteral("选择框_总帧数.选中=假"),
        QStringLiteral("选择框_总时间.选中=假"),
        QStringLiteral("编辑框_总帧数.内容=500"),
        QStringLiteral("编辑框_总时间.内容=30"),
    };
    QByteArray before;
    QStringEncoder gbk("GBK");
    for (const QString& line : lines)
        before += QByteArray(gbk.encode(line)) + "\r\n";
    if (fault == Fault::OversizedResult) {
        // A comment fills the file to a few bytes under the reader's limit.
        const qint64 room = kMaxProfileFileBytes - before.size() - 2 - 8;
        before += ";" + QByteArray(room - 1, 'x') + "\r\n";
    }
    ASSERT_TRUE(writeBytes(config, before));
    if (disk) {
        ASSERT_TRUE(disk->fill());
    }

    RealProgram program(programDir);
    const auto programBefore = snapshot(programDir);
    WarningCapture warnings;
    bool ran = false;
    QTimer::singleShot(0, program.main.get(), [&] {
        SettingsWindow* w = program.app->settings;
        if (!w)
            return;
        ran = true;
        w->编辑框_图像位置->setText(QStringLiteral("b.png"));
        w->编辑框_文字内容->setPlainText(QString(300, QLatin1Char('n')));
        std::optional<FileSizeLimit> limit;
        std::optional<ReadOnlyFolder> readOnly;
        if (fault == Fault::FileSizeLimit)
            limit.emplace(rlim_t(before.size() + 64));
        if (fault == Fault::ReadOnlyFolder)
            readOnly.emplace(programDir);
        w->按钮_确定->click();
        readOnly.reset();
        limit.reset();
        if (SettingsWindow* open = program.app->settings)
            open->按钮_取消->click();
    });
    openSettings(*program.app);
    ASSERT_TRUE(ran);

    ASSERT_EQ(program.fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(program.fake.dialogs.messages[0].text, QStringLiteral("选项保存失败!"));
    QStringList reasons;
    if (fault == Fault::FullDisk)
        reasons << config + QStringLiteral(": 磁盘空间不足 (%1)").arg(systemText(ENOSPC));
    else if (fault == Fault::FileSizeLimit)
        reasons << config + QStringLiteral(": 磁盘空间不足 (%1)").arg(systemText(EFBIG));
    else if (fault == Fault::OversizedResult)
        reasons << config + QStringLiteral(": 文件将超过读取上限");
    else
        reasons = readOnlyReasons(config, QStringLiteral("无法写入"));
    expectToldWhy(warnings, QStringLiteral("选项保存失败!"), reasons, std::nullopt);
    EXPECT_TRUE(readBytes(config) == before) << "config.ini changed";
    EXPECT_TRUE(snapshot(programDir) == programBefore) << "the program directory changed";
}

void FaultTable::runWatermarkRead(Fault fault)
{
    const QString mark = root.filePath(QStringLiteral("mark"));
    const QString link = root.filePath(QStringLiteral("link"));
    QString path = mark;
    switch (fault) {
    case Fault::Fifo:
    case Fault::LinkToFifo:
        ASSERT_TRUE(makeFifo(mark));
        break;
    case Fault::DevZero:
    case Fault::LinkToDevZero:
        path = QStringLiteral("/dev/zero");
        break;
    case Fault::Directory:
    case Fault::LinkToDirectory:
        ASSERT_TRUE(QDir().mkpath(mark));
        break;
    default: {
        // A real image that the size alone makes too large to read.
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(mark, "PNG"));
        ASSERT_TRUE(makeSparseFile(mark, (64ll << 20) + 4096));
        break;
    }
    }
    if (fault == Fault::LinkToFifo || fault == Fault::LinkToDevZero || fault == Fault::LinkToOversizedFile
        || fault == Fault::LinkToDirectory) {
        ASSERT_TRUE(QFile::link(path, link));
        path = link;
    }

    // What the same recording looks like without an image.
    const int frames = 3;
    QByteArray withoutImage;
    {
        RealProgram plain(programDir);
        plain.state->imageWatermarkOn = 1;
        plain.state->watermarkImagePath = root.filePath(QStringLiteral("missing.png"));
        plain.state->watermarkPosition = QStringLiteral("左上");
        plain.record(frames, 64, 48);
        const QString out = root.filePath(QStringLiteral("plain.gif"));
        ASSERT_TRUE(plain.state->gif->writeFile(out));
        withoutImage = readBytes(out);
    }

    RealProgram program(programDir);
    program.state->imageWatermarkOn = 1;
    program.state->watermarkImagePath = path;
    program.state->watermarkPosition = QStringLiteral("左上");
    {
        AddressSpaceCap cap(2ll << 30);
        std::optional<FifoUnblocker> unblocker;
        if (fault == Fault::Fifo || fault == Fault::LinkToFifo)
            unblocker.emplace(mark, 10);
        program.record(frames, 64, 48);
        if (unblocker) {
            EXPECT_FALSE(unblocker->finish()) << "reading the image blocked on the FIFO";
        }
    }
    EXPECT_EQ(program.state->frameCount, frames);
    EXPECT_TRUE(program.state->watermarkImage.isNull());
    const QString out = root.filePath(QStringLiteral("marked.gif"));
    ASSERT_TRUE(program.state->gif->writeFile(out));
    EXPECT_TRUE(readBytes(out) == withoutImage) << "the frames were not recorded as without an image";
}

void FaultTable::runRecordOutOfMemory()
{
    // The encoder's work on the second frame gets no memory.
    GifEncoderOptions options;
    options.beforeAnalysis = [](int frame) {
        if (frame == 1)
            throw std::bad_alloc();
    };
    RealProgram program(programDir, options);
    program.state->captureRect = CaptureRect{0, 0, 160, 120};
    WarningCapture warnings;
    startRecording(*program.app);
    ASSERT_EQ(program.status(), QStringLiteral("开始录制!"));

    // Frames go on until the tick after the failure stops the recording.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (program.main->时钟_录制->intervalMs() != 0 && std::chrono::steady_clock::now() < deadline)
        program.tickWithNewPicture();
    ASSERT_EQ(program.main->时钟_录制->intervalMs(), 0) << "the recording went on after the failure";
    EXPECT_EQ(program.status(), QStringLiteral("帧编码失败,录制已停止!"));
    EXPECT_EQ(program.state->hasUnsavedRecording, 1);
    expectToldWhy(warnings, QStringLiteral("帧编码失败,录制已停止!"),
                  {QStringLiteral("第 2 帧: 内存不足 (out of memory)")}, program.main->statusToolTip());

    // What was encoded before the failure is kept; the save replaces the
    // reason with the saved file's path.
    const QString good = goodDir + QStringLiteral("/after.gif");
    program.saveTo(good);
    EXPECT_EQ(program.status(), QStringLiteral("保存成功!"));
    EXPECT_EQ(program.main->statusToolTip(), good);
    const auto gif = testgif::decodeGifFile(good);
    ASSERT_TRUE(gif.has_value());
    EXPECT_EQ(gif->frames.size(), 1u);
}

TEST_P(FaultTable, KeepsTheUsersFilesAndTheRecording)
{
    const Row& row = GetParam();
    switch (row.operation) {
    case Operation::Save:
        if (row.fault == Fault::KilledWriter || row.fault == Fault::KilledWriterInFolderEndingInSpace)
            runKilledWriter(row.fault);
        else
            runSave(row.fault);
        break;
    case Operation::Preview:
        runPreview(row.fault);
        break;
    case Operation::SettingsSave:
        runSettingsSave(row.fault);
        break;
    case Operation::WatermarkRead:
        runWatermarkRead(row.fault);
        break;
    case Operation::Record:
        runRecordOutOfMemory();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& test) { return std::string(test.param.name); });

} // namespace
