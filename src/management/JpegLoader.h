#pragma once
// Decoding the JPEG files a parent imports, on libjpeg-turbo's own API. Only
// a regular file is opened; its header is checked before anything is decoded,
// so a file declaring an enormous picture or a progressive file with an
// absurd number of scans is refused quickly; a file that decodes only in part
// is refused rather than handed on with made-up pixels.

#include "data/KLOPictureFile.h" // kMaxPictureSide, kMaxPicturePixels

#include <QImage>
#include <QSize>
#include <QString>

// Far more scans than any encoder writes; beyond it a decode could take minutes.
inline constexpr int kMaxJpegScans = 500;

// Decodes FileName into Bitmap (Format_RGB32), turned upright as its EXIF
// orientation says. On failure Bitmap is untouched and Why tells the user
// what is wrong with the file.
bool LoadJpegToBitmap(const QString& FileName, QImage& Bitmap, QString& Why);

// Refuses a picture larger than the decoders accept (each side and in all);
// Name says which picture in the text.
bool CheckPictureSize(QSize Size, const QString& Name, QString& Why);

// The orientation (1 to 8) recorded in an EXIF block as a JPEG's APP1
// segment holds it (starting with "Exif\0\0"); 1 when there is none.
int ExifOrientation(const unsigned char* Data, unsigned Length);
// Turns a picture stored with the given EXIF orientation upright.
QImage ApplyExifOrientation(QImage Picture, int Orientation);
