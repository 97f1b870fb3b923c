/*
 * Turns every picture source of the picture windows into either a URL or a QImage. The web search
 * builds its result address from the typed text, rebased on a test override that is kept in a
 * function-local static. Picked files are routed by their extension, and dropped files by their
 * first bytes. JPEG and BMP go to their own readers; any other file is read whole and decoded by
 * QImageReader, with its size checked both before and after decoding. Drag and clipboard data
 * reduce to a TPictureDrop of local files or one image, and CarriesPictures gives the quick answer
 * during a drag.
 */
#include "PictureImport.h"

#include "data/KLODirs.h"
#include "data/KLOPictureFile.h"
#include "management/JpegLoader.h"
#include "platform/core/RegularFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>

#include <unistd.h>

namespace {

// A picture file larger than this is not read into memory at all: the
// largest picture accepted, uncompressed, with room for its header.
constexpr qint64 kMaxPictureFileBytes = kMaxPicturePixels * 4 + 1024 * 1024;
// CaptureRect subtracts this from both the width and the height of the browser.
constexpr int kCaptureMargin = 30;

// Built on first use and shared by every caller; an empty URL means the built-in search address.
QUrl& SearchOverride()
{
    static QUrl Base;
    return Base;
}

QString ShownName(const QString& FileName)
{
    return QFileInfo(FileName).fileName();
}

// Decodes a picture held in memory in whatever format Qt reads, checking
// its declared size first.
bool DecodePicture(const QByteArray& Data, const QString& Name, QImage& Picture, QString& Why)
{
    // The buffer stands in for a file, and QImageReader needs the device open for reading before
    // canRead.
    QBuffer Buffer;
    Buffer.setData(Data);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer);
    Reader.setAutoTransform(true); // upright, where the format records a turn
    if (!Reader.canRead()) {
        Why = QStringLiteral("文件“%1”不是能识别的图片，不能打开。").arg(Name);
        return false;
    }
    // The size the header declares is checked before decoding, so an oversized picture is refused
    // without allocating its pixels; a format that declares no size goes straight to read.
    if (const QSize Declared = Reader.size(); Declared.isValid() && !CheckPictureSize(Declared, Name, Why))
        return false;
    QImage Read;
    if (!Reader.read(&Read) || Read.isNull()) {
        Why = QStringLiteral("图片“%1”已经损坏，不能打开（%2）。").arg(Name, Reader.errorString());
        return false;
    }
    // Checked again on the decoded image, since the declared size may be missing or may differ
    // from the result.
    if (!CheckPictureSize(Read.size(), Name, Why))
        return false;
    // Assigned only on success, so on any failure the caller's image keeps its old value.
    Picture = std::move(Read);
    return true;
}

// The whole of a file the parent handed over.
bool ReadWholeFile(const QString& FileName, QByteArray& Data, QString& Why)
{
    // AnyLink lets a symbolic link name the file, and ReadAll is given kMaxPictureFileBytes as its
    // limit.
    TRegularFile File = OpenRegularFile(FileName, TLinkPolicy::AnyLink, Why);
    return File.IsOpen() && File.ReadAll(Data, kMaxPictureFileBytes, Why);
}

enum class TPictureKind { Jpeg, Bitmap, Other };

// What a file's first bytes show it to be; false when it cannot be opened.
bool SniffPicture(const QString& FileName, TPictureKind& Kind, QString& Why)
{
    TRegularFile File = OpenRegularFile(FileName, TLinkPolicy::AnyLink, Why);
    if (!File.IsOpen())
        return false;
    unsigned char Head[3] = {};
    // pread reads at offset 0 without moving the file position; a failed read (-1) or a short one
    // falls through to Other.
    const ssize_t Got = ::pread(File.Handle(), Head, sizeof Head, 0);
    // JPEG is FF D8 FF and bitmap is "BM"; a PNG renamed to .jpg starts with neither, so it sniffs
    // as Other and goes to Qt's decoder.
    if (Got >= 3 && Head[0] == 0xFF && Head[1] == 0xD8 && Head[2] == 0xFF)
        Kind = TPictureKind::Jpeg;
    else if (Got >= 2 && Head[0] == 'B' && Head[1] == 'M')
        Kind = TPictureKind::Bitmap;
    else
        Kind = TPictureKind::Other;
    return true;
}

} // namespace

// ---------------------------------------------------------------- web search

QUrl ImageSearchAddress(const QString& Text)
{
    QUrl Address;
    const QUrl& Base = SearchOverride();
    // No override set: the built-in host and path are used.
    if (Base.isEmpty()) {
        Address.setScheme(QStringLiteral("https"));
        Address.setHost(QStringLiteral("image.baidu.com"));
        Address.setPath(QStringLiteral("/i"));
    } else {
        Address = Base.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    }
    // Every character but the unreserved ones is percent-encoded up front, so
    // '&', '#', '+', '%' and blanks stay part of the word. The query is
    // written out whole: QUrlQuery would drop the '=' of the empty keys.
    Address.setQuery(QStringLiteral("ct=503316480&z=&tn=baiduimagedetail&word=")
                         + QString::fromLatin1(QUrl::toPercentEncoding(Text)),
                     QUrl::StrictMode);
    return Address;
}

void SetImageSearchOverride(const QUrl& Base)
{
    SearchOverride() = Base;
}

// The file name is appended to GetAppDir() with no separator added between them.
QUrl OfflineSearchPageAddress()
{
    return QUrl::fromLocalFile(GetAppDir() + QStringLiteral("OfflineSearch.html"));
}

QRect CaptureRect(QSize BrowserSize)
{
    // Example: an 800×600 browser gives QRect(0, 0, 770, 570); a browser 30 pixels or less in
    // either direction gives an empty rect, and the caller then grabs nothing.
    const int Width = BrowserSize.width() - kCaptureMargin;
    const int Height = BrowserSize.height() - kCaptureMargin;
    if (Width <= 0 || Height <= 0)
        return QRect();
    return QRect(0, 0, Width, Height);
}

// ---------------------------------------------------------------- local files

QString QtFileFilter(const QString& PairedFilter)
{
    const QStringList Parts = PairedFilter.split(QLatin1Char('|'));
    QStringList Filters;
    // Parts are taken in pairs, and a trailing description with no patterns is ignored. Example:
    // "Bmp File and Jpg File (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp" becomes "Bmp File and Jpg
    // File (*.jpg *.jpeg *.bmp)".
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
        QString Description = Parts[I].trimmed();
        // Qt reads the patterns from the description's parentheses, separated by blanks.
        const qsizetype Open = Description.lastIndexOf(QLatin1Char('('));
        // The old parenthesised list is removed so that Qt sees only the rebuilt one; a
        // description that does not end in ')' is kept whole.
        if (Open >= 0 && Description.endsWith(QLatin1Char(')')))
            Description = Description.left(Open).trimmed();
        QStringList Patterns;
        // Blank entries such as those in "a;;b" or " ; " are dropped; a pair with no patterns left
        // yields "description ()".
        for (const QString& Pattern : Parts[I + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!Pattern.trimmed().isEmpty())
                Patterns.append(Pattern.trimmed());
        Filters.append(Description + QStringLiteral(" (") + Patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return Filters.join(QStringLiteral(";;"));
}

bool IsBitmapFileName(const QString& FileName)
{
    // suffix() is the text after the last dot, so "a.tar.BMP" counts as a bitmap, while a bare
    // "bmp" has no suffix and does not.
    return QFileInfo(FileName).suffix().toUpper() == QStringLiteral("BMP");
}

bool LoadLocalPicture(const QString& FileName, QImage& Picture, QString& Why)
{
    QImage Read;
    // Any name without the .bmp extension goes to the JPEG loader, whatever the file holds.
    const bool Done = IsBitmapFileName(FileName) ? ReadBmpFile(FileName, TLinkPolicy::AnyLink, Read, Why)
                                                 : LoadJpegToBitmap(FileName, Read, Why);
    if (Done)
        Picture = std::move(Read);
    return Done;
}

bool LoadDroppedPicture(const QString& FileName, QImage& Picture, QString& Why)
{
    TPictureKind Kind = TPictureKind::Other;
    if (!SniffPicture(FileName, Kind, Why))
        return false;
    QImage Read;
    bool Done = false;
    switch (Kind) {
    case TPictureKind::Jpeg: Done = LoadJpegToBitmap(FileName, Read, Why); break;
    case TPictureKind::Bitmap: Done = ReadBmpFile(FileName, TLinkPolicy::AnyLink, Read, Why); break;
    case TPictureKind::Other: {
        QByteArray Data;
        // Other formats are read into memory first and then decoded; the && stops at the first
        // failure, and that failure's Why is kept.
        Done = ReadWholeFile(FileName, Data, Why)
               && DecodePicture(Data, ShownName(FileName), Read, Why);
        break;
    }
    }
    if (Done)
        Picture = std::move(Read);
    return Done;
}

TPictureDrop PicturesOf(const QMimeData* Data)
{
    TPictureDrop Drop;
    if (!Data)
        return Drop;
    // Only local URLs with a non-empty path are kept; remote ones are skipped, and duplicates are
    // not removed.
    for (const QUrl& Url : Data->urls())
        if (Url.isLocalFile() && !Url.toLocalFile().isEmpty())
            Drop.Files.append(Url.toLocalFile());
    // An image is taken only when no file came with it, so data that carries both yields only the
    // files.
    if (Drop.Files.isEmpty() && Data->hasImage())
        Drop.Picture = qvariant_cast<QImage>(Data->imageData());
    return Drop;
}

bool CarriesPictures(const QMimeData* Data)
{
    if (!Data)
        return false;
    // Checks the image first and then accepts any local-file URL, even one with an empty path;
    // nothing is decoded here.
    if (Data->hasImage())
        return true;
    for (const QUrl& Url : Data->urls())
        if (Url.isLocalFile())
            return true;
    return false;
}
