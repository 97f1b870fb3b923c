#pragma once
// Reading the pictures of the library. The library only ever writes BMP
// files, so a picture is read as BMP by our own decoder and never by guessing
// the format from the content: a file named .bmp that holds a JPEG, PNG or
// GIF is refused before anything is decoded. Only regular files are opened,
// without blocking. The same bytes always give the same picture: parts that
// a damaged file does not describe come out white, palette indexes past the
// palette black, and what cannot be decoded sensibly is refused.
//
// Supported: BITMAPCOREHEADER, BITMAPINFOHEADER and its V2 to V5 forms;
// 1, 4, 8, 16, 24 and 32 bits per pixel; uncompressed, bit fields, RLE4 and
// RLE8; bottom-up and top-down. The result is QImage::Format_RGB32, or
// Format_ARGB32 for a bit-field picture with an alpha channel in use.
//
// On failure the picture is null and Why says in the user's words what is
// wrong (the file functions name the file).

#include "platform/core/RegularFile.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// Larger pictures are refused before any pixel is decoded.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr qint64 kMaxPicturePixels = 100'000'000;

// Decodes the bytes of a whole BMP file.
bool DecodeBmp(const QByteArray& Bytes, QImage& Picture, QString& Why);

// Opens Path as a regular file (following links as Links allows), reads no
// more of it than the picture can use, and decodes it.
bool ReadBmpFile(const QString& Path, TLinkPolicy Links, QImage& Picture, QString& Why);

// A picture of the library: Name must be a plain file name inside Folder,
// and a link is followed only to a file in the same folder. Every picture
// the program shows from its library is read through here.
bool ReadLibraryPicture(const QString& Folder, const QString& Name, QImage& Picture, QString& Why);
