/*
 * Keeps framed thumbnails on disk as one file per picture and recipe, named by the hex SHA-1 that
 * KeyHash builds from the recipe, Qt's version and the picture's path. Read opens an entry without
 * following links and accepts it only when all of these hold: its size fits the recipe, the
 * picture's change time is before the entry's modification time, and magic, layout, key, stamp and
 * pixel checksum all match. Write first checks that the images have the exact format and row
 * stride the raw layout assumes. It then writes the header and pixels to a temporary file in the
 * cache folder and renames it over the entry. Process-wide atomic counters record hits, misses and
 * writes.
 */
#include "KLOThumbnailCache.h"

#include "data/KLODirs.h"
#include "platform/core/RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Raise when the layout of an entry file changes.
constexpr quint32 kEntryLayout = 1;
constexpr char kMagic[8] = {'K', 'L', 'O', 'T', 'H', 'U', 'M', 'B'};

// An entry: this header, then the large thumbnail's pixels and the small
// one's, row after row as QImage::Format_RGB32 holds them.
struct TEntryHeader
{
    char Magic[8];
    quint32 Layout;
    quint32 Reserved;
    char Key[20]; // SHA-1 of the recipe, the drawing, Qt's version and the picture's path
    // Pads so that Stamp starts at offset 40, on an 8-byte boundary; Write zeroes it and the other
    // reserved field, and Read does not look at either.
    quint32 Reserved2;
    TPictureStamp Stamp;
    quint64 Checksum; // of the pixels
};
// 8 + 4 + 4 + 20 + 4 bytes bring Stamp to offset 40, its seven 8-byte fields take 56 and Checksum
// 8, which makes 104 with no padding. The header is written and read as raw bytes, so any change
// to this struct changes the file format and needs kEntryLayout raised.
static_assert(sizeof(TEntryHeader) == 104 && std::is_trivially_copyable_v<TEntryHeader>);

// Relaxed counts: they only tally events and order nothing else.
std::atomic<int> Hits{0};
std::atomic<int> Misses{0};
std::atomic<int> Writes{0};

// Device and inode tell which file was opened, and size and both nanosecond times tell its
// version; the change time also moves on metadata changes such as a rename over the file.
TPictureStamp StampOf(const struct stat& S)
{
    return TPictureStamp{quint64(S.st_dev), quint64(S.st_ino), qint64(S.st_size),
                         qint64(S.st_mtim.tv_sec), qint64(S.st_mtim.tv_nsec),
                         qint64(S.st_ctim.tv_sec), qint64(S.st_ctim.tv_nsec)};
}

// The key string for Drawing 1, 225x225 frame 3 and small 64 frame 1 is "1|Qt <version>|225x225
// frame 3|small 64 frame 1|" followed by Folder and Name. Its 20-byte SHA-1 fills Header.Key and,
// as hex, names the entry file.
QByteArray KeyHash(const QString& Folder, const QString& Name, const TThumbnailRecipe& R)
{
    const QString Key = QStringLiteral("%1|Qt %2|%3x%4 frame %5|small %6 frame %7|")
                            .arg(R.Drawing)
                            .arg(QString::fromLatin1(qVersion()))
                            .arg(R.Width)
                            .arg(R.Height)
                            .arg(R.FrameWidth)
                            .arg(R.SmallSize)
                            .arg(R.SmallFrame)
        + Folder + Name;
    return QCryptographicHash::hash(Key.toUtf8(), QCryptographicHash::Sha1);
}

// Bytes of an image of the given size as the entry holds it; 0 for none.
qint64 PixelBytes(int Width, int Height)
{
    // The qint64 cast comes before the multiply, so large sides cannot overflow int; 225 x 225
    // gives 202500 bytes.
    return Width > 0 && Height > 0 ? qint64(Width) * Height * 4 : 0;
}

qint64 EntryPixelBytes(const TThumbnailRecipe& R)
{
    // For 225x225 with a 64 small one this is 202500 + 16384 = 218884, so a valid entry file is
    // 218988 bytes with the header.
    return PixelBytes(R.Width, R.Height) + (R.SmallSize > 0 ? PixelBytes(R.SmallSize, R.SmallSize) : 0);
}

// Whether Image is what an entry can hold for a Width x Height thumbnail.
bool Storable(const QImage& Image, int Width, int Height)
{
    // The stride check makes the rows contiguous, so sizeInBytes equals PixelBytes and the pixels
    // can be written and read as one block.
    return Image.format() == QImage::Format_RGB32 && Image.width() == Width && Image.height() == Height
        && Image.bytesPerLine() == qsizetype(Width) * 4;
}

// Enough to tell damaged pixels from the ones written: four independent
// multiply-rotate lanes over 8-byte words.
quint64 Checksum(const uchar* Data, qsizetype Size, quint64 Seed)
{
    // memcpy loads each 8-byte word without any alignment needs. Bytes left after the last full
    // 32-byte block are folded in one at a time, lane after lane, and the final mix includes Size
    // so that a shorter buffer gives a different sum.
    constexpr quint64 K = 0x9E3779B97F4A7C15ull;
    quint64 Lane[4] = {Seed ^ 0x243F6A8885A308D3ull, Seed ^ 0x13198A2E03707344ull,
                       Seed ^ 0xA4093822299F31D0ull, Seed ^ 0x082EFA98EC4E6C89ull};
    qsizetype I = 0;
    for (; I + 32 <= Size; I += 32) {
        quint64 W[4];
        std::memcpy(W, Data + I, sizeof W);
        for (int L = 0; L < 4; ++L)
            Lane[L] = std::rotl((Lane[L] ^ W[L]) * K, 31);
    }
    for (int L = 0; I < Size; ++I, L = (L + 1) & 3)
        Lane[L] = std::rotl((Lane[L] ^ Data[I]) * K, 31);
    quint64 H = quint64(Size);
    for (quint64 V : Lane)
        H = std::rotl((H ^ V) * K, 27);
    return H;
}

quint64 ImagesChecksum(const QImage& Large, const QImage& Small)
{
    // The large image is seeded with 1 and the small one with the large one's sum, so the result
    // depends on both and on which is which; a null image counts as zero bytes.
    quint64 Sum = Checksum(Large.constBits(), Large.isNull() ? 0 : Large.sizeInBytes(), 1);
    return Small.isNull() ? Sum : Checksum(Small.constBits(), Small.sizeInBytes(), Sum);
}

// pread leaves the file offset alone and is retried on EINTR and after short reads. A return of 0
// means end of file and counts as failure, so a cut entry is refused.
bool ReadAt(int Handle, void* Buffer, qint64 Size, qint64 Offset)
{
    auto* P = static_cast<char*>(Buffer);
    while (Size > 0) {
        const ssize_t Got = ::pread(Handle, P, size_t(Size), off_t(Offset));
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got <= 0)
            return false;
        P += Got;
        Size -= Got;
        Offset += Got;
    }
    return true;
}

// A zero-sized thumbnail reads as a null image. A QImage that could not be allocated fails
// Storable before anything is read into it.
bool ReadImage(int Handle, int Width, int Height, qint64 Offset, QImage& Image)
{
    Image = QImage();
    if (Width <= 0 || Height <= 0)
        return true;
    QImage Read(Width, Height, QImage::Format_RGB32);
    if (!Storable(Read, Width, Height) || !ReadAt(Handle, Read.bits(), PixelBytes(Width, Height), Offset))
        return false;
    Image = std::move(Read);
    return true;
}

// Strictly before: a change time equal to the entry's time is not before it.
bool Before(qint64 Sec, qint64 Nsec, const struct timespec& T)
{
    return Sec < qint64(T.tv_sec) || (Sec == qint64(T.tv_sec) && Nsec < qint64(T.tv_nsec));
}

bool ReadEntry(const QString& Path, const QByteArray& Key, const TPictureStamp& Stamp,
               const TThumbnailRecipe& Recipe, TThumbnails& Thumbs)
{
    QString Why;
    const TRegularFile File = OpenRegularFile(Path, TLinkPolicy::NoLinks, Why);
    struct stat Entry {};
    if (!File.IsOpen() || ::fstat(File.Handle(), &Entry) != 0)
        return false;
    // Checked before the header is read, so short, cut or overlong entries cost only an fstat.
    if (qint64(Entry.st_size) != qint64(sizeof(TEntryHeader)) + EntryPixelBytes(Recipe))
        return false;
    // A picture changed within the same tick of the file clock as the entry
    // was written could still carry the stamp the entry was made from.
    if (!Before(Stamp.ChangedSec, Stamp.ChangedNsec, Entry.st_mtim))
        return false;

    TEntryHeader Header;
    if (!ReadAt(File.Handle(), &Header, sizeof Header, 0))
        return false;
    if (std::memcmp(Header.Magic, kMagic, sizeof kMagic) != 0 || Header.Layout != kEntryLayout
        || std::memcmp(Header.Key, Key.constData(), sizeof Header.Key) != 0 || !(Header.Stamp == Stamp))
        return false;

    TThumbnails Read;
    const qint64 LargeAt = sizeof(TEntryHeader);
    if (!ReadImage(File.Handle(), Recipe.Width, Recipe.Height, LargeAt, Read.Large)
        || (Recipe.SmallSize > 0
            && !ReadImage(File.Handle(), Recipe.SmallSize, Recipe.SmallSize,
                          LargeAt + PixelBytes(Recipe.Width, Recipe.Height), Read.Small)))
        return false;
    // Thumbs is assigned only after every check passes, so a failed read leaves the caller's value
    // as it was.
    if (ImagesChecksum(Read.Large, Read.Small) != Header.Checksum)
        return false;
    Thumbs = std::move(Read);
    return true;
}

} // namespace

// FileInFolder gives an empty path for a name that leaves Folder. fstat runs on the opened handle,
// so the stamp describes the file actually opened and not whatever the path names later.
bool StampLibraryPicture(const QString& Folder, const QString& Name, TPictureStamp& Stamp)
{
    const QString Path = FileInFolder(Folder, Name);
    if (Path.isEmpty())
        return false;
    QString Why;
    const TRegularFile File = OpenRegularFile(Path, TLinkPolicy::LinksWithinFolder, Why);
    struct stat S {};
    if (!File.IsOpen() || ::fstat(File.Handle(), &S) != 0)
        return false;
    Stamp = StampOf(S);
    return true;
}

// A trailing '/' is added so that EntryPath and the temporary file template can append names
// directly. When the folder cannot be made or written, FWritable stays false, reads are still
// tried, and Write does nothing.
TThumbnailCache::TThumbnailCache(const QString& Dir)
    : FDir(Dir.isEmpty() || Dir.endsWith(QLatin1Char('/')) ? Dir : Dir + QLatin1Char('/'))
{
    if (FDir.isEmpty())
        return;
    FWritable = QDir().mkpath(FDir) && QFileInfo(FDir).isDir() && QFileInfo(FDir).isWritable();
}

QString TThumbnailCache::EntryPath(const QByteArray& Key) const
{
    // 40 hex characters followed by ".thumb".
    return FDir + QString::fromLatin1(Key.toHex()) + QStringLiteral(".thumb");
}

bool TThumbnailCache::Read(const QString& Folder, const QString& Name, const TPictureStamp& Stamp,
                           const TThumbnailRecipe& Recipe, TThumbnails& Thumbs) const
{
    if (!IsOn())
        return false;
    const QByteArray Key = KeyHash(Folder, Name, Recipe);
    const bool Hit = ReadEntry(EntryPath(Key), Key, Stamp, Recipe, Thumbs);
    (Hit ? Hits : Misses).fetch_add(1, std::memory_order_relaxed);
    return Hit;
}

void TThumbnailCache::Write(const QString& Folder, const QString& Name, const TPictureStamp& Stamp,
                            const TThumbnailRecipe& Recipe, const TThumbnails& Thumbs) const
{
    // A recipe with no large size has no pixels to keep.
    if (!IsOn() || !FWritable || EntryPixelBytes(Recipe) == 0)
        return;
    // Without a small size in the recipe, Small must be null, or the file would be longer than
    // ReadEntry accepts.
    const bool SmallFits = Recipe.SmallSize > 0 ? Storable(Thumbs.Small, Recipe.SmallSize, Recipe.SmallSize)
                                                : Thumbs.Small.isNull();
    if (!Storable(Thumbs.Large, Recipe.Width, Recipe.Height) || !SmallFits)
        return;

    TEntryHeader Header{};
    std::memcpy(Header.Magic, kMagic, sizeof kMagic);
    Header.Layout = kEntryLayout;
    const QByteArray Key = KeyHash(Folder, Name, Recipe);
    std::memcpy(Header.Key, Key.constData(), sizeof Header.Key);
    Header.Stamp = Stamp;
    Header.Checksum = ImagesChecksum(Thumbs.Large, Thumbs.Small);

    // No sync to disk: an entry cut short by a crash fails its checks and is
    // made again, and syncing would cost more than making the thumbnails.
    QTemporaryFile Temp(FDir + QStringLiteral("XXXXXX.part"));
    // The template lies in the cache folder, so the rename stays on one file system and replaces
    // the entry in one step.
    if (!Temp.open())
        return;
    const auto Put = [&Temp](const void* Data, qint64 Size) {
        return Temp.write(static_cast<const char*>(Data), Size) == Size;
    };
    if (!Put(&Header, sizeof Header) || !Put(Thumbs.Large.constBits(), Thumbs.Large.sizeInBytes())
        || (!Thumbs.Small.isNull() && !Put(Thumbs.Small.constBits(), Thumbs.Small.sizeInBytes()))
        || !Temp.flush())
        return;
    // POSIX rename replaces any existing entry. On every early return, Temp's destructor removes
    // the part file.
    if (std::rename(QFile::encodeName(Temp.fileName()).constData(),
                    QFile::encodeName(EntryPath(Key)).constData())
        != 0)
        return;
    // After the rename the temporary name no longer exists, so auto-removal is turned off.
    Temp.setAutoRemove(false);
    Writes.fetch_add(1, std::memory_order_relaxed);
}

TThumbnailCacheCounts GetThumbnailCacheCounts()
{
    return {Hits.load(std::memory_order_relaxed), Misses.load(std::memory_order_relaxed),
            Writes.load(std::memory_order_relaxed)};
}

void ResetThumbnailCacheCounts()
{
    // Three separate stores: counts read while a reset runs may mix old and new values.
    Hits = 0;
    Misses = 0;
    Writes = 0;
}
