#pragma once
// A throw-away program folder for tests that touch the learning data.
//
//   TTempLibrary Lib;                 // folders + fresh database, folder functions point here
//   TTempLibrary Lib(TTempLibrary::WithStarter); // ... seeded with the starter library
//   Lib.AddCategory(Cat, "动物");      // rows straight into the tables, no store involved
//   Lib.AddResource(Res, Cat, "猫");
//   QString Bmp = Lib.WriteResourceImage("cat.Bmp");
//   Lib.AddImage(Img, Res, "猫", Bmp);
//   ... call the stores / list helpers ...
//
// Layout: Datas/ (KinloDB.db made from the schema), Datas/Resource Images/
// (holding the default picture, a small grey BMP), Datas/Voice Files/,
// Images/, Background/, and the thumbnail cache in Cache/thumbnails/.
// Nothing is opened until the first store use or helper call. On destruction
// the stores and the connection are freed and the folder functions and the
// cache go back to where they pointed before. Construction problems are
// reported as test failures (IsValid() is then false).

#include "data/DBAccessObjects.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

class TTempLibrary
{
public:
    // Empty, as tests want it; WithStarter seeds the database as the build
    // seeds a new one (the starter library of build/starter/).
    enum TContent { Empty, WithStarter };
    explicit TTempLibrary(TContent Content = Empty);
    ~TTempLibrary();
    TTempLibrary(const TTempLibrary&) = delete;
    TTempLibrary& operator=(const TTempLibrary&) = delete;

    bool IsValid() const { return FValid; }
    QString Dir() const;   // the program folder, ending with '/'
    QString CacheDir() const; // the thumbnail cache folder, ending with '/'

    // Writes a BMP into Datas/Resource Images and gives back its bare name.
    QString WriteResourceImage(const QString& FileName, QSize Size = QSize(8, 6),
                               QColor Colour = QColor(200, 40, 40));
    // Writes a small file into Datas/Voice Files (its content is no real sound).
    QString WriteVoiceFile(const QString& FileName);

    // Rows straight into the tables, through the shared connection.
    void AddCategory(const QString& Guid, const QString& Name, const QString& VoiceFileName = QString());
    void AddResource(const QString& Guid, const QString& CategoryGuid, const QString& Name,
                     const QString& FirstPicName = QString(), int Progress = ProgressStrange,
                     int State = StateStuding);
    void AddImage(const QString& ImageGuid, const QString& ResourceGuid, const QString& Caption,
                  const QString& FileName, const QString& VoiceFileName = QString());

    // Any statement on the shared connection; failures become test failures.
    int Exec(const QString& Sql, const QVariantList& Params = {});
    TKLODataSet Query(const QString& Sql, const QVariantList& Params = {});
    // The first column of the first row as an integer (0 when there is none).
    int Count(const QString& Sql, const QVariantList& Params = {});

private:
    QTemporaryDir FDir;
    QString FPreviousCacheDir;
    bool FValid = false;
};
