#pragma once
// Writes the JPEG files the tests need that the command-line tools cannot
// make: plain Adobe CMYK, and progressive files with very many scans.

#include <QImage>
#include <QString>

enum class TTestJpegKind {
    Baseline,
    AdobeCmyk,   // inverted inks, Adobe transform 0 (no YCCK)
    ManyScans    // progressive, every coefficient of every component refined bit by bit
};

// The number of scans a ManyScans file of three components has.
int ManyScansCount();

// False when libjpeg refused; the file may then be incomplete. An orientation
// from 1 to 8 is written into an EXIF block.
bool WriteTestJpeg(const QString& Path, const QImage& Picture, TTestJpegKind Kind, int Orientation = 0);
