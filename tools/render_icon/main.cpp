// kinlo_render_icon <in.svg> <out.png> <size>
//
// Renders the icon to a square PNG with an alpha channel. Any warning from the
// SVG reader stops the build: an element it skips would vanish from the icon.

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <cstdio>
#include <cstdlib>

namespace {

// Returns 1 so Run can pass it straight back as the exit code.
int Fail(const QString& Text)
{
    std::fprintf(stderr, "kinlo_render_icon: %s\n", qPrintable(Text));
    return 1;
}

// Any message above info, except QStandardPaths notices, ends the process at once with status 1.
// This includes warnings from the SVG reader.
void WarningsAreFatal(QtMsgType Type, const QMessageLogContext&, const QString& Text)
{
    if (Type == QtDebugMsg || Type == QtInfoMsg || Text.startsWith(QLatin1String("QStandardPaths:")))
        return;
    std::fprintf(stderr, "kinlo_render_icon: %s\n", qPrintable(Text));
    std::exit(1);
}

int Run(const QStringList& A)
{
    // A[0] is the program's own name, so three arguments make four entries.
    if (A.size() != 4)
        return Fail(QStringLiteral("usage: kinlo_render_icon <in.svg> <out.png> <size>"));
    bool Ok = false;
    const int Size = A[3].toInt(&Ok);
    // Sizes from 1 to 1024 are accepted.
    if (!Ok || Size <= 0 || Size > 1024)
        return Fail(QStringLiteral("not an icon size: ") + A[3]);

    QSvgRenderer Renderer(A[1]);
    if (!Renderer.isValid())
        return Fail(A[1] + QStringLiteral(": not a valid SVG picture"));
    // Premultiplied ARGB filled with transparent leaves every pixel the picture does not cover
    // clear.
    QImage Icon(Size, Size, QImage::Format_ARGB32_Premultiplied);
    Icon.fill(Qt::transparent);
    QPainter Painter(&Icon);
    Painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    Renderer.render(&Painter, QRectF(0, 0, Size, Size));
    Painter.end();

    QByteArray Png;
    QBuffer Buffer(&Png);
    Buffer.open(QIODevice::WriteOnly);
    // The image is converted to straight ARGB32 before it is encoded as PNG.
    if (!Icon.convertToFormat(QImage::Format_ARGB32).save(&Buffer, "PNG"))
        return Fail(A[2] + QStringLiteral(": cannot be encoded"));
    // Decoding the bytes again confirms they kept the requested size and an alpha channel before
    // anything is written.
    const QImage Back = QImage::fromData(Png, "PNG");
    if (Back.size() != Icon.size() || !Back.hasAlphaChannel())
        return Fail(A[2] + QStringLiteral(": lost its size or transparency when encoded"));

    QDir().mkpath(QFileInfo(A[2]).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves any earlier icon in place.
    QSaveFile File(A[2]);
    if (!File.open(QIODevice::WriteOnly) || File.write(Png) != Png.size() || !File.commit())
        return Fail(A[2] + QStringLiteral(": cannot be written"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // This must be set before QGuiApplication is constructed to take effect.
    qputenv("QT_QPA_PLATFORM", "offscreen"); // the build machine may have no display
    // Installed before the application object exists, so messages from its startup are also
    // checked.
    qInstallMessageHandler(WarningsAreFatal);
    QGuiApplication App(argc, argv);
    return Run(App.arguments());
}
