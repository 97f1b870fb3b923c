/*
 * Builds a throw-away library for the learning-window tests. The constructor writes the skin
 * pieces and the welcome, start and play/pause pictures as one-colour BMPs, then sends SDL's audio
 * to a disk file. AddPicture adds a one-colour picture with an optional constant-level voice.
 * PlayedVoices reads the disk output back and turns runs of equal samples into voice levels. The
 * free helpers map the colour a window shows back to text or to a word number.
 */
#include "LearningLibrary.h"

#include "KLOArtwork.h"
#include "audio/MediaPlayer.h"
#include "audio/SoundFixtures.h"
#include "data/KLODirs.h"
#include "learning/PlayerSkin.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

namespace {

// One voice lasts this many frames (20 ms) at whatever rate the player outputs.
constexpr int kVoiceFrames = kMediaPlayerOutputRate / 50; // 20 ms
// Level N is stored as the sample N * 300, so level 3 becomes 900 of 32768.
constexpr int kLevelUnit = 300;                          // of 32768

// The float that a level-N voice is expected to read back as. PlayedVoices uses it to keep only
// values that a level voice could have produced.
float LevelSample(int Level)
{
    return float(Level * kLevelUnit) / 32768.0f;
}

void WritePicture(const QString& Path, QSize Size, const QColor& Colour)
{
    QImage Picture(Size, QImage::Format_RGB32);
    Picture.fill(Colour);
    EXPECT_TRUE(Picture.save(Path, "BMP")) << Path.toStdString();
}

} // namespace

const QSize TLearningLibrary::kSkinSizes[8] = {{240, 150}, {240, 100}, {240, 60}, {90, 70},
                                               {120, 70},  {90, 110},  {90, 100}, {130, 100}};
const QColor TLearningLibrary::kWelcomeColour(250, 240, 200);

TLearningLibrary::TLearningLibrary(TContent Content) : TTempLibrary(Content)
{
    InitArtworkResources(); // the built-in button pictures
    // Each piece gets its own colour and takes its size from kSkinSizes in TSkinPiece order.
    for (int I = 0; I < kSkinPieceCount; ++I)
        WritePicture(GetBackgroundDir() + SkinPieceFileName(TSkinPiece(I)), kSkinSizes[I],
                     QColor(20 * I, 100, 200 - 20 * I));
    for (const char* Name : {"FirstImage_Player.bmp", "FirstImage_Testing.bmp"})
        WritePicture(GetBackgroundDir() + QString::fromLatin1(Name), QSize(40, 30), kWelcomeColour);
    for (const char* Name : {"Bkgnd_StartPlaying.bmp", "Bkgnd_StartTesting.bmp"})
        WritePicture(GetBackgroundDir() + QString::fromLatin1(Name), QSize(600, 400), QColor(230, 240, 160));
    const struct { const char* Name; QColor Colour; } Buttons[] = {
        {"Play_Btn_play1.bmp", QColor(0, 200, 0)},   {"Play_Btn_play2.bmp", QColor(0, 150, 0)},
        {"Play_Btn_pause1.bmp", QColor(200, 0, 0)},  {"Play_Btn_pause2.bmp", QColor(150, 0, 0)},
    };
    for (const auto& B : Buttons)
        WritePicture(GetImagesDir() + QString::fromLatin1(B.Name), QSize(128, 128), B.Colour);

    // No test may reach a real sound card.
    FSoundOutput = Dir() + QStringLiteral("played.raw");
    // These are set in the constructor so that they are in place before any player in the test
    // opens audio.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(FSoundOutput));
}

void TLearningLibrary::AddPicture(const QString& ImageGuid, const QString& ResourceGuid, const QColor& Colour,
                                  int Voice)
{
    const QString Picture = ImageGuid + QStringLiteral(".Bmp");
    WritePicture(GetResourceImagesDir() + Picture, QSize(8, 6), Colour);
    const QString VoiceName =
        Voice > 0 ? WriteLevelVoice(GetVoiceFilesDir(), ImageGuid + QStringLiteral(".wav"), Voice) : QString();
    AddImage(ImageGuid, ResourceGuid, ImageGuid, Picture, VoiceName);
}

QString TLearningLibrary::WriteLevelVoice(const QString& Folder, const QString& FileName, int Level, int Ms)
{
    // Each frame has 2 channels. Each value puts Level * 300 in the upper 16 bits, so 16-bit PCM
    // stores Level * 300; level 99 gives 29700, which fits.
    const std::vector<int> Samples(size_t(kMediaPlayerOutputRate / 1000 * Ms) * 2, (Level * kLevelUnit) << 16);
    EXPECT_TRUE(SoundFixtures::WriteSound(Folder + FileName, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                          kMediaPlayerOutputRate, 2, Samples))
        << FileName.toStdString();
    return FileName;
}

void TLearningLibrary::WriteDamagedPicture(const QString& FileName)
{
    QFile File(GetResourceImagesDir() + FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // The file starts with "BM" like a BMP but cannot be read as a picture.
    File.write("BM this is no picture");
}

QList<int> TLearningLibrary::PlayedVoices() const
{
    const std::vector<float> Output = SoundFixtures::ReadFloats(FSoundOutput);
    QList<int> Levels;
    size_t I = 0;
    // Walks the output one run of identical samples at a time.
    while (I < Output.size()) {
        const float V = Output[I];
        size_t End = I;
        while (End < Output.size() && Output[End] == V)
            ++End;
        // Rounding recovers a candidate level. It counts only if that level maps back to exactly
        // this value, so silence and other samples are ignored.
        const int Level = int(std::lround(V * 32768.0f / kLevelUnit));
        // Two voices of one level may follow without a gap.
        if (V != 0.0f && LevelSample(Level) == V)
            for (size_t Whole = (End - I) / (size_t(kVoiceFrames) * 2); Whole > 0; --Whole)
                Levels.append(Level);
        I = End;
    }
    return Levels;
}

bool WaitForVoiceEnd(const TMediaPlayer* Player)
{
    return SoundFixtures::WaitUntil([Player] { return Player->Mode() != TMPModes::mpPlaying; });
}

QString ColourText(const QColor& Colour)
{
    return QStringLiteral("%1,%2,%3").arg(Colour.red()).arg(Colour.green()).arg(Colour.blue());
}

QString ShownColour(const QImage& Picture)
{
    // Every test picture is one colour, so its top-left pixel stands for the whole picture.
    return Picture.isNull() ? QStringLiteral("none") : ColourText(Picture.pixelColor(0, 0));
}

QString TestGuid(char Kind, int N)
{
    // TestGuid('A', 3) gives "{A0000003-0000-0000-0000-000000000000}".
    return QStringLiteral("{%1000000%2-0000-0000-0000-000000000000}").arg(QLatin1Char(Kind)).arg(N);
}

QColor WordColour(int N)
{
    return QColor(10 * N, 255 - 10 * N, 100);
}

int ShownWord(const QImage& Picture)
{
    const QString Shown = ShownColour(Picture);
    // Tries words 1 to 19 first, then the welcome colour.
    for (int N = 1; N < 20; ++N)
        if (Shown == ColourText(WordColour(N)))
            return N;
    return Shown == ColourText(TLearningLibrary::kWelcomeColour) ? 0 : -1;
}
