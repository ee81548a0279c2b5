// The file helpers on Windows: what was opened is checked through its handle
// (a disk file, no folder, no pipe or device), and removals look at every
// entry's attributes first so that a symbolic link or junction is removed as
// a link, never entered.
#include "platform/file_access.h"

#include <QDir>
#include <QRandomGenerator>

#include <aclapi.h>
#include <windows.h>

namespace files {

namespace {

std::wstring native(const QString& path)
{
    QString p = QDir::toNativeSeparators(path);
    while (p.size() > 3 && p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    return p.toStdWString();
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

bool isLink(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool removeTree(const std::wstring& folder)
{
    bool ok = true;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            const DWORD attributes = entry.dwFileAttributes;
            if (attributes & FILE_ATTRIBUTE_READONLY)
                SetFileAttributesW(path.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                // A link to a folder goes with RemoveDirectory, which removes
                // the link alone.
                if (!isLink(attributes))
                    ok = removeTree(path) && ok;
                ok = RemoveDirectoryW(path.c_str()) != 0 && ok;
            } else {
                ok = DeleteFileW(path.c_str()) != 0 && ok;
            }
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    return ok;
}

// Whether the object at `path` (not followed) is owned by this process's user.
bool ownedByUser(const std::wstring& path)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                              nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    bool same = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        char buffer[256];
        DWORD size = 0;
        if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size))
            same = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid) != 0;
        // Files made by an administrator belong to the Administrators group.
        char ownerBuffer[SECURITY_MAX_SID_SIZE];
        DWORD ownerSize = sizeof ownerBuffer;
        if (!same && CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, ownerBuffer, &ownerSize)
            && EqualSid(owner, ownerBuffer)) {
            BOOL member = FALSE;
            same = CheckTokenMembership(nullptr, ownerBuffer, &member) && member;
        }
        CloseHandle(token);
    }
    LocalFree(descriptor);
    return same;
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    Handle file(CreateFileW(native(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE || GetFileType(file.get()) != FILE_TYPE_DISK)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    const qint64 size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > maxBytes)
        return std::nullopt;
    QByteArray bytes;
    qint64 at = 0;
    constexpr qint64 kChunk = 64 * 1024;
    for (;;) {
        // The file may have grown since it was measured: read on in chunks,
        // one byte past the bound at most.
        if (at == bytes.size()) {
            const qint64 room = maxBytes - at;
            bytes.resize(at + (at < size ? size - at : (room < kChunk ? room + 1 : kChunk)));
        }
        DWORD got = 0;
        const DWORD want = DWORD(std::min<qint64>(bytes.size() - at, 1 << 30));
        if (!ReadFile(file.get(), bytes.data() + at, want, &got, nullptr))
            return std::nullopt;
        if (got == 0) {
            bytes.resize(at);
            return bytes;
        }
        at += got;
        if (at > maxBytes)
            return std::nullopt;
    }
}

bool removeFolderTree(const QString& path)
{
    const std::wstring folder = native(path);
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) || isLink(attributes))
        return false;
    const bool emptied = removeTree(folder);
    return RemoveDirectoryW(folder.c_str()) != 0 && emptied;
}

bool removeFile(const QString& path)
{
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return false;
    const std::wstring file = native(path);
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    return DeleteFileW(file.c_str()) != 0;
}

bool removeEmptyFolder(const QString& path)
{
    const std::wstring folder = native(path);
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) || isLink(attributes))
        return false;
    // Fails while anything is inside.
    return RemoveDirectoryW(folder.c_str()) != 0;
}

bool sameFile(const QString& a, const QString& b)
{
    // The volume and the file's index identify a file, whatever its name's
    // case or the links on the way.
    auto identify = [](const QString& path, BY_HANDLE_FILE_INFORMATION& info) {
        const Handle file(CreateFileW(native(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return file.get() != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file.get(), &info);
    };
    BY_HANDLE_FILE_INFORMATION first, second;
    return identify(a, first) && identify(b, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber
           && first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

FolderState folderState(const QString& path)
{
    const std::wstring folder = native(path);
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FolderState::Missing
                                                                              : FolderState::Foreign;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || isLink(attributes))
        return FolderState::Foreign;
    return ownedByUser(folder) ? FolderState::Own : FolderState::Foreign;
}

SocketPathState socketPathState(const QString&)
{
    return SocketPathState::Free;
}

QString makePrivateFolder(const QString& parent, const QString& namePrefix)
{
    // The temporary folder is in the user's own profile, which others may
    // not enter; a new folder there inherits that.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = namePrefix;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        const QString path = parent + QLatin1Char('/') + name;
        if (CreateDirectoryW(native(path).c_str(), nullptr))
            return QDir::fromNativeSeparators(path);
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return QString();
    }
    return QString();
}

} // namespace files
