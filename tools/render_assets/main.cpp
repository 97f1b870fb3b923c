// kinlo_render_assets: build-time helper that renders the artwork sources.
//
//   bmp    <in.svg> <out.bmp> <width> <height>
//   png    <in.svg> <out.png> <width> <height>   (keeps transparency)
//   ico    <in.svg> <out.ico> <size>
//   button <in.svg> <width> <height> <backdrop> <hot.bmp> <normal.bmp>
//          backdrop: "#rrggbb", or "picture.bmp@x,y" for the part of a
//          picture that lies under the button
//   rtf    <in.txt> <out.doc>
//   html   <in.html> <out.html>
//
// Any failure, including a warning from the SVG reader (an element it skips
// would silently vanish from the picture), stops the build with a message.

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QStringList>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

struct TRenderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const QString& Text) { throw TRenderError(Text.toStdString()); }

QString CurrentSource;

void SvgWarningsAreFatal(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    const bool FromSvg = Context.category && QByteArray(Context.category).startsWith("qt.svg");
    if (Type == QtDebugMsg || Type == QtInfoMsg || Text.startsWith(QLatin1String("QStandardPaths:")))
        return; // nothing that concerns the pictures
    std::fprintf(stderr, "%s\n", qPrintable(Text));
    if (FromSvg || Type == QtCriticalMsg || Type == QtFatalMsg) {
        std::fprintf(stderr, "kinlo_render_assets: %s does not render cleanly\n",
                     qPrintable(CurrentSource));
        std::exit(1);
    }
}

int ToInt(const QString& Text)
{
    bool Ok = false;
    const int Value = Text.toInt(&Ok);
    if (!Ok || Value <= 0)
        Fail(QStringLiteral("not a size: ") + Text);
    return Value;
}

QString ReadText(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        Fail(Path + QStringLiteral(": cannot be read"));
    return QString::fromUtf8(File.readAll());
}

// Pictures and the start page share pieces (the mascot); a line
// <!--include:name--> pulls in that file from the including file's folder.
QString WithIncludes(const QString& TemplatePath)
{
    const QDir Folder = QFileInfo(TemplatePath).absoluteDir();
    static const QRegularExpression Include(QStringLiteral("<!--include:([\\w./-]+)-->"));
    static const QRegularExpression Prolog(QStringLiteral("<\\?xml[^>]*\\?>\\s*"));
    QString Page = ReadText(TemplatePath);
    for (auto Match = Include.match(Page); Match.hasMatch(); Match = Include.match(Page)) {
        QString Part = ReadText(Folder.filePath(Match.captured(1)));
        Part.remove(Prolog);
        Page.replace(Match.capturedStart(), Match.capturedLength(), Part.trimmed());
    }
    return Page;
}

QImage RenderSvg(const QString& Path, int Width, int Height)
{
    CurrentSource = Path;
    const QByteArray Svg = WithIncludes(Path).toUtf8();
    QSvgRenderer Renderer(Svg);
    if (!Renderer.isValid())
        Fail(Path + QStringLiteral(": not a valid SVG picture"));
    QImage Image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    Painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    Renderer.render(&Painter, QRectF(0, 0, Width, Height));
    Painter.end();
    return Image;
}

QImage Flatten(const QImage& Layer, const QImage& Backdrop)
{
    QImage Result = Backdrop.convertToFormat(QImage::Format_RGB32);
    QPainter Painter(&Result);
    Painter.drawImage(0, 0, Layer);
    return Result;
}

void WriteBytes(const QByteArray& Bytes, const QString& Path)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QSaveFile File(Path);
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size() || !File.commit())
        Fail(Path + QStringLiteral(": cannot be written"));
}

QByteArray Encoded(const QImage& Image, const char* Format, const QString& Path)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    if (!Image.save(&Buffer, Format))
        Fail(Path + QStringLiteral(": cannot be encoded"));
    return Bytes;
}

// The program reads these as 24-bit pictures; check what the encoder made
// rather than trust its choice of depth.
void SaveBmp24(const QImage& Image, const QString& Path)
{
    const QByteArray Bytes = Encoded(Image.convertToFormat(QImage::Format_RGB32), "BMP", Path);
    if (Bytes.size() < 30 || !Bytes.startsWith("BM") || Bytes[28] != 24 || Bytes[29] != 0)
        Fail(Path + QStringLiteral(": would not be a 24-bit BMP"));
    WriteBytes(Bytes, Path);
}

// Icons keep their see-through parts; one that came out without them would
// show a box on every tool bar and thumbnail.
void SaveSeeThrough(const QImage& Image, const char* Format, const QString& Path)
{
    const QImage Icon = Image.convertToFormat(QImage::Format_ARGB32);
    const QByteArray Bytes = Encoded(Icon, Format, Path);
    const QImage Back = QImage::fromData(Bytes, Format);
    if (Back.size() != Icon.size() || !Back.hasAlphaChannel())
        Fail(Path + QStringLiteral(": lost its size or transparency when encoded"));
    WriteBytes(Bytes, Path);
}

// Moves a premultiplied layer toward white by Amount, keeping its coverage, so
// the lighter picture still sits on the same backdrop.
QImage Lighter(const QImage& Layer, double Amount)
{
    QImage Result = Layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int Y = 0; Y < Result.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Result.scanLine(Y));
        for (int X = 0; X < Result.width(); ++X) {
            const QRgb P = Line[X];
            const int A = qAlpha(P);
            auto Lift = [&](int C) { return C + qRound((A - C) * Amount); };
            Line[X] = qRgba(Lift(qRed(P)), Lift(qGreen(P)), Lift(qBlue(P)), A);
        }
    }
    return Result;
}

QImage Backdrop(const QString& Described, int Width, int Height)
{
    QImage Image(Width, Height, QImage::Format_RGB32);
    if (Described.startsWith(u'#')) {
        const QColor Colour(Described);
        if (!Colour.isValid())
            Fail(QStringLiteral("not a colour: ") + Described);
        Image.fill(Colour);
        return Image;
    }
    static const QRegularExpression Form(QStringLiteral("^(.+)@(\\d+),(\\d+)$"));
    const auto Match = Form.match(Described);
    if (!Match.hasMatch())
        Fail(QStringLiteral("not a backdrop: ") + Described);
    const QImage Picture(Match.captured(1));
    const QRect Part(Match.captured(2).toInt(), Match.captured(3).toInt(), Width, Height);
    if (Picture.isNull() || !Picture.rect().contains(Part))
        Fail(Described + QStringLiteral(": backdrop picture missing or too small"));
    return Picture.copy(Part);
}

// RTF is 7-bit: everything beyond ASCII goes out as \uN? with N the signed
// 16-bit value of each UTF-16 unit, which Word and LibreOffice both read.
QByteArray RtfEscaped(const QString& Text)
{
    QByteArray Out;
    bool Bold = false;
    for (int I = 0; I < Text.size(); ++I) {
        const char16_t C = Text[I].unicode();
        if (Text.mid(I, 2) == QStringLiteral("**")) {
            // **bold** inside a line
            Bold = !Bold;
            Out += Bold ? "{\\b " : "}";
            ++I;
        } else if (C == u'\\' || C == u'{' || C == u'}') {
            Out += '\\';
            Out += char(C);
        } else if (C == u'\t') {
            Out += "\\tab ";
        } else if (C < 0x80) {
            Out += char(C);
        } else {
            Out += "\\u" + QByteArray::number(int(static_cast<int16_t>(C))) + '?';
        }
    }
    if (Bold)
        Out += '}';
    return Out;
}

// Source lines: "# title", "## heading", "- bullet", anything else a
// paragraph; blank lines only separate.
QByteArray ToRtf(const QString& Source)
{
    QByteArray Rtf =
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n"
        "{\\fonttbl{\\f0\\fnil\\fcharset134 Microsoft YaHei;}}\n"
        "{\\colortbl;\\red64\\green64\\blue64;\\red230\\green106\\blue28;\\red33\\green118\\blue196;}\n"
        "\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440\n"
        "\\viewkind4\\f0\\fs22\\cf1\n";
    const QStringList Lines = Source.split(u'\n');
    for (QString Line : Lines) {
        Line = Line.trimmed();
        if (Line.isEmpty())
            continue;
        if (Line.startsWith(QStringLiteral("## ")))
            Rtf += "\\pard\\sb360\\sa120\\keepn\\b\\fs30\\cf3 " + RtfEscaped(Line.mid(3)) +
                   "\\b0\\fs22\\cf1\\par\n";
        else if (Line.startsWith(QStringLiteral("# ")))
            Rtf += "\\pard\\qc\\sb240\\sa360\\b\\fs44\\cf2 " + RtfEscaped(Line.mid(2)) +
                   "\\b0\\fs22\\cf1\\par\n";
        else if (Line.startsWith(QStringLiteral("- ")))
            Rtf += "\\pard\\fi-300\\li600\\tx600\\sa80\\sl320\\slmult1 \\u9679?\\tab " +
                   RtfEscaped(Line.mid(2)) + "\\par\n";
        else
            Rtf += "\\pard\\sa120\\sl320\\slmult1 " + RtfEscaped(Line) + "\\par\n";
    }
    Rtf += "}\n";
    return Rtf;
}

int Run(const QStringList& A)
{
    const QString Mode = A.value(1);
    if (Mode == QLatin1String("bmp") && A.size() == 6) {
        const int W = ToInt(A[4]), H = ToInt(A[5]);
        QImage White(W, H, QImage::Format_RGB32);
        White.fill(Qt::white);
        SaveBmp24(Flatten(RenderSvg(A[2], W, H), White), A[3]);
    } else if (Mode == QLatin1String("png") && A.size() == 6) {
        SaveSeeThrough(RenderSvg(A[2], ToInt(A[4]), ToInt(A[5])), "PNG", A[3]);
    } else if (Mode == QLatin1String("ico") && A.size() == 5) {
        const int S = ToInt(A[4]);
        SaveSeeThrough(RenderSvg(A[2], S, S), "ICO", A[3]);
    } else if (Mode == QLatin1String("button") && A.size() == 8) {
        const int W = ToInt(A[3]), H = ToInt(A[4]);
        const QImage Under = Backdrop(A[5], W, H);
        const QImage Layer = RenderSvg(A[2], W, H);
        SaveBmp24(Flatten(Layer, Under), A[6]);
        SaveBmp24(Flatten(Lighter(Layer, 0.38), Under), A[7]);
    } else if (Mode == QLatin1String("rtf") && A.size() == 4) {
        WriteBytes(ToRtf(ReadText(A[2])), A[3]);
    } else if (Mode == QLatin1String("html") && A.size() == 4) {
        WriteBytes(WithIncludes(A[2]).toUtf8(), A[3]);
    } else {
        Fail(QStringLiteral("usage: see the comment at the top of tools/render_assets/main.cpp"));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts need a GUI application; the build machine may have no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(SvgWarningsAreFatal);
    QGuiApplication App(argc, argv);
    try {
        return Run(App.arguments());
    } catch (const TRenderError& Error) {
        std::fprintf(stderr, "kinlo_render_assets: %s\n", Error.what());
        return 1;
    }
}
