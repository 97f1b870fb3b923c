#include "KLOLibrarySetup.h"

#include "data/KLODirs.h"
#include "platform/core/KLOError.h"
#include "platform/core/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// No file of the template comes near this; a larger one is not ours.
constexpr qint64 kMaxTemplateFileSize = qint64(1) << 30;
// Datas/ and its two folders: anything deeper is not ours either.
constexpr int kMaxTemplateDepth = 3;

// Makes a folder's new entries last: a power cut after the rename must not
// leave a library whose files are empty.
bool SyncFolder(const QString& Dir)
{
    const int Fd = ::open(QFile::encodeName(Dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0)
        return false;
    const bool Ok = ::fsync(Fd) == 0;
    ::close(Fd);
    return Ok;
}

bool CopyFileDurably(const QString& From, const QString& To, QString& Why)
{
    TRegularFile Source = OpenRegularFile(From, TLinkPolicy::NoLinks, Why);
    QByteArray Data;
    if (!Source.IsOpen() || !Source.ReadAll(Data, kMaxTemplateFileSize, Why))
        return false;
    QFile Target(To);
    if (!Target.open(QIODevice::WriteOnly | QIODevice::NewOnly) || Target.write(Data) != Data.size()
        || !Target.flush() || ::fsync(Target.handle()) != 0) {
        Why = QStringLiteral("写入文件“%1”失败：%2").arg(To, Target.errorString());
        return false;
    }
    return true;
}

bool CopyTree(const QString& From, const QString& To, int Depth, QString& Why)
{
    if (Depth > kMaxTemplateDepth) {
        Why = QStringLiteral("资源库模板“%1”的文件夹层次过多").arg(From);
        return false;
    }
    const QFileInfoList Entries = QDir(From).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& Entry : Entries) {
        const QString Target = To + Entry.fileName();
        if (!Entry.isSymLink() && Entry.isDir()) {
            if (!QDir().mkdir(Target)) {
                Why = QStringLiteral("无法建立文件夹“%1”").arg(Target);
                return false;
            }
            if (!CopyTree(Entry.filePath() + QLatin1Char('/'), Target + QLatin1Char('/'), Depth + 1, Why))
                return false;
            if (!SyncFolder(Target)) {
                Why = QStringLiteral("无法写入文件夹“%1”").arg(Target);
                return false;
            }
        } else if (!CopyFileDurably(Entry.filePath(), Target, Why)) {
            return false;
        }
    }
    return true;
}

// Renames From to To unless To exists meanwhile (another copy of the program
// made it first): an existing library is never replaced.
bool RenameIntoPlace(const QString& From, const QString& To, bool& Raced)
{
    Raced = false;
    const QByteArray Source = QFile::encodeName(From);
    const QByteArray Target = QFile::encodeName(To);
    int Rc = ::renameat2(AT_FDCWD, Source.constData(), AT_FDCWD, Target.constData(), RENAME_NOREPLACE);
    if (Rc != 0 && errno == EINVAL) // a file system without the flag: rename never replaces a non-empty folder
        Rc = ::rename(Source.constData(), Target.constData());
    if (Rc != 0 && (errno == EEXIST || errno == ENOTEMPTY))
        Raced = true;
    return Rc == 0;
}

bool Exists(const QString& Path)
{
    // A dangling link or a file named Datas counts too: it is not ours to replace.
    return QFileInfo(Path).exists() || QFileInfo(Path).isSymLink();
}

} // namespace

bool CreateLibraryFromTemplate(const QString& TemplateDir, const QString& LibraryDir, QString& Why)
{
    const QString Library = LibraryDir.endsWith(QLatin1Char('/')) ? LibraryDir : LibraryDir + QLatin1Char('/');
    const QString Datas = Library + QStringLiteral("Datas");
    if (Exists(Datas))
        return true;

    const QString Failed = QStringLiteral("无法在“%1”建立学习资源库：").arg(Library);
    if (!QFileInfo(TemplateDir).isDir()) {
        Why = Failed + QStringLiteral("找不到随程序安装的资源库模板“%1”。").arg(TemplateDir);
        return false;
    }
    if (!QDir().mkpath(Library)) {
        Why = Failed + QStringLiteral("无法建立文件夹。");
        return false;
    }
    // Removed again on every way out unless it became the library.
    QTemporaryDir Part(Library + QStringLiteral("Datas.part-XXXXXX"));
    if (!Part.isValid()) {
        Why = ChineseSentence(Failed + Part.errorString());
        return false;
    }
    const QString Source = TemplateDir.endsWith(QLatin1Char('/')) ? TemplateDir : TemplateDir + QLatin1Char('/');
    QString Reason;
    if (!CopyTree(Source, Part.path() + QLatin1Char('/'), 1, Reason)) {
        Why = ChineseSentence(Failed + Reason);
        return false;
    }
    if (!SyncFolder(Part.path())) {
        Why = Failed + QStringLiteral("无法写入临时文件夹“%1”。").arg(Part.path());
        return false;
    }
    bool Raced = false;
    if (!RenameIntoPlace(Part.path(), Datas, Raced)) {
        if (Raced)
            return true; // another start made it meanwhile; ours goes
        Why = ChineseSentence(Failed + SystemErrorText(errno));
        return false;
    }
    Part.setAutoRemove(false);
    SyncFolder(Library);
    return true;
}

bool PrepareLibrary(QString& Why)
{
    if (!QFileInfo(GetLibraryTemplateDir()).isDir())
        return true;
    return CreateLibraryFromTemplate(GetLibraryTemplateDir(), GetLibraryDir(), Why);
}
