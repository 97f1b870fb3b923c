/*
 * Opens and reads externally named files with POSIX calls. OpenRegularFile checks the path with
 * lstat and resolves or refuses a symbolic link by policy. It then checks with stat, opens
 * non-blocking without following links, re-checks the open handle with fstat, restores blocking
 * mode and fills a TRegularFile. The object owns the descriptor until Close, a move or
 * ReleaseToStream hands it on, and pread from offset zero never moves the descriptor's position.
 */
#include "RegularFile.h"

#include "KLOError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString NativeDirOf(const QByteArray& Path)
{
    // For "a/b/c" this gives "a/b". A bare name gives "." and "/x" gives "/", so the result always
    // names a folder.
    const int Slash = Path.lastIndexOf('/');
    if (Slash < 0)
        return QStringLiteral(".");
    if (Slash == 0)
        return QStringLiteral("/");
    return QFile::decodeName(Path.left(Slash));
}

// The canonical path, or empty when it cannot be resolved.
QByteArray RealPath(const QByteArray& Path)
{
    char Buffer[PATH_MAX];
    if (::realpath(Path.constData(), Buffer) == nullptr)
        return {};
    return QByteArray(Buffer);
}

} // namespace

TRegularFile::~TRegularFile()
{
    Close();
}

TRegularFile::TRegularFile(TRegularFile&& Other) noexcept
    : FHandle(Other.FHandle), FSize(Other.FSize), FPath(std::move(Other.FPath))
{
    // The moved-from object is left closed, so its destructor does not close the handle a second
    // time.
    Other.FHandle = -1;
    Other.FSize = 0;
}

TRegularFile& TRegularFile::operator=(TRegularFile&& Other) noexcept
{
    if (this != &Other) {
        Close();
        FHandle = Other.FHandle;
        FSize = Other.FSize;
        FPath = std::move(Other.FPath);
        Other.FHandle = -1;
        Other.FSize = 0;
    }
    return *this;
}

void TRegularFile::Close()
{
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
    FSize = 0;
}

bool TRegularFile::ReadAll(QByteArray& Data, qint64 Limit, QString& Why)
{
    Data.clear();
    // The size check uses the size from opening. An unopened file falls through, so ReadPrefix
    // reports that it is not open.
    if (IsOpen() && FSize > Limit) {
        Why = QStringLiteral("文件“%1”太大（%2 字节），不能读取。").arg(FPath).arg(FSize);
        return false;
    }
    return ReadPrefix(Limit, Data, Why);
}

bool TRegularFile::ReadPrefix(qint64 MaxBytes, QByteArray& Data, QString& Why)
{
    Data.clear();
    if (!IsOpen()) {
        Why = QStringLiteral("文件没有打开。");
        return false;
    }
    // The size may have changed since opening; read what is there, up to the limit.
    QByteArray Buffer;
    // The buffer starts at the opened size, capped at MaxBytes and never negative; for example,
    // FSize 100 with MaxBytes 1000 gives 100 bytes first.
    Buffer.resize(qsizetype(qBound<qint64>(0, FSize, MaxBytes)));
    qint64 Done = 0;
    for (;;) {
        if (Done == Buffer.size()) {
            if (Done >= MaxBytes)
                break;
            // When the buffer fills below the limit it grows by up to 64 KiB. For example, after
            // 100 bytes with MaxBytes 1000 it grows to 1000; with MaxBytes 100 the loop ends
            // instead.
            Buffer.resize(qsizetype(qMin<qint64>(MaxBytes, Done + 65536)));
        }
        const ssize_t Got = ::pread(FHandle, Buffer.data() + Done, size_t(Buffer.size() - Done), off_t(Done));
        if (Got < 0) {
            if (errno == EINTR)
                continue;
            Why = QStringLiteral("读取文件“%1”时出错：%2").arg(FPath, SystemErrorText(errno));
            return false;
        }
        // Zero means end of file, so a file that shrank since opening ends the loop early.
        if (Got == 0)
            break;
        Done += Got;
    }
    Buffer.resize(qsizetype(Done));
    Data = std::move(Buffer);
    return true;
}

FILE* TRegularFile::ReleaseToStream()
{
    if (!IsOpen())
        return nullptr;
    FILE* Stream = ::fdopen(FHandle, "rb");
    if (Stream == nullptr)
        return nullptr; // the object still owns the file and closes it
    FHandle = -1;
    FSize = 0;
    return Stream;
}

TRegularFile OpenRegularFile(const QString& Path, TLinkPolicy Links, QString& Why)
{
    TRegularFile File;
    const QString Shown = QFileInfo(Path).fileName();
    QByteArray Native = QFile::encodeName(Path);
    // An embedded NUL would cut the name short at the system call, so such a path is refused.
    if (Path.isEmpty() || Native.contains('\0')) {
        Why = QStringLiteral("文件名“%1”无效。").arg(Path);
        return File;
    }

    struct stat Link {};
    if (::lstat(Native.constData(), &Link) != 0) {
        Why = errno == ENOENT ? QStringLiteral("找不到文件“%1”。").arg(Shown)
                              : QStringLiteral("无法打开文件“%1”：%2").arg(Shown, SystemErrorText(errno));
        return File;
    }
    if (S_ISLNK(Link.st_mode)) {
        if (Links == TLinkPolicy::NoLinks) {
            Why = QStringLiteral("文件“%1”是一个链接，不能打开。").arg(Shown);
            return File;
        }
        const QByteArray Target = RealPath(Native);
        if (Target.isEmpty()) {
            Why = QStringLiteral("找不到文件“%1”所指向的文件。").arg(Shown);
            return File;
        }
        if (Links == TLinkPolicy::LinksWithinFolder) {
            const QByteArray Folder = RealPath(QFile::encodeName(NativeDirOf(Native)));
            // The link's target must sit directly in the resolved folder of the link itself, so a
            // target in a subfolder is refused as well.
            if (Folder.isEmpty() || NativeDirOf(Target) != QFile::decodeName(Folder)) {
                Why = QStringLiteral("文件“%1”指向它所在的文件夹以外，不能打开。").arg(Shown);
                return File;
            }
        }
        Native = Target;
    }

    // Look before opening: opening some devices already does something.
    struct stat Before {};
    if (::stat(Native.constData(), &Before) != 0 || !S_ISREG(Before.st_mode)) {
        Why = QStringLiteral("“%1”不是一个普通文件，不能打开。").arg(Shown);
        return File;
    }
    // O_NONBLOCK: should the file have been swapped for a pipe meanwhile, open
    // returns at once and the check below refuses it.
    const int Handle = ::open(Native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (Handle < 0) {
        Why = QStringLiteral("无法打开文件“%1”：%2").arg(Shown, SystemErrorText(errno));
        return File;
    }
    struct stat Opened {};
    if (::fstat(Handle, &Opened) != 0 || !S_ISREG(Opened.st_mode)) {
        ::close(Handle);
        Why = QStringLiteral("“%1”不是一个普通文件，不能打开。").arg(Shown);
        return File;
    }
    // Blocking mode is restored so later reads behave normally. If F_GETFL fails, the handle stays
    // non-blocking.
    const int Flags = ::fcntl(Handle, F_GETFL);
    if (Flags >= 0)
        ::fcntl(Handle, F_SETFL, Flags & ~O_NONBLOCK);
    File.FHandle = Handle;
    File.FSize = qint64(Opened.st_size);
    File.FPath = Shown;
    return File;
}
