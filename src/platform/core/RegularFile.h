#pragma once
// Opening a file whose name came from outside the program (a library folder,
// a file the user picked) without being led anywhere else: only a regular
// file is ever opened, never a pipe, device or socket, and opening never
// blocks. Symbolic links are followed only as the caller allows.

#include <QByteArray>
#include <QString>

#include <cstdio>

enum class TLinkPolicy {
    NoLinks,           // a symbolic link is refused
    LinksWithinFolder, // followed only when its target lies in the link's own folder
    AnyLink            // followed wherever it points (a file the user picked)
};

// An open, read-only regular file; closes itself.
class TRegularFile
{
public:
    TRegularFile() = default;
    ~TRegularFile();
    TRegularFile(TRegularFile&& Other) noexcept;
    TRegularFile& operator=(TRegularFile&& Other) noexcept;
    TRegularFile(const TRegularFile&) = delete;
    TRegularFile& operator=(const TRegularFile&) = delete;

    bool IsOpen() const { return FHandle >= 0; }
    int Handle() const { return FHandle; }
    // The size when it was opened.
    qint64 Size() const { return FSize; }

    // Reads the whole file from its start. Fails with a text for the user
    // when the file is larger than Limit or a read fails.
    bool ReadAll(QByteArray& Data, qint64 Limit, QString& Why);
    // Reads from the start up to MaxBytes, fewer when the file is shorter.
    bool ReadPrefix(qint64 MaxBytes, QByteArray& Data, QString& Why);
    // Hands the file over to a stdio stream for a C library; the object is
    // empty afterwards and the stream's owner closes it (null on failure).
    FILE* ReleaseToStream();

private:
    friend TRegularFile OpenRegularFile(const QString&, TLinkPolicy, QString&);
    void Close();

    int FHandle = -1;
    qint64 FSize = 0;
    QString FPath;
};

// Opens Path for reading when it is a regular file, following a symbolic
// link only as Links allows. On failure the result is not open and Why says
// in the user's words what is wrong with the file.
TRegularFile OpenRegularFile(const QString& Path, TLinkPolicy Links, QString& Why);
