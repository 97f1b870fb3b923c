#pragma once
// A throw-away library for the learning windows and dialogs:
//
//   TLearningLibrary Lib;                    // skin, welcome and play/pause pictures in place,
//                                            // built-in button pictures registered,
//                                            // sound going to SDL's disk driver
//   Lib.AddCategory(Cat, "动物");
//   Lib.AddResource(Res, Cat, "猫");
//   Lib.AddPicture(Img, Res, QColor(...), 3); // a picture of one colour, a voice of level 3
//   ... create a window, drive it ...
//   Lib.PlayedVoices();                      // the voice levels in the order they were heard
//
// Every picture is one plain colour, so what a window shows tells which
// picture it is; every voice is one constant sample level, so the disk
// driver's output tells which voices were played and in what order.

#include "support/FakePrompts.h"
#include "support/QtPrint.h"
#include "support/TempLibrary.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class TMediaPlayer;


class TLearningLibrary : public TTempLibrary
{
public:
    explicit TLearningLibrary(TContent Content = Empty);

    // The pieces of the player's skin, in their drawing order.
    static const QSize kSkinSizes[8];
    static const QColor kWelcomeColour;

    // Writes "<ImageGuid>.Bmp" (8 x 6, one colour) and, for a Voice level
    // above 0, "<ImageGuid>.wav", and stores the picture row.
    void AddPicture(const QString& ImageGuid, const QString& ResourceGuid, const QColor& Colour, int Voice = 0);
    // A voice of Ms milliseconds (20 unless said) at one sample level
    // (1..99); gives the file name.
    QString WriteLevelVoice(const QString& Folder, const QString& FileName, int Level, int Ms = 20);
    // A file with the picture's name that is no picture.
    void WriteDamagedPicture(const QString& FileName);

    // The levels of the 20 ms voices the disk driver received, in order; a
    // voice cut short does not count.
    QList<int> PlayedVoices() const;
    QString SoundOutputFile() const { return FSoundOutput; }

private:
    QString FSoundOutput;
};

// Lets the event loop and the audio thread run until the player has sounded
// its voice to the end (or none is playing).
bool WaitForVoiceEnd(const TMediaPlayer* Player);

// A short text for the colour of a picture shown ("r,g,b"), or "none".
QString ShownColour(const QImage& Picture);
QString ColourText(const QColor& Colour);

// The category of the window tests.
inline const QString kTestCategory = QStringLiteral("{C0000000-0000-0000-0000-000000000001}");
// Identifiers that sort by N (below 10): 'A' for pictures, 'B' for resources.
QString TestGuid(char Kind, int N);
// The colour of word N's picture.
QColor WordColour(int N);
// The word whose picture is shown, 0 for the welcome picture, -1 for anything else.
int ShownWord(const QImage& Picture);
