/*
 * Moves one category of the library out to a standalone SQLite file and back in again as a new
 * category. An export copies the category's resources, pictures and voices into a temporary file
 * beside the destination through WriteCategoryFile, then renames it over the destination. An
 * import goes through TCategoryFileReader, which opens the outside file read-only inside one read
 * transaction: ReadPlan checks the header, tables, counts and rows, and CheckPictures decodes
 * every picture and voice. Only after those checks does AddToLibrary write new files and rows in
 * one library transaction, removing the files again if anything fails. WaveBytesProblem checks
 * voice bytes in memory through libsndfile and is used by both directions.
 */
#include "KLOCategoryExchange.h"

#include "data/DBAccessObjects.h"
#include "data/KLODirs.h"
#include "data/KLOPictureFile.h"
#include "platform/core/Guid.h"
#include "platform/core/KLOError.h"
#include "platform/core/RegularFile.h"
#include "platform/core/WaveRules.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTemporaryFile>
#include <QtEndian>

#include <sndfile.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// "XSZ1" in the file header: a file of ours at a glance, before any table is read.
constexpr int kApplicationId = 0x58535A31;
// Written as user_version on export; an import accepts any version up to this one and refuses a
// greater one as coming from a newer program, not as a damaged file.
constexpr int kFormatVersion = 1;
// Names and titles are short; a longer value is refused before it is read.
constexpr int kMaxTextBytes = 64 * 1024;

// Run in this order inside the export's transaction. An import only checks that these three tables
// exist with at least these columns. The export numbers resources and pictures from 1, but the
// import accepts any distinct integers.
const char* const kSchema[] = {
    "CREATE TABLE Category (Name TEXT NOT NULL)",
    // In the order they were added to the library; the cover is one of the
    // resource's pictures, or none for the default picture.
    "CREATE TABLE Resources (ResourceNo INTEGER PRIMARY KEY, Name TEXT NOT NULL, "
    "Progress INTEGER NOT NULL, State INTEGER NOT NULL, CoverPictureNo INTEGER)",
    // In the order they were added to their resource.
    "CREATE TABLE Pictures (PictureNo INTEGER PRIMARY KEY, ResourceNo INTEGER NOT NULL, "
    "Title TEXT NOT NULL, Picture BLOB NOT NULL, Voice BLOB)",
};

// ---------------------------------------------------------------------------
// Voices

struct TMemoryStream {
    // A reference, so the stream must not outlive the array it reads; WaveBytesProblem keeps both
    // on its own stack for the whole decode.
    const QByteArray& Bytes;
    // The read position; StreamSeek keeps it within 0..size and StreamRead only advances it by
    // what it copied.
    sf_count_t Pos = 0;
};

// These five functions form the SF_VIRTUAL_IO table through which libsndfile reads a voice held in
// memory; User is the TMemoryStream given to sf_open_virtual.
sf_count_t StreamLength(void* User)
{
    return static_cast<TMemoryStream*>(User)->Bytes.size();
}

sf_count_t StreamSeek(sf_count_t Offset, int Whence, void* User)
{
    auto* S = static_cast<TMemoryStream*>(User);
    // Whence chooses the base: the current position, the end, or the start for SEEK_SET.
    const sf_count_t Base = Whence == SEEK_CUR ? S->Pos : (Whence == SEEK_END ? S->Bytes.size() : 0);
    // The target is clamped into the data. With 100 bytes, SEEK_END with offset 10 lands on 100,
    // and SEEK_SET with offset -5 lands on 0. The new position is returned.
    S->Pos = std::clamp<sf_count_t>(Base + Offset, 0, S->Bytes.size());
    return S->Pos;
}

sf_count_t StreamRead(void* Ptr, sf_count_t Count, void* User)
{
    auto* S = static_cast<TMemoryStream*>(User);
    // Copies what is left after Pos, capped at Count, and nothing for a negative Count. With 100
    // bytes, Pos 90 and Count 64 this gives 10. Because Pos never passes the size, the memcpy
    // stays inside the array.
    const sf_count_t Got = std::clamp<sf_count_t>(S->Bytes.size() - S->Pos, 0, std::max<sf_count_t>(Count, 0));
    std::memcpy(Ptr, S->Bytes.constData() + S->Pos, size_t(Got));
    S->Pos += Got;
    return Got;
}

// The stream is only opened with SFM_READ, so a write reports zero bytes written.
sf_count_t StreamWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t StreamTell(void* User)
{
    return static_cast<TMemoryStream*>(User)->Pos;
}

// ---------------------------------------------------------------------------
// Texts

[[noreturn]] void Refuse(const QString& Text)
{
    // Every refusal in this file is thrown as TKLOError. ExportResCategory and ImportResCategory
    // catch it and hand its message back as Why.
    throw TKLOError(ChineseSentence(Text));
}

// A name or title as the lists show it: no control characters, not too long.
bool IsShowableText(const QVariant& Value, bool MayBeEmpty, int MaxLength)
{
    // Only a value stored as text passes; a number or blob in a name column is refused rather than
    // converted.
    if (Value.typeId() != QMetaType::QString)
        return false;
    const QString Text = Value.toString();
    // Length is counted in UTF-16 units. MayBeEmpty lets titles and resource names be empty, while
    // the category name is read with it false.
    if ((!MayBeEmpty && Text.isEmpty()) || Text.size() > MaxLength)
        return false;
    // Any code below 0x20 or DEL is refused, so a title containing a newline or tab counts as
    // invalid.
    return std::none_of(Text.cbegin(), Text.cend(), [](QChar C) { return C.unicode() < 0x20 || C.unicode() == 0x7F; });
}

bool IsInteger(const QVariant& Value)
{
    // Only a value SQLite returned as INTEGER passes, which the field gives as LongLong; a real
    // such as 3.0 or the text "3" is refused.
    return Value.typeId() == QMetaType::LongLong;
}

// ---------------------------------------------------------------------------
// Export

QByteArray BmpBytes(const QImage& Picture)
{
    // Whatever format the library's picture file has, the decoded image is stored as BMP, which is
    // what the import's DecodeBmp check expects.
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    if (!Buffer.open(QIODevice::WriteOnly) || !Picture.save(&Buffer, "BMP"))
        Refuse(QStringLiteral("无法把图片转换为BMP格式"));
    return Bytes;
}

// Gives the voice bytes to store, or a null blob variant that binds as SQL NULL when the picture
// has no voice file.
QVariant ReadLibraryVoice(const QString& ResourceName, const QString& VoiceFileName)
{
    if (VoiceFileName.isEmpty())
        return QVariant(QMetaType(QMetaType::QByteArray));
    // An empty path from FileInFolder is reported as an invalid voice file name instead of being
    // opened.
    const QString Path = FileInFolder(GetVoiceFilesDir(), VoiceFileName);
    QString Why;
    QByteArray Bytes;
    if (Path.isEmpty())
        Why = QStringLiteral("语音文件名“%1”无效").arg(VoiceFileName);
    else if (TRegularFile File = OpenRegularFile(Path, TLinkPolicy::LinksWithinFolder, Why); File.IsOpen())
        File.ReadAll(Bytes, TCategoryFileLimits().VoiceBytes, Why);
    // The bytes get the same check an import applies, but only when reading them succeeded.
    if (Why.isEmpty())
        Why = WaveBytesProblem(Bytes);
    // Any unreadable voice stops the whole export instead of being left out.
    if (!Why.isEmpty())
        Refuse(QStringLiteral("资源“%1”的语音无法读取：%2").arg(ResourceName, Why));
    return Bytes;
}

// The library's own files are never overwritten by an export.
void CheckExportTarget(const QString& FileName)
{
    // canonicalPath resolves links and "..", so a different spelling of a library folder is still
    // caught; it is empty when the folder does not exist.
    const QString Folder = QFileInfo(FileName).absoluteDir().canonicalPath();
    if (Folder.isEmpty())
        Refuse(QStringLiteral("要保存到的文件夹“%1”不存在").arg(QFileInfo(FileName).absolutePath()));
    // Only the folder is compared, so any file name inside a library folder is refused.
    for (const QString& Library : {GetDatasDir(), GetResourceImagesDir(), GetVoiceFilesDir()}) {
        if (QDir(Library).canonicalPath() == Folder)
            Refuse(QStringLiteral("不能把类别导出到学习资源库自己的文件夹“%1”中，请选择别的文件夹").arg(Folder));
    }
}

void WriteCategoryFile(TKLOQuery& Library, const QString& CategoryGuid, const QString& CategoryName,
                       TKLOQuery& Out)
{
    // The header's application id is what an import checks before handing the file to SQLite.
    Out.ExecSQL(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
    Out.ExecSQL(QStringLiteral("PRAGMA user_version = %1").arg(kFormatVersion));
    Out.Connection()->BeginTrans();
    for (const char* Statement : kSchema)
        Out.ExecSQL(QString::fromLatin1(Statement));
    Out.ExecSQL(QStringLiteral("insert into Category (Name) values (?)"), {CategoryName});

    TKLODataSet Resources = Library.Open(
        QStringLiteral("select ResourceGUID, ResourceName, ResourceFirstPicName, ResourceProgressInLearning, "
                       "ResourceState from Resources where CategoryGUID = ? order by ResourceInsertIndex"),
        {CategoryGuid});
    // Both counters start at 0 and are increased before use, so the first resource and the first
    // picture are numbered 1.
    int ResourceNo = 0, PictureNo = 0;
    for (Resources.First(); !Resources.Eof(); Resources.Next()) {
        ++ResourceNo;
        const QString Name = Resources.AsString(QStringLiteral("ResourceName"));
        const QString CoverName = Resources.AsString(QStringLiteral("ResourceFirstPicName"));
        // A typed null LongLong, which binds as NULL when no picture matches the cover.
        QVariant Cover = QVariant(QMetaType(QMetaType::LongLong));
        TKLODataSet Pictures = Library.Open(
            QStringLiteral("select ResImageCaption, ResImageFileName, ResImageVoiceFileName from ResImages "
                           "where ResourceID = ? order by rowid"),
            {Resources.AsString(QStringLiteral("ResourceGUID"))});
        for (Pictures.First(); !Pictures.Eof(); Pictures.Next()) {
            ++PictureNo;
            const QString FileName = Pictures.AsString(QStringLiteral("ResImageFileName"));
            QImage Picture;
            QString Why;
            if (!ReadLibraryPicture(GetResourceImagesDir(), FileName, Picture, Why))
                Refuse(QStringLiteral("资源“%1”的图片无法读取：%2").arg(Name, Why));
            Out.ExecSQL(QStringLiteral("insert into Pictures (PictureNo, ResourceNo, Title, Picture, Voice) "
                                       "values (?, ?, ?, ?, ?)"),
                        {PictureNo, ResourceNo, Pictures.AsString(QStringLiteral("ResImageCaption")),
                         BmpBytes(Picture),
                         ReadLibraryVoice(Name, Pictures.AsString(QStringLiteral("ResImageVoiceFileName")))});
            // The first picture whose file name equals the resource's cover name becomes the
            // cover. When none matches, for example when the resource uses the default picture,
            // CoverPictureNo stays NULL.
            if (Cover.isNull() && FileName == CoverName)
                Cover = PictureNo;
        }
        Out.ExecSQL(QStringLiteral("insert into Resources (ResourceNo, Name, Progress, State, CoverPictureNo) "
                                   "values (?, ?, ?, ?, ?)"),
                    {ResourceNo, Name, Resources.AsInteger(QStringLiteral("ResourceProgressInLearning")),
                     Resources.AsInteger(QStringLiteral("ResourceState")), Cover});
    }
    // Only reached when every picture and voice was read; the caller then renames the finished
    // file into place.
    Out.Connection()->CommitTrans();
}

// ---------------------------------------------------------------------------
// Import

struct TImportPicture {
    // The file's own picture number, kept so ReadPicture can fetch the bytes later instead of
    // holding them in the plan.
    qint64 PictureNo = 0;
    QString Title;
};

struct TImportResource {
    QString Name;
    int Progress = 0;
    int State = 0;
    std::optional<qint64> CoverPictureNo; // none: the default picture
    std::vector<TImportPicture> Pictures;
};

// Built by ReadPlan from checked rows; it holds names, marks and numbers but no picture or voice
// bytes.
struct TImportPlan {
    QString CategoryName;
    std::vector<TImportResource> Resources;
};

// The files the import wrote so far; removed again unless kept.
class TWrittenFiles
{
public:
    // Copying is deleted so each file is removed at most once.
    TWrittenFiles() = default;
    TWrittenFiles(const TWrittenFiles&) = delete;
    TWrittenFiles& operator=(const TWrittenFiles&) = delete;
    // Runs when an exception leaves AddToLibrary, removing every file written so far unless Keep
    // was called.
    ~TWrittenFiles()
    {
        if (!FKeep)
            for (const QString& Path : FPaths)
                QFile::remove(Path);
    }
    // Paths are recorded in the order they were written.
    void Add(const QString& Path) { FPaths.append(Path); }
    // Called only after the library transaction committed, so the files then belong to rows that
    // exist.
    void Keep() { FKeep = true; }

private:
    QStringList FPaths;
    bool FKeep = false;
};

// NewOnly makes the open fail when the file already exists, so an existing file is never
// overwritten.
void WriteNewFile(const QString& Path, const QByteArray& Bytes, TWrittenFiles& Written)
{
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        Refuse(QStringLiteral("无法写入文件“%1”：%2").arg(Path, File.errorString()));
    // The path is recorded right after creation and before writing, so a partly written file is
    // removed too.
    Written.Add(Path);
    // A short write or failed flush counts as failure. Durability on disk comes later from
    // SyncFileSystemOf.
    if (File.write(Bytes) != Bytes.size() || !File.flush())
        Refuse(QStringLiteral("无法写入文件“%1”：%2").arg(Path, File.errorString()));
}

// What was written reaches the disk before the rows that name it are committed.
void SyncFileSystemOf(const QString& Folder)
{
    // O_DIRECTORY makes the open fail unless the path is a directory.
    const int Fd = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // syncfs flushes the whole file system holding the folder, covering every file this import
    // wrote there.
    const bool Ok = Fd >= 0 && ::syncfs(Fd) == 0;
    // errno is taken before close can change it; it comes from open or syncfs, whichever failed.
    const int Error = errno;
    if (Fd >= 0)
        ::close(Fd);
    if (!Ok)
        Refuse(QStringLiteral("无法把文件写到磁盘上：%1").arg(SystemErrorText(Error)));
}

// Reads a category file without trusting it: everything is checked before
// the import writes anything, inside one read transaction, so the file
// cannot change between the checks and the import.
class TCategoryFileReader
{
public:
    // No I/O happens here; the connection opens only in Open, so ReadPlan must run before
    // ReadPicture or CheckPictures. FConnection is declared before FQuery, so it is built first
    // and FQuery binds to a live object.
    TCategoryFileReader(const QString& FileName, const TCategoryFileLimits& Limits)
        : FFileName(FileName), FShownName(QFileInfo(FileName).fileName()), FLimits(Limits),
          FConnection(FileName, TDBOpenMode::OutsideReadOnly), FQuery(&FConnection)
    {
    }

    // Checks everything but the pictures and voices themselves and gives
    // what is to be added.
    TImportPlan ReadPlan();
    // Decodes every picture and checks every voice.
    void CheckPictures(const TImportPlan& Plan);
    // One picture's bytes and its voice's (empty without one).
    std::pair<QByteArray, QByteArray> ReadPicture(qint64 PictureNo);

private:
    // Used when the header or the table layout shows the file was not exported by this code.
    [[noreturn]] void NotOurs() const { Refuse(QStringLiteral("文件“%1”不是小石子的类别文件").arg(FShownName)); }
    // What SQLite says of a damaged file means nothing to a parent: Detail
    // names the fault only where it is ours to name.
    [[noreturn]] void Damaged(const QString& Detail = QString()) const
    {
        // Without a detail the message only says the file is damaged, hiding SQLite's text.
        if (Detail.isEmpty())
            Refuse(QStringLiteral("文件“%1”已损坏，不能导入").arg(FShownName));
        Refuse(QStringLiteral("文件“%1”已损坏：%2").arg(FShownName, Detail));
    }
    // A picture or voice (What) of a resource larger than Max is refused.
    void CheckSize(const QString& Resource, const QString& What, qint64 Bytes, qint64 Max) const
    {
        // Only a size above Max is refused. With Max 5,000,000, a size of 5,000,001 fails and
        // 5,000,000 passes.
        if (Bytes > Max)
            Refuse(QStringLiteral("文件“%1”中资源“%2”的%3太大（%4 字节），最大为 %5 字节")
                       .arg(FShownName, Resource, What)
                       .arg(Bytes)
                       .arg(Max));
    }
    TKLODataSet Read(const QString& Sql, const QVariantList& Params = {});
    void Open();
    void CheckTables();
    void ReadResources(TImportPlan& Plan, QHash<qint64, size_t>& ResourceAt);
    void ReadPictureList(TImportPlan& Plan, const QHash<qint64, size_t>& ResourceAt);

    QString FFileName;
    QString FShownName; // messages name the file as the user picked it
    TCategoryFileLimits FLimits;
    TKLOConnection FConnection;
    TKLOQuery FQuery;
};

// Every statement on the outside file goes through here, so a SQLite failure always reaches the
// user as a refusal.
TKLODataSet TCategoryFileReader::Read(const QString& Sql, const QVariantList& Params)
{
    try {
        return FQuery.Open(Sql, Params);
    } catch (const TKLODBError&) {
        // SQLITE_TOOBIG comes from the length limit set in Open and raised in ReadPlan, and is
        // reported apart from damage.
        if (sqlite3_errcode(FConnection.Handle()) == SQLITE_TOOBIG)
            Refuse(QStringLiteral("文件“%1”中有一项内容太大，不能导入").arg(FShownName));
        Damaged();
    }
}

// The file is checked as a plain file, by kind, size and header, before SQLite ever parses it.
void TCategoryFileReader::Open()
{
    QString Why;
    TRegularFile File = OpenRegularFile(FFileName, TLinkPolicy::AnyLink, Why);
    if (!File.IsOpen())
        Refuse(Why);
    // The size is taken from the opened file, so a file larger than the limit is refused before
    // any read.
    if (File.Size() > FLimits.FileBytes)
        Refuse(QStringLiteral("文件“%1”太大（%2 字节），类别文件最大为 %3 字节")
                   .arg(FShownName)
                   .arg(File.Size())
                   .arg(FLimits.FileBytes));
    // The database header: its magic text and, at offset 68, the application id.
    QByteArray Header;
    // The first 100 bytes of a SQLite file are its header; a shorter file cannot be one.
    if (!File.ReadPrefix(100, Header, Why))
        Refuse(Why);
    // Both the SQLite magic text and the big-endian application id must match, or the file is
    // refused as not ours.
    if (Header.size() < 100 || !Header.startsWith(QByteArrayLiteral("SQLite format 3\0"))
        || qFromBigEndian<qint32>(Header.constData() + 68) != kApplicationId)
        NotOurs();

    try {
        // Any failure to open the file as a database is reported as damage.
        FConnection.Open();
    } catch (const TKLODBError&) {
        Damaged();
    }
    // A name or title longer than this fails to read instead of filling the memory.
    sqlite3_limit(FConnection.Handle(), SQLITE_LIMIT_LENGTH, kMaxTextBytes);
    try {
        // The read transaction begun here spans every later check and read, including the
        // ReadPicture calls made while adding to the library.
        FConnection.BeginTrans();
    } catch (const TKLODBError&) {
        Damaged();
    }
    // quick_check(1) stops at the first problem and gives "ok" only for an intact file. The first
    // column is found by position because its name is SQLite's choice.
    const TKLODataSet Check = Read(QStringLiteral("PRAGMA quick_check(1)"));
    if (Check.FieldByName(Check.Columns().value(0)).AsString() != QLatin1String("ok"))
        Damaged();
    const TKLODataSet Version = Read(QStringLiteral("PRAGMA user_version"));
    // Version 0 and any older version are accepted.
    if (Version.FieldByName(Version.Columns().value(0)).AsInteger() > kFormatVersion)
        Refuse(QStringLiteral("文件“%1”是较新版本的小石子导出的，请先升级本程序").arg(FShownName));
}

// Each name must be a table, so a view with that name is refused, and it must have at least the
// listed columns; extra columns do not matter.
void TCategoryFileReader::CheckTables()
{
    const struct {
        QString Table;
        QStringList Columns;
    } Tables[] = {
        {QStringLiteral("Category"), {QStringLiteral("Name")}},
        {QStringLiteral("Resources"),
         {QStringLiteral("ResourceNo"), QStringLiteral("Name"), QStringLiteral("Progress"), QStringLiteral("State"),
          QStringLiteral("CoverPictureNo")}},
        {QStringLiteral("Pictures"),
         {QStringLiteral("PictureNo"), QStringLiteral("ResourceNo"), QStringLiteral("Title"),
          QStringLiteral("Picture"), QStringLiteral("Voice")}},
    };
    for (const auto& T : Tables) {
        const TKLODataSet Kind = Read(QStringLiteral("select type from sqlite_master where name = ?"), {T.Table});
        if (Kind.AsString(QStringLiteral("type")) != QLatin1String("table"))
            NotOurs();
        TKLODataSet Columns = Read(QStringLiteral("select name from pragma_table_info(?)"), {T.Table});
        QSet<QString> Names;
        for (Columns.First(); !Columns.Eof(); Columns.Next())
            Names.insert(Columns.AsString(QStringLiteral("name")));
        for (const QString& Column : T.Columns)
            if (!Names.contains(Column))
                NotOurs();
    }
}

// ResourceAt maps each file ResourceNo to its index in Plan.Resources, so pictures can find their
// resource. Numbers 7 and 3 are read in the order 3, 7, which gives 3→0 and 7→1.
void TCategoryFileReader::ReadResources(TImportPlan& Plan, QHash<qint64, size_t>& ResourceAt)
{
    TKLODataSet Rows = Read(
        QStringLiteral("select ResourceNo, Name, Progress, State, CoverPictureNo from Resources order by ResourceNo"));
    for (Rows.First(); !Rows.Eof(); Rows.Next()) {
        const QVariant No = Rows.FieldByName(QStringLiteral("ResourceNo")).Value();
        const QVariant Name = Rows.FieldByName(QStringLiteral("Name")).Value();
        const QVariant Progress = Rows.FieldByName(QStringLiteral("Progress")).Value();
        const QVariant State = Rows.FieldByName(QStringLiteral("State")).Value();
        const QVariant Cover = Rows.FieldByName(QStringLiteral("CoverPictureNo")).Value();
        // A repeated number is damage, since pictures could not tell the two resources apart.
        if (!IsInteger(No) || ResourceAt.contains(No.toLongLong()))
            Damaged(QStringLiteral("资源的编号无效"));
        if (!IsShowableText(Name, true, FLimits.TextLength))
            Damaged(QStringLiteral("第 %1 个资源的名称无效").arg(Plan.Resources.size() + 1));
        // Progress must lie from ProgressStrange to ProgressConversant and State must be one of
        // the two states. A cover may be NULL or an integer; whether it names one of the
        // resource's pictures is checked in ReadPictureList.
        if (!IsInteger(Progress) || Progress.toLongLong() < ProgressStrange || Progress.toLongLong() > ProgressConversant
            || !IsInteger(State) || (State.toLongLong() != StateIdle && State.toLongLong() != StateStuding)
            || !(Cover.isNull() || IsInteger(Cover)))
            Damaged(QStringLiteral("资源“%1”的标记无效").arg(Name.toString()));
        // Inserted before push_back, so the index stored equals the new resource's position.
        ResourceAt.insert(No.toLongLong(), Plan.Resources.size());
        TImportResource Resource;
        Resource.Name = Name.toString();
        Resource.Progress = Progress.toInt();
        Resource.State = State.toInt();
        if (!Cover.isNull())
            Resource.CoverPictureNo = Cover.toLongLong();
        Plan.Resources.push_back(std::move(Resource));
    }
}

// typeof and length let SQLite report each blob's kind and size without the blob being handed
// back.
void TCategoryFileReader::ReadPictureList(TImportPlan& Plan, const QHash<qint64, size_t>& ResourceAt)
{
    // Sizes first: a picture or voice is read only once it is known to be of a sane size.
    TKLODataSet Rows = Read(QStringLiteral(
        "select PictureNo, ResourceNo, Title, typeof(Picture) as PictureType, length(Picture) as PictureBytes, "
        "typeof(Voice) as VoiceType, length(Voice) as VoiceBytes from Pictures order by PictureNo"));
    QSet<qint64> Numbers;
    for (Rows.First(); !Rows.Eof(); Rows.Next()) {
        const QVariant No = Rows.FieldByName(QStringLiteral("PictureNo")).Value();
        const QVariant ResourceNo = Rows.FieldByName(QStringLiteral("ResourceNo")).Value();
        const QVariant Title = Rows.FieldByName(QStringLiteral("Title")).Value();
        // Picture numbers must be unique across the whole file, not only within a resource.
        if (!IsInteger(No) || Numbers.contains(No.toLongLong()))
            Damaged(QStringLiteral("图片的编号无效"));
        Numbers.insert(No.toLongLong());
        // A picture must point at a resource read by ReadResources.
        if (!IsInteger(ResourceNo) || !ResourceAt.contains(ResourceNo.toLongLong()))
            Damaged(QStringLiteral("有图片不属于文件中的任何资源"));
        TImportResource& Resource = Plan.Resources[ResourceAt.value(ResourceNo.toLongLong())];
        if (!IsShowableText(Title, true, FLimits.TextLength))
            Damaged(QStringLiteral("资源“%1”的图片标题无效").arg(Resource.Name));
        const qint64 PictureBytes = Rows.FieldByName(QStringLiteral("PictureBytes")).Value().toLongLong();
        // A picture must be a non-empty blob; a text or NULL in its place is damage.
        if (Rows.AsString(QStringLiteral("PictureType")) != QLatin1String("blob") || PictureBytes <= 0)
            Damaged(QStringLiteral("资源“%1”的图片缺失").arg(Resource.Name));
        CheckSize(Resource.Name, QStringLiteral("图片"), PictureBytes, FLimits.PictureBytes);
        const QString VoiceType = Rows.AsString(QStringLiteral("VoiceType"));
        const qint64 VoiceBytes = Rows.FieldByName(QStringLiteral("VoiceBytes")).Value().toLongLong();
        // A voice is either NULL or a non-empty blob.
        if (VoiceType != QLatin1String("null") && (VoiceType != QLatin1String("blob") || VoiceBytes <= 0))
            Damaged(QStringLiteral("资源“%1”的语音无效").arg(Resource.Name));
        CheckSize(Resource.Name, QStringLiteral("语音"), VoiceBytes, FLimits.VoiceBytes);
        Resource.Pictures.push_back({No.toLongLong(), Title.toString()});
    }
    // A cover must be one of the resource's own pictures, so an imported cover never names another
    // resource's file.
    for (const TImportResource& Resource : Plan.Resources) {
        if (Resource.CoverPictureNo
            && std::none_of(Resource.Pictures.cbegin(), Resource.Pictures.cend(),
                            [&](const TImportPicture& P) { return P.PictureNo == *Resource.CoverPictureNo; }))
            Damaged(QStringLiteral("资源“%1”的封面不是它自己的图片").arg(Resource.Name));
    }
}

// The order matters. Open and CheckTables come before any table is read, the counts are bounded
// before the row loops run, and the length limit is raised only once every size is checked.
TImportPlan TCategoryFileReader::ReadPlan()
{
    Open();
    CheckTables();
    const TKLODataSet Counts = Read(QStringLiteral(
        "select (select count(*) from Category) as C, (select count(*) from Resources) as R, "
        "(select count(*) from Pictures) as P"));
    // Exactly one category row is required; zero or two both count as damage.
    if (Counts.AsInteger(QStringLiteral("C")) != 1)
        Damaged(QStringLiteral("它应当正好有一个类别"));
    if (Counts.AsInteger(QStringLiteral("R")) > FLimits.Resources)
        Refuse(QStringLiteral("文件“%1”中的资源太多，最多能导入 %2 个").arg(FShownName).arg(FLimits.Resources));
    if (Counts.AsInteger(QStringLiteral("P")) > FLimits.Pictures)
        Refuse(QStringLiteral("文件“%1”中的图片太多，最多能导入 %2 张").arg(FShownName).arg(FLimits.Pictures));

    TImportPlan Plan;
    const QVariant Name = Read(QStringLiteral("select Name from Category")).FieldByName(QStringLiteral("Name")).Value();
    if (!IsShowableText(Name, false, FLimits.TextLength))
        Damaged(QStringLiteral("类别名称无效"));
    Plan.CategoryName = Name.toString();
    QHash<qint64, size_t> ResourceAt;
    ReadResources(Plan, ResourceAt);
    ReadPictureList(Plan, ResourceAt);
    // The sizes are known now: the pictures and voices may be read.
    sqlite3_limit(FConnection.Handle(), SQLITE_LIMIT_LENGTH,
                  int(std::clamp<qint64>(std::max(FLimits.PictureBytes, FLimits.VoiceBytes), 1, INT_MAX)));
    return Plan;
}

// Called once by CheckPictures and again by AddToLibrary; both reads fall in the same read
// transaction. A NULL voice comes back as an empty array.
std::pair<QByteArray, QByteArray> TCategoryFileReader::ReadPicture(qint64 PictureNo)
{
    const TKLODataSet Row =
        Read(QStringLiteral("select Picture, Voice from Pictures where PictureNo = ?"), {PictureNo});
    return {Row.FieldByName(QStringLiteral("Picture")).Value().toByteArray(),
            Row.FieldByName(QStringLiteral("Voice")).Value().toByteArray()};
}

// Every picture and voice is checked before the library is touched. The number in a message is the
// picture's position within its resource, in PictureNo order.
void TCategoryFileReader::CheckPictures(const TImportPlan& Plan)
{
    for (const TImportResource& Resource : Plan.Resources) {
        for (size_t I = 0; I < Resource.Pictures.size(); ++I) {
            const auto [Picture, Voice] = ReadPicture(Resource.Pictures[I].PictureNo);
            QImage Decoded;
            QString Why;
            if (!DecodeBmp(Picture, Decoded, Why))
                Refuse(QStringLiteral("文件“%1”中资源“%2”的第 %3 张图片无效：%4")
                           .arg(FShownName, Resource.Name)
                           .arg(I + 1)
                           .arg(Why));
            // A picture without a voice has empty bytes and skips the check.
            if (!Voice.isEmpty() && !(Why = WaveBytesProblem(Voice)).isEmpty())
                Refuse(QStringLiteral("文件“%1”中资源“%2”的第 %3 张图片的语音无效：%4")
                           .arg(FShownName, Resource.Name)
                           .arg(I + 1)
                           .arg(Why));
        }
    }
}

// Adds the checked plan to the library in one transaction; the files it
// writes are removed again when anything fails.
void AddToLibrary(TCategoryFileReader& Reader, const TImportPlan& Plan, QString& CategoryGuid, QString& CategoryName)
{
    // A query of its own on the shared connection.
    TKLOConnection* Connection = GetDBConnection();
    TKLOQuery Library(Connection);
    TWrittenFiles Written;
    // Begun before the try, so if it fails there is nothing to roll back.
    Connection->BeginTrans();
    try {
        TKLODataSet Names = Library.Open(QStringLiteral("select CategoryName from ResCategories"));
        QStringList Existing;
        for (Names.First(); !Names.Eof(); Names.Next())
            Existing.append(Names.AsString(QStringLiteral("CategoryName")));
        // Existing names are read inside the transaction, and the imported name gets a suffix if
        // it is taken.
        CategoryName = UniqueCategoryName(Plan.CategoryName, Existing);
        CategoryGuid = NewGuidText();
        Library.ExecSQL(QStringLiteral("insert into ResCategories (CategoryGUID, CategoryName, CategoryVoiceFileName) "
                                       "values (?, ?, '')"),
                        {CategoryGuid, CategoryName});
        for (const TImportResource& Resource : Plan.Resources) {
            const QString ResourceGuid = NewGuidText();
            // Starts as the default picture and is replaced only by a picture whose number matches
            // CoverPictureNo.
            QString Cover = GetDefaultResImageFileName();
            for (const TImportPicture& P : Resource.Pictures) {
                const auto [Picture, Voice] = Reader.ReadPicture(P.PictureNo);
                // Fresh GUID file names together with NewOnly mean an import cannot replace an
                // existing library file.
                const QString PictureFile = NewGuidText() + QStringLiteral(".Bmp");
                WriteNewFile(GetResourceImagesDir() + PictureFile, Picture, Written);
                QVariant VoiceFile; // null: no voice
                if (!Voice.isEmpty()) {
                    VoiceFile = QString(NewGuidText() + QStringLiteral(".wav"));
                    WriteNewFile(GetVoiceFilesDir() + VoiceFile.toString(), Voice, Written);
                }
                Library.ExecSQL(QStringLiteral("insert into ResImages (ResImageID, ResourceID, ResImageCaption, "
                                               "ResImageFileName, ResImageVoiceFileName) values (?, ?, ?, ?, ?)"),
                                {NewGuidText(), ResourceGuid, P.Title, PictureFile, VoiceFile});
                // A resource without a cover compares unequal to every number and keeps the
                // default.
                if (Resource.CoverPictureNo == P.PictureNo)
                    Cover = PictureFile;
            }
            Library.ExecSQL(QStringLiteral("insert into Resources (ResourceGUID, CategoryGUID, ResourceName, "
                                           "ResourceFirstPicName, ResourceProgressInLearning, ResourceState) "
                                           "values (?, ?, ?, ?, ?, ?)"),
                            {ResourceGuid, CategoryGuid, Resource.Name, Cover, Resource.Progress, Resource.State});
        }
        // Files are flushed to disk before the commit, so committed rows never name a file that a
        // crash could lose.
        SyncFileSystemOf(GetResourceImagesDir());
        SyncFileSystemOf(GetVoiceFilesDir());
        Connection->CommitTrans();
    } catch (...) {
        // A failing rollback is ignored and the first exception is rethrown; unwinding then runs
        // Written's destructor, which deletes the files.
        try {
            Connection->RollbackTrans();
        } catch (...) {
            // The first failure is the one worth telling.
        }
        throw;
    }
    // Reached only after the commit succeeded.
    Written.Keep();
}

} // namespace

// Leaves Name as it is when it is free, otherwise tries "Name (2)", "Name (3)" and so on. With
// "Fruit" and "Fruit (2)" taken, it gives "Fruit (3)". The suffix is always added to the original
// name, and the comparison is case-sensitive.
QString UniqueCategoryName(const QString& Name, const QStringList& Existing)
{
    QString Candidate = Name;
    for (int N = 2; Existing.contains(Candidate); ++N)
        Candidate = QStringLiteral("%1 (%2)").arg(Name).arg(N);
    return Candidate;
}

bool ExportResCategory(const QString& CategoryGuid, const QString& FileName, QString& Why)
{
    try {
        TKLOQuery Library(GetDBConnection());
        const TKLODataSet Category =
            Library.Open(QStringLiteral("select CategoryName from ResCategories where CategoryGUID = ?"), {CategoryGuid});
        // An unknown GUID is refused before any file is created.
        if (Category.IsEmpty())
            Refuse(QStringLiteral("学习资源库中没有要导出的类别"));
        CheckExportTarget(FileName);

        // Written beside the destination and renamed over it when complete.
        const QFileInfo Target(FileName);
        // The temporary file lives in the destination folder, so the final rename stays on one
        // file system and replaces the destination in a single step. Its leading dot hides it
        // while it is being written.
        QTemporaryFile Part(Target.absolutePath() + QStringLiteral("/.") + Target.fileName()
                            + QStringLiteral(".XXXXXX"));
        if (!Part.open())
            Refuse(QStringLiteral("无法在文件夹“%1”中写入文件：%2").arg(Target.absolutePath(), Part.errorString()));
        // Closed so SQLite can open it by name; QTemporaryFile keeps the name and removes the file
        // on destruction unless told otherwise.
        Part.close();
        {
            // The scope closes the export connection before the permissions change and the rename.
            TKLOConnection Out(Part.fileName(), TDBOpenMode::CreateNew);
            Out.Open();
            TKLOQuery Query(&Out);
            WriteCategoryFile(Library, CategoryGuid, Category.AsString(QStringLiteral("CategoryName")), Query);
            Out.Close();
        }
        // A shared file is readable as other files the user saves.
        Part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                            | QFileDevice::ReadOther);
        // rename replaces an existing destination, so a failed export leaves any earlier file at
        // FileName untouched.
        if (::rename(QFile::encodeName(Part.fileName()).constData(), QFile::encodeName(FileName).constData()) != 0)
            Refuse(QStringLiteral("无法保存文件“%1”：%2").arg(FileName, SystemErrorText(errno)));
        // After the rename the temporary name no longer exists, so automatic removal is turned
        // off.
        Part.setAutoRemove(false);
        return true;
    } catch (...) {
        Why = CurrentExceptionMessage();
        return false;
    }
}

// The library is changed only after ReadPlan and CheckPictures pass. ResourceCount and the new
// GUID and name are valid only when true is returned.
bool ImportResCategory(const QString& FileName, QString& NewCategoryGuid, QString& NewCategoryName,
                       int& ResourceCount, QString& Why, const TCategoryFileLimits& Limits)
{
    try {
        TCategoryFileReader Reader(FileName, Limits);
        const TImportPlan Plan = Reader.ReadPlan();
        Reader.CheckPictures(Plan);
        AddToLibrary(Reader, Plan, NewCategoryGuid, NewCategoryName);
        ResourceCount = int(Plan.Resources.size());
        return true;
    } catch (...) {
        Why = CurrentExceptionMessage();
        return false;
    }
}

// Gives the empty text for acceptable bytes, or the reason they are refused.
QString WaveBytesProblem(const QByteArray& Bytes)
{
    TMemoryStream Stream{Bytes};
    SF_VIRTUAL_IO Io{StreamLength, StreamSeek, StreamRead, StreamWrite, StreamTell};
    SF_INFO Info{};
    // sf_close runs on every return once the file has opened.
    std::unique_ptr<SNDFILE, decltype(&sf_close)> File(sf_open_virtual(&Io, SFM_READ, &Info, &Stream), &sf_close);
    if (!File)
        return QStringLiteral("它不是声音文件");
    if (!IsWaveFormat(Info.format))
        return QStringLiteral("它不是波形音频（WAV）文件");
    if (Info.channels < 1 || Info.samplerate < 1)
        return QStringLiteral("它的声音格式无效");
    if (Info.channels > kMostVoiceChannels)
        return QStringLiteral("它的声道太多（%1 个）").arg(Info.channels);
    // The header's frame count is only a hint: decode to the real end.
    const sf_count_t MaxFrames = kLongestVoiceSeconds * Info.samplerate;
    // One block holds 4096 frames of interleaved samples, one float per channel.
    std::vector<float> Buffer(size_t(4096) * size_t(Info.channels));
    sf_count_t Frames = 0;
    // Decoding stops at the first call returning no frames, which happens at the end or on an
    // error; the error is told apart below.
    for (sf_count_t Got; (Got = sf_readf_float(File.get(), Buffer.data(), 4096)) > 0;) {
        Frames += Got;
        // The count is checked after each block, so an overlong voice is refused without being
        // decoded to its end.
        if (Frames > MaxFrames)
            return QStringLiteral("声音长于 %1 分钟").arg(kLongestVoiceSeconds / 60);
    }
    // sf_error separates a decoding failure from a normal end of data.
    if (sf_error(File.get()) != SF_ERR_NO_ERROR)
        return QStringLiteral("无法读取它的声音（%1）").arg(QString::fromUtf8(sf_strerror(File.get())));
    // A take stopped before its first sample is a voice of the library too.
    return QString();
}
