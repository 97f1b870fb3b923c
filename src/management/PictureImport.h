#pragma once
// Where the pictures of the picture windows come from: the web image search
// and its capture, a local JPEG or BMP file, a file dropped from the file
// manager or a picture pasted from the clipboard. Plain functions, so the
// windows stay thin.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

class QMimeData;

// ---------------------------------------------------------------- web search

// The image search's result page for a text as typed: path /i with the fixed
// keys and the text as "word", encoded so that any character reaches the
// search engine as itself.
QUrl ImageSearchAddress(const QString& Text);
// Points the search at another page (tests; no test may use the network): the
// address keeps its query and takes scheme, host, port and path from Base.
// An empty address goes back to the search engine.
void SetImageSearchOverride(const QUrl& Base);
// The local page shown when the search page cannot be loaded.
QUrl OfflineSearchPageAddress();

// What a capture takes of the browser: from its top-left corner, leaving out
// 30 pixels at the right and the bottom where the scroll bars are.
QRect CaptureRect(QSize BrowserSize);

// ---------------------------------------------------------------- local files

inline const QString kOpenPictureTitle = QStringLiteral("打开一个本地图片");
inline const QString kOpenPictureFilter =
    QStringLiteral("Bmp File and Jpg File (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|"
                   "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp");

// A filter of pairs "description|patterns|..." (patterns separated by ';') in
// the form Qt's file dialogs read: "description (pattern pattern);;...".
QString QtFileFilter(const QString& PairedFilter);

// True when a file is read as a bitmap: its extension, in any case, is ".bmp".
bool IsBitmapFileName(const QString& FileName);

// Reads a file the parent picked: a bitmap by its extension, anything else
// as a JPEG (turned upright as its EXIF orientation says). On failure Picture
// is untouched and Why tells the parent what is wrong with the file.
bool LoadLocalPicture(const QString& FileName, QImage& Picture, QString& Why);

// Reads a file dropped on the window, whatever its name: a JPEG through the
// JPEG decoder, a BMP through the bitmap reader, any other picture Qt knows.
bool LoadDroppedPicture(const QString& FileName, QImage& Picture, QString& Why);

// The local files and the picture a drag or the clipboard carries.
struct TPictureDrop
{
    QStringList Files; // local files, in the order given
    QImage Picture;    // a picture carried as such, when there are no files
    bool IsEmpty() const { return Files.isEmpty() && Picture.isNull(); }
};
TPictureDrop PicturesOf(const QMimeData* Data);
// The same question answered cheaply, while a drag passes over a window.
bool CarriesPictures(const QMimeData* Data);
