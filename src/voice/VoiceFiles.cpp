/*
 * Names new voice files and puts voice files in place. Both ways in open the source once as a
 * regular file and then read only from that open handle. The copy goes through QSaveFile, so
 * Target changes only when commit succeeds. A saved take is opened with links refused. A picked
 * file may be reached through links, but it must first pass the wave check on the same handle.
 */
#include "VoiceFiles.h"

#include "audio/MediaPlayer.h"
#include "platform/core/Guid.h"
#include "platform/core/KLOError.h"
#include "platform/core/RegularFile.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Writes the whole of an open file to Target through a temporary file that
// is renamed over Target only once everything is on the disk.
bool CopyOpenFile(const TRegularFile& From, const QString& Target, QString& Why)
{
    QSaveFile To(Target);
    if (!To.open(QIODevice::WriteOnly)) {
        Why = To.errorString();
        return false;
    }
    QByteArray Buffer(1 << 16, Qt::Uninitialized);
    // pread reads from an advancing offset without moving the handle's own file position. A read
    // interrupted by EINTR is retried at the same offset, and a read of zero bytes marks the end.
    for (off_t Offset = 0;;) {
        const ssize_t Got = ::pread(From.Handle(), Buffer.data(), size_t(Buffer.size()), Offset);
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0) {
            Why = SystemErrorText(errno);
            // cancelWriting drops the temporary file, so Target keeps what it held before.
            To.cancelWriting();
            return false;
        }
        if (Got == 0)
            break;
        if (To.write(Buffer.constData(), Got) != Got) {
            Why = To.errorString();
            To.cancelWriting();
            return false;
        }
        Offset += Got;
    }
    if (!To.commit()) {
        Why = To.errorString();
        return false;
    }
    return true;
}

} // namespace

QString NewVoiceFileName()
{
    return NewGuidText() + QStringLiteral(".wav");
}

bool ReplaceWithCopy(const QString& Source, const QString& Target, QString& Why)
{
    const TRegularFile From = OpenRegularFile(Source, TLinkPolicy::NoLinks, Why);
    return From.IsOpen() && CopyOpenFile(From, Target, Why);
}

bool ImportVoiceFile(const QString& Picked, const QString& Target, QString& Why)
{
    const TRegularFile From = OpenRegularFile(Picked, TLinkPolicy::AnyLink, Why);
    if (!From.IsOpen())
        return false;
    // An empty reason from the wave check means the file passed; only then is the copy made.
    Why = WaveFileProblem(From.Handle(), Picked);
    return Why.isEmpty() && CopyOpenFile(From, Target, Why);
}
