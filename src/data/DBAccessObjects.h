#pragma once
// The learning database: the shared connection, the result sets handed to
// callers, and the two stores that are the only code reading or writing the
// tables. Store operations never throw; they report failure through their
// result and ErrorMsg.

#include "platform/core/KLOError.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>

class QImage;
struct sqlite3;

// The two marks every resource carries.
enum TResourceProgress { ProgressStrange = 0, ProgressConversant = 9 };
enum TResourceState { StateIdle = 0, StateStuding = 1 };

// A database failure; the text is SQLite's message for the failed statement.
class TKLODBError : public TKLOError
{
public:
    explicit TKLODBError(const QString& Message) : TKLOError(Message) {}
};

// How a connection opens its file.
enum class TDBOpenMode {
    Existing,        // the library: an existing file, read and written; never created
    CreateNew,       // a file the program writes from scratch (an exported category)
    OutsideReadOnly  // a file from elsewhere: read only, with SQLite's defences against a
                     // crafted file on (no triggers, views or schema functions; cell checks)
};

// The one connection the whole program shares; also used for the files a
// category is shared in.
class TKLOConnection
{
public:
    explicit TKLOConnection(QString FileName, TDBOpenMode Mode = TDBOpenMode::Existing);
    ~TKLOConnection();
    TKLOConnection(const TKLOConnection&) = delete;
    TKLOConnection& operator=(const TKLOConnection&) = delete;

    // Opens the file as the mode says; in Existing mode never creates one.
    // Throws TKLODBError.
    void Open();
    void Close();
    bool Connected() const { return FHandle != nullptr; }
    QString FileName() const { return FFileName; }
    sqlite3* Handle() const { return FHandle; }
    // How many times the file was actually opened (tests check it is once).
    int OpenCount() const { return FOpenCount; }

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();

private:
    QString FFileName;
    TDBOpenMode FMode;
    sqlite3* FHandle = nullptr;
    int FOpenCount = 0;
};

// One read-only field of the current row of a result set.
class TKLOField
{
public:
    explicit TKLOField(QVariant Value) : FValue(std::move(Value)) {}
    QString AsString() const;   // null reads as the empty text
    int AsInteger() const;      // null reads as 0
    bool IsNull() const { return FValue.isNull(); }
    // As stored: LongLong, Double, QString, QByteArray or null.
    QVariant Value() const { return FValue; }

private:
    QVariant FValue;
};

// A caller-owned copy of a query's rows; shares nothing with the store.
class TKLODataSet
{
public:
    TKLODataSet() = default;
    TKLODataSet(QStringList Columns, QList<QVariantList> Rows);

    void First();
    void Next();           // past the last row: Eof, and the last row stays current
    bool Eof() const;
    bool IsEmpty() const { return FRows.isEmpty(); }
    int RecNo() const;     // 1-based; 0 when empty
    int RecordCount() const { return int(FRows.size()); }
    QStringList Columns() const { return FColumns; }

    // Reading the current row by column name (case-insensitive, as the
    // database names columns). An unknown column throws TKLODBError.
    TKLOField FieldByName(const QString& Column) const;
    QString AsString(const QString& Column) const { return FieldByName(Column).AsString(); }
    int AsInteger(const QString& Column) const { return FieldByName(Column).AsInteger(); }

    // "Column ASC" or "Column DESC" (ASC when omitted); stable; numbers
    // compare as numbers, texts as texts. Moves to the first row. Several
    // keys may be given separated by commas; the empty text restores the
    // order the rows came in.
    void SetSort(const QString& SortText);
    QString Sort() const { return FSort; }

    // Replaces the content (used by the stores).
    void Assign(QStringList Columns, QList<QVariantList> Rows);

private:
    int ColumnIndex(const QString& Column) const;

    QStringList FColumns;
    QList<QVariantList> FRows;
    QList<QVariantList> FUnsortedRows;
    int FCurrent = 0;
    bool FEof = true;
    QString FSort;
};

// The statement runner a store owns, bound to the shared connection. Every
// value goes in as a bound parameter (a QByteArray as a blob); a blob comes
// out as a QByteArray.
class TKLOQuery
{
public:
    explicit TKLOQuery(TKLOConnection* Connection);
    TKLOConnection* Connection() const { return FConnection; }

    // Runs a statement that returns rows; throws TKLODBError.
    TKLODataSet Open(const QString& Sql, const QVariantList& Params = {});
    // Runs a statement that returns none; gives the number of changed rows.
    int ExecSQL(const QString& Sql, const QVariantList& Params = {});

private:
    TKLOConnection* FConnection;
};

// "Blank": nothing left after removing leading and trailing blanks and
// control characters.
bool IsBlankText(const QString& Text);

class TKLOResCategories : public QObject
{
    Q_OBJECT
public:
    explicit TKLOResCategories(QObject* AOwner = nullptr);
    ~TKLOResCategories() override;

    bool AppendResCategory(QString ResCategoryGuid, QString CategoryName,
                           QString CategoryVoiceFileName, QString& ErrorMsg);
    bool UpdateResCategory(QString ResCategoryGuid, QString CategoryName,
                           QString CategoryVoiceFileName, QString& ErrorMsg);
    bool DeleteResCategory(QString ResCategoryGuid, QString& ErrorMsg);
    QString GetResCategoryVoiceFileName(QString ResCategoryGuid, QString& ErrorMsg);
    bool GetResCategoryTotalInfo(QString ResCategoryGuid, int& N1, int& N2, int& N3,
                                 QString& ErrorMsg);
    bool QueryAllResCategories(TKLODataSet* Dest, QString& ErrorMsg);
    bool QueryAllResCategoriesWithStudingInfo(TKLODataSet* Dest, QString& ErrorMsg);

private:
    std::unique_ptr<TKLOQuery> FADOQueryResCategories;
};

class TKLOResource : public QObject
{
    Q_OBJECT
public:
    explicit TKLOResource(QObject* AOwner = nullptr);
    ~TKLOResource() override;

    QString GetNewResourceName();
    bool AppendResource(QString ResourceGUID, QString CategoryGUID, QString ResourceName,
                        QString ResourceFirstPicName, QString& ErrorMsg);
    bool UpdateResourceName(QString ResGuid, QString NewName, QString& ErrorMsg);
    bool IsResourceHasFirstPic(QString ResouceGuid, QString& ErrorMsg);
    bool UpdateResouceFirstPicName(QString ResouceGuid, QString ResourceFirstPicName,
                                   QString& ErrorMsg);
    QString GetResouceFirstPicFileName(QString ResouceGuid, QString& ErrorMsg);
    bool GetResourceTag(QString ResourceGuid, int& ResProgressInLearningTag, int& ResStateTag,
                        QString& ErrorMsg);
    bool UpdateResourceProgressInLearning(QString ResGuid, int NewProgressInLearning,
                                          QString& ErrorMsg);
    bool UpdateResourceStateTag(QString ResGuid, int NewStateTag, QString& ErrorMsg);
    bool DeleteResource(QString ResGuid, QString& ErrorMsg);
    bool QueryAllResourcesOfACategory(QString ACategoryGuid, TKLODataSet* Dest, QString& ErrorMsg);
    bool QueryResourcesAndImagesOfLearningState(QString ResourceCategoryGuid, int ProgressInLearning,
                                                TKLODataSet* Dest, QString& ErrorMsg);
    bool QueryTestingResourcesAndImages(QString ResourceCategoryGuid, TKLODataSet* Dest,
                                        QString& ErrorMsg);
    bool AddResourceImage(QString ResGuid, QString ImageGuid, QString ImageTitle,
                          const QImage* ResImage, QString& ImageFileName, QString& ErrorMsg);
    bool UpdateImageTitle(QString ImageGuid, QString ImageTitle, QString& ErrorMsg);
    bool QueryAllImagesOfAResource(QString ResGuid, TKLODataSet* Dest, QString& ErrorMsg);
    bool DeleteImageOfAResource(QString ImageGuid, QString& ErrorMsg);
    bool UpdateResourceImageAudioFile(QString ResourceGuid, QString ImageGuid,
                                      QString AudioFileName, QString& ErrorMsg);
    bool ClearResourceImageAudioFile(QString ImageGuid, QString& ErrorMsg);
    bool GetImageAndAudioFileName(QString ImageGuid, QString& ImageFileName,
                                  QString& AudioFileName, QString& ErrorMsg);

private:
    std::unique_ptr<TKLOQuery> FADOQueryResources;
};

// The shared connection, created and opened on the first call. When opening
// fails the error is thrown to the caller and the connection object stays;
// later calls return it without opening it again (a statement then tries).
TKLOConnection* GetDBConnection();
// The stores, created on first use. Creating one never throws: should the
// database not open, its first operation reports that as its failure text.
TKLOResCategories* GetResCategoriesObject();
TKLOResource* GetResourceObject();

// The long failure text of a store operation.
QString GetMethodErrorMsg(const QObject* AObject, const QString& MethodName,
                          const QString& ErrorInfo);

// Frees the stores, then closes and frees the connection, as at shutdown;
// the next use opens afresh.
void FreeDataObjects();

// The owner of the shared connection and both stores for a run: made in main
// right after the application object and destroyed before it, so the
// database is closed while Qt is still there and before any later thread
// (sound) ends. The objects themselves are still made on first use.
class TKLODataObjects
{
public:
    TKLODataObjects() = default;
    ~TKLODataObjects() { FreeDataObjects(); }
    TKLODataObjects(const TKLODataObjects&) = delete;
    TKLODataObjects& operator=(const TKLODataObjects&) = delete;
};
