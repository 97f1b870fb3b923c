#pragma once
// Framed thumbnails kept on disk between runs, so that a list of a thousand
// resources opens without decoding a thousand pictures again.
//
// An entry holds what one recipe makes of one picture file, together with the
// file's stamp (device, inode, size, modification and change times) as it
// was when the picture was read. An entry is used only while the file still
// has that stamp and was last changed before the entry was written, so a
// picture changed or replaced under the same name is never shown from an old
// entry. An entry that is short, too long, of another layout or whose pixels
// do not add up is ignored and written again. The folder may be deleted at
// any time; when it cannot be made or written to, nothing is kept.
//
// Entries are written to a temporary file and renamed into place: a reader
// sees the old entry, the new one or none, never half of one.

#include <QImage>
#include <QString>

#include <QtGlobal>

// What identifies one version of a picture file.
struct TPictureStamp
{
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = 0;
    qint64 ModifiedSec = 0;
    qint64 ModifiedNsec = 0;
    qint64 ChangedSec = 0;
    qint64 ChangedNsec = 0;

    friend bool operator==(const TPictureStamp&, const TPictureStamp&) = default;
};

// The stamp of the file the library's picture reader would open for Name
// (a plain name inside Folder, a link only within the folder, a regular
// file); false when the reader would refuse it before decoding.
bool StampLibraryPicture(const QString& Folder, const QString& Name, TPictureStamp& Stamp);

// What an entry holds: the Width x Height thumbnail with a frame of
// FrameWidth, and, when SmallSize > 0, the SmallSize square thumbnail with a
// frame of SmallFrame that resource lists show in their report view.
// Drawing names the way they are drawn: whoever draws them raises it when
// the same sizes come out with other pixels, so old entries go unused.
struct TThumbnailRecipe
{
    int Drawing = 0;
    int Width = 0;
    int Height = 0;
    int FrameWidth = 0;
    int SmallSize = 0;
    int SmallFrame = 0;
};

// The thumbnails of one picture; Small is null unless the recipe has one.
struct TThumbnails
{
    QImage Large;
    QImage Small;
};

// The cache folder (GetThumbnailCacheDir in data/KLODirs.h) as one fill
// sees it. Read and Write may be called from any thread at the same time.
class TThumbnailCache
{
public:
    // Dir empty: no cache, every Read misses and Write keeps nothing. A
    // missing folder is made.
    explicit TThumbnailCache(const QString& Dir);

    bool IsOn() const { return !FDir.isEmpty(); }

    // The entry of the picture Folder + Name with Stamp made by Recipe.
    bool Read(const QString& Folder, const QString& Name, const TPictureStamp& Stamp,
              const TThumbnailRecipe& Recipe, TThumbnails& Thumbs) const;
    // Keeps Thumbs when they are what Recipe makes; failures are silent.
    void Write(const QString& Folder, const QString& Name, const TPictureStamp& Stamp,
               const TThumbnailRecipe& Recipe, const TThumbnails& Thumbs) const;

private:
    // Entries are named by the SHA-1 of what they are made from.
    QString EntryPath(const QByteArray& Key) const;

    QString FDir;
    bool FWritable = false;
};

// What the cache did since the counts were last reset, in this process.
struct TThumbnailCacheCounts
{
    int Hits = 0;
    int Misses = 0;
    int Writes = 0;
};
TThumbnailCacheCounts GetThumbnailCacheCounts();
void ResetThumbnailCacheCounts();
