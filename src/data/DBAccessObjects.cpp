/*
 * Gives access to one SQLite database for the resource library. TKLOConnection owns the sqlite3
 * handle. TKLOQuery prepares a statement on it, binds positional parameters, and either returns
 * every row as a TKLODataSet or runs it for a change count. TKLODataSet holds those rows in memory
 * with a cursor and sorting done in the program. The stores TKLOResCategories and TKLOResource
 * check their arguments, run fixed SQL through a query of their own, and turn any exception into a
 * false or empty result plus a message in ErrorMsg. One connection and one instance of each store
 * are created lazily per process and freed stores first, because each store's query keeps a
 * pointer to the connection.
 */
#include "DBAccessObjects.h"

#include "data/KLODirs.h"
#include "platform/core/Guid.h"
#include "platform/core/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <limits>

// ---------------------------------------------------------------------------
// Errors and texts

namespace {

// Many argument checks report this plain text, without the class and method wrapping.
const QString kParamsIncomplete = QStringLiteral("参数不完整！");
// How long, in milliseconds, SQLite waits on a locked database before a statement fails as busy.
constexpr int kBusyTimeoutMs = 5000;
const QString kDestEmpty = QStringLiteral("Dest的值不能为空！");

QString ClassNameOf(const QObject* AObject)
{
    // A null object gives an empty class name; otherwise the most-derived Qt class name is used,
    // so messages name the actual store class.
    return AObject ? QString::fromLatin1(AObject->metaObject()->className()) : QString();
}

// The short failure text: which store method failed, then why.
QString ShortMsg(const QObject* Store, const char* MethodName, const QString& Detail)
{
    // For example, a failing AppendResource on TKLOResource gives the fixed leading text,
    // TKLOResource.AppendResource, a fixed separator and then Detail, all on one line.
    return QStringLiteral("调用对象方法[") + ClassNameOf(Store) + QLatin1Char('.')
        + QLatin1String(MethodName) + QStringLiteral("]出错：") + Detail;
}

QString LongMsg(const QObject* Store, const char* MethodName, const QString& Detail)
{
    // The multi-line form built by GetMethodErrorMsg; each store method always uses the same one
    // of the two forms.
    return GetMethodErrorMsg(Store, QLatin1String(MethodName), Detail);
}

enum class TFailForm { Short, Long };

// The connection the stores run on (defined with the process-wide objects).
TKLOConnection* SharedConnection();

QString FailText(TFailForm Form, const QObject* Store, const char* MethodName, const QString& Detail)
{
    return Form == TFailForm::Short ? ShortMsg(Store, MethodName, Detail) : LongMsg(Store, MethodName, Detail);
}

// Runs one statement that returns no rows; an exception becomes the method's
// failure text.
bool ExecReported(TKLOQuery& Query, const QObject* Store, const char* MethodName, TFailForm Form,
                  const QString& Sql, const QVariantList& Params, QString& ErrorMsg)
{
    // On success ErrorMsg is left as the caller passed it; store methods that report success with
    // an empty message clear it themselves. Every exception type is caught here.
    try {
        Query.ExecSQL(Sql, Params);
        return true;
    } catch (...) {
        ErrorMsg = FailText(Form, Store, MethodName, CurrentExceptionMessage());
        return false;
    }
}

// Runs one query and hands the caller a copy of its rows.
bool OpenReported(TKLOQuery& Query, const QObject* Store, const char* MethodName, TFailForm Form,
                  const QString& Sql, const QVariantList& Params, TKLODataSet* Dest, QString& ErrorMsg)
{
    // Dest is written only when the whole query succeeded; on failure it keeps its earlier rows.
    try {
        *Dest = Query.Open(Sql, Params);
        ErrorMsg.clear();
        return true;
    } catch (...) {
        ErrorMsg = FailText(Form, Store, MethodName, CurrentExceptionMessage());
        return false;
    }
}

QString SqliteText(sqlite3* Handle)
{
    // A null handle has no error to ask sqlite3_errmsg about, so a fixed text is reported instead.
    return Handle ? QString::fromUtf8(sqlite3_errmsg(Handle)) : QStringLiteral("数据库未打开");
}

struct TStatementCloser {
    // Finalizes the statement when its TStatement is destroyed, including when a bind or step
    // throws after preparing.
    void operator()(sqlite3_stmt* Stmt) const { sqlite3_finalize(Stmt); }
};
using TStatement = std::unique_ptr<sqlite3_stmt, TStatementCloser>;

// Prepares Sql on the connection (opening it first when an earlier open
// failed) and binds Params in order.
TStatement Prepare(TKLOConnection* Connection, const QString& Sql, const QVariantList& Params)
{
    // A connection whose earlier open failed is tried again here, and Open throws if it fails
    // again.
    if (!Connection->Connected())
        Connection->Open();
    sqlite3* Db = Connection->Handle();
    sqlite3_stmt* Raw = nullptr;
    const QByteArray Text = Sql.toUtf8();
    // The byte length is passed explicitly, and a null tail pointer means only the first statement
    // in Sql is compiled.
    if (sqlite3_prepare_v2(Db, Text.constData(), int(Text.size()), &Raw, nullptr) != SQLITE_OK)
        throw TKLODBError(SqliteText(Db));
    TStatement Stmt(Raw);
    // For text that is only whitespace or comments SQLite reports success but gives no statement;
    // that is turned into an error.
    if (!Stmt)
        throw TKLODBError(QStringLiteral("空的SQL语句"));

    // Parameters bind by position: Params[0] goes to the first ?, and SQLite numbers parameters
    // from 1, so the list order must match the SQL.
    for (int I = 0; I < Params.size(); ++I) {
        const QVariant& Value = Params[I];
        const int Index = I + 1;
        int Rc;
        // A null of any type (QVariant(QMetaType(...)) too) is SQL's null.
        switch (Value.isNull() ? QMetaType::UnknownType : Value.typeId()) {
        case QMetaType::UnknownType:
            Rc = sqlite3_bind_null(Stmt.get(), Index);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            // Integer types and bool bind as 64-bit integers, so true is stored as 1 and false as
            // 0.
            Rc = sqlite3_bind_int64(Stmt.get(), Index, Value.toLongLong());
            break;
        case QMetaType::Double:
            Rc = sqlite3_bind_double(Stmt.get(), Index, Value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray Bytes = Value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes immediately, which is required because
            // Bytes is destroyed at the end of this case.
            Rc = sqlite3_bind_blob64(Stmt.get(), Index, Bytes.constData(), sqlite3_uint64(Bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Strings and every type not listed above go through toString and bind as UTF-8 text.
            const QString Text = Value.toString();
            // Stored as UTF-8, a lone surrogate would silently become another text.
            if (!QStringView(Text).isValidUtf16())
                throw TKLODBError(QStringLiteral("要保存的文字中含有无效的字符"));
            const QByteArray Utf8 = Text.toUtf8();
            Rc = sqlite3_bind_text(Stmt.get(), Index, Utf8.constData(), int(Utf8.size()), SQLITE_TRANSIENT);
        }
        }
        // A failed bind, such as one past the statement's parameter count, ends the call with the
        // database's own message.
        if (Rc != SQLITE_OK)
            throw TKLODBError(SqliteText(Db));
    }
    return Stmt;
}

QVariant ColumnValue(sqlite3_stmt* Stmt, int Column)
{
    // Values keep SQLite's storage class: integers always come back as qlonglong, floats as
    // double, and NULL as an invalid QVariant.
    switch (sqlite3_column_type(Stmt, Column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(Stmt, Column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(Stmt, Column));
    case SQLITE_TEXT: {
        const auto* Text = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, Column));
        // The byte count is passed so that text containing NUL characters is kept whole.
        return QVariant(QString::fromUtf8(Text, sqlite3_column_bytes(Stmt, Column)));
    }
    case SQLITE_BLOB: {
        const auto* Data = static_cast<const char*>(sqlite3_column_blob(Stmt, Column));
        return QVariant(QByteArray(Data, sqlite3_column_bytes(Stmt, Column)));
    }
    default:
        return QVariant();
    }
}

bool IsNumber(const QVariant& V)
{
    // Bool is not counted as a number, so it is compared as text.
    switch (V.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Nulls first, numbers by value, everything else as text.
int CompareValues(const QVariant& A, const QVariant& B)
{
    // Two nulls compare equal, and a null sorts before any other value.
    if (A.isNull() || B.isNull())
        return A.isNull() == B.isNull() ? 0 : (A.isNull() ? -1 : 1);
    if (IsNumber(A) && IsNumber(B)) {
        // Two integers compare as qlonglong so large values keep full precision; if either is a
        // double both compare as doubles, so 2 against 2.5 gives -1.
        if (A.typeId() != QMetaType::Double && B.typeId() != QMetaType::Double) {
            const qlonglong X = A.toLongLong(), Y = B.toLongLong();
            return X < Y ? -1 : (X > Y ? 1 : 0);
        }
        const double X = A.toDouble(), Y = B.toDouble();
        return X < Y ? -1 : (X > Y ? 1 : 0);
    }
    // Every other pair compares as case-sensitive text. For example, the number 10 against the
    // text 9 compares "10" with "9" and gives a negative result.
    return A.toString().compare(B.toString());
}

} // namespace

bool IsBlankText(const QString& Text)
{
    // An empty string counts as blank. Otherwise a string is blank only when every character is at
    // or below U+0020, whitespace, or a control character.
    return std::all_of(Text.cbegin(), Text.cend(),
                       [](QChar C) { return C.unicode() <= 0x20 || C.isSpace() || C.category() == QChar::Other_Control; });
}

QString GetMethodErrorMsg(const QObject* AObject, const QString& MethodName,
                          const QString& ErrorInfo)
{
    // The parts are joined with \n\r as written: a heading, then a fixed module label, the class
    // name, the method name and ErrorInfo, each in brackets on its own line.
    const QString Break = QStringLiteral("\n\r");
    return QStringLiteral("调用对象方法时出错：") + Break
        + QStringLiteral("单元名：[DBAccessObjects],") + Break
        + QStringLiteral("类  名：[") + ClassNameOf(AObject) + QStringLiteral("],") + Break
        + QStringLiteral("方法名：[") + MethodName + QStringLiteral("],") + Break
        + QStringLiteral("错误信息：[") + ErrorInfo + QStringLiteral("]。");
}

// ---------------------------------------------------------------------------
// Connection

TKLOConnection::TKLOConnection(QString FileName, TDBOpenMode Mode)
    : FFileName(std::move(FileName)), FMode(Mode)
{
}

TKLOConnection::~TKLOConnection()
{
    // Closing here means the handle is released when the connection object is destroyed.
    Close();
}

void TKLOConnection::Open()
{
    // Calling Open on an open connection does nothing, so Prepare and ExecPlain can call it before
    // every statement.
    if (FHandle)
        return;
    sqlite3* Db = nullptr;
    // QFile::encodeName gives the file name in the local 8-bit encoding used for file access.
    QByteArray Name = QFile::encodeName(FFileName);
    // Never CREATE the library: a missing one is an installation fault, not an empty library.
    int Flags = SQLITE_OPEN_READWRITE;
    // CreateNew adds the create flag, OutsideReadOnly replaces the flags with a read-only URI
    // open, and any other mode opens read-write and fails if the file is missing.
    if (FMode == TDBOpenMode::CreateNew) {
        Flags |= SQLITE_OPEN_CREATE;
    } else if (FMode == TDBOpenMode::OutsideReadOnly) {
        // As a URI, so that SQLite itself never writes to the file (no journal rolled back).
        Name = QUrl::fromLocalFile(FFileName).toEncoded() + "?mode=ro";
        Flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    }
    int Rc = sqlite3_open_v2(Name.constData(), &Db, Flags, nullptr);
    if (Rc == SQLITE_OK && FMode == TDBOpenMode::OutsideReadOnly) {
        // What SQLite advises for a database file from an untrusted source.
        sqlite3_db_config(Db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(Db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(Db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(Db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        Rc = sqlite3_exec(Db, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
    }
    if (Rc == SQLITE_OK) {
        // Another copy of the program or a backup tool may hold the file for
        // a moment: wait for it rather than fail the statement.
        Rc = sqlite3_busy_timeout(Db, kBusyTimeoutMs);
    }
    if (Rc == SQLITE_OK) {
        // SQLite reads the file lazily; touch the schema so that a file that is
        // no database fails here and not in the first store operation.
        Rc = sqlite3_exec(Db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    // sqlite3_open_v2 can return a handle even when it fails, so whichever step failed, the handle
    // is read for its message and then closed.
    if (Rc != SQLITE_OK) {
        const QString Reason = SqliteText(Db);
        sqlite3_close(Db);
        throw TKLODBError(QStringLiteral("打开数据库文件[") + FFileName + QStringLiteral("]失败：")
                          + Reason);
    }
    // FHandle is set only after every step succeeded, so it is non-null only for a fully opened
    // database.
    FHandle = Db;
    // Counts successful opens over the object's life; Close does not lower it.
    ++FOpenCount;
}

void TKLOConnection::Close()
{
    if (FHandle) {
        // sqlite3_close_v2 delays the actual close while prepared statements remain unfinalized,
        // instead of failing.
        sqlite3_close_v2(FHandle);
        FHandle = nullptr;
    }
}

namespace {

// Runs SQL that has no parameters and returns no rows, opening the connection first if needed.
void ExecPlain(TKLOConnection* Connection, const char* Sql)
{
    if (!Connection->Connected())
        Connection->Open();
    if (sqlite3_exec(Connection->Handle(), Sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw TKLODBError(SqliteText(Connection->Handle()));
}

} // namespace

// A plain BEGIN starts a deferred transaction; a second BEGIN inside an open transaction makes
// SQLite fail, and this throws.
void TKLOConnection::BeginTrans() { ExecPlain(this, "BEGIN"); }
void TKLOConnection::CommitTrans() { ExecPlain(this, "COMMIT"); }
void TKLOConnection::RollbackTrans() { ExecPlain(this, "ROLLBACK"); }

// ---------------------------------------------------------------------------
// Fields and result sets

QString TKLOField::AsString() const
{
    // A null value gives an empty QString.
    return FValue.isNull() ? QString() : FValue.toString();
}

int TKLOField::AsInteger() const
{
    // A null value gives 0, and text that is not a number also gives 0 through toInt.
    return FValue.isNull() ? 0 : FValue.toInt();
}

TKLODataSet::TKLODataSet(QStringList Columns, QList<QVariantList> Rows)
{
    Assign(std::move(Columns), std::move(Rows));
}

void TKLODataSet::Assign(QStringList Columns, QList<QVariantList> Rows)
{
    FColumns = std::move(Columns);
    FRows = std::move(Rows);
    // The rows are also kept in arrival order so that every SetSort starts from it; the QList
    // copies share their data until one of them changes.
    FUnsortedRows = FRows;
    FSort.clear();
    First();
}

void TKLODataSet::First()
{
    FCurrent = 0;
    // An empty set is at Eof at once, so a loop of First, Eof and Next runs zero times.
    FEof = FRows.isEmpty();
}

void TKLODataSet::Next()
{
    // On the last row, Next sets Eof but leaves FCurrent there, so fields still read the last row.
    if (FCurrent + 1 < FRows.size())
        ++FCurrent;
    else
        FEof = true;
}

bool TKLODataSet::Eof() const
{
    return FEof;
}

int TKLODataSet::RecNo() const
{
    // The number is 1-based: the first row is 1, and an empty set gives 0.
    return FRows.isEmpty() ? 0 : FCurrent + 1;
}

int TKLODataSet::ColumnIndex(const QString& Column) const
{
    // Names match without regard to case. With duplicate names, as a join of two tables can
    // produce, the first column wins.
    for (int I = 0; I < FColumns.size(); ++I)
        if (FColumns[I].compare(Column, Qt::CaseInsensitive) == 0)
            return I;
    return -1;
}

TKLOField TKLODataSet::FieldByName(const QString& Column) const
{
    const int Index = ColumnIndex(Column);
    // An unknown column throws even on an empty set; a known column on an empty set gives a null
    // field.
    if (Index < 0)
        throw TKLODBError(QStringLiteral("字段[") + Column + QStringLiteral("]不存在"));
    if (FRows.isEmpty())
        return TKLOField(QVariant());
    return TKLOField(FRows[FCurrent].value(Index));
}

void TKLODataSet::SetSort(const QString& SortText)
{
    struct TKey {
        int Column;
        bool Descending;
    };
    QList<TKey> Keys;
    // Each comma-separated part is a column name, optionally followed by ASC or DESC in any case.
    // For example, "Name desc, ID" sorts by Name descending and breaks ties by ID ascending, while
    // "Name up" or a part with three words throws.
    for (const QString& Part : SortText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList Words = Part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (Words.isEmpty())
            continue;
        const int Column = ColumnIndex(Words[0]);
        bool Descending = false;
        if (Words.size() == 2 && Words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
            Descending = true;
        else if (Words.size() > 2
                 || (Words.size() == 2 && Words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0))
            throw TKLODBError(QStringLiteral("排序条件[") + SortText + QStringLiteral("]无效"));
        if (Column < 0)
            throw TKLODBError(QStringLiteral("字段[") + Words[0] + QStringLiteral("]不存在"));
        Keys.append({Column, Descending});
    }

    // Sorting always starts from arrival order, so an empty SortText restores the original order
    // and earlier sorts have no effect. stable_sort keeps arrival order among rows that are equal
    // on every key.
    QList<QVariantList> Rows = FUnsortedRows;
    std::stable_sort(Rows.begin(), Rows.end(), [&Keys](const QVariantList& A, const QVariantList& B) {
        for (const TKey& Key : Keys) {
            const int C = CompareValues(A.value(Key.Column), B.value(Key.Column));
            if (C != 0)
                return Key.Descending ? C > 0 : C < 0;
        }
        return false;
    });
    FRows = std::move(Rows);
    FSort = SortText;
    // The cursor goes back to the first row of the new order.
    First();
}

// ---------------------------------------------------------------------------
// Statements

TKLOQuery::TKLOQuery(TKLOConnection* Connection) : FConnection(Connection) {}

TKLODataSet TKLOQuery::Open(const QString& Sql, const QVariantList& Params)
{
    // Prepare may open the connection and throws on a bad statement or binding; TStatement
    // finalizes the statement on every path.
    TStatement Stmt = Prepare(FConnection, Sql, Params);
    QStringList Columns;
    // The column names are taken from the prepared statement before stepping, so they are the
    // result names, including any aliases in the SQL.
    const int Count = sqlite3_column_count(Stmt.get());
    for (int I = 0; I < Count; ++I)
        Columns.append(QString::fromUtf8(sqlite3_column_name(Stmt.get(), I)));

    QList<QVariantList> Rows;
    int Rc;
    // Every row is read into memory before the data set is returned.
    while ((Rc = sqlite3_step(Stmt.get())) == SQLITE_ROW) {
        QVariantList Row;
        Row.reserve(Count);
        for (int I = 0; I < Count; ++I)
            Row.append(ColumnValue(Stmt.get(), I));
        Rows.append(std::move(Row));
    }
    // A successful run ends with DONE. Any other code, such as an error or a busy timeout, throws
    // with the database's message, and the rows read so far are dropped.
    if (Rc != SQLITE_DONE)
        throw TKLODBError(SqliteText(FConnection->Handle()));
    return TKLODataSet(std::move(Columns), std::move(Rows));
}

int TKLOQuery::ExecSQL(const QString& Sql, const QVariantList& Params)
{
    TStatement Stmt = Prepare(FConnection, Sql, Params);
    int Rc;
    // Any rows the statement produces are stepped through and discarded.
    while ((Rc = sqlite3_step(Stmt.get())) == SQLITE_ROW) {
    }
    if (Rc != SQLITE_DONE)
        throw TKLODBError(SqliteText(FConnection->Handle()));
    // sqlite3_changes counts the rows changed by the last INSERT, UPDATE or DELETE on this
    // connection; other statements leave its earlier value in place.
    return sqlite3_changes(FConnection->Handle());
}

// ---------------------------------------------------------------------------
// Category store

TKLOResCategories::TKLOResCategories(QObject* AOwner)
    : QObject(AOwner), FADOQueryResCategories(std::make_unique<TKLOQuery>(SharedConnection()))
{
}

// The store's own query is freed here; the connection belongs to the process-wide objects.
TKLOResCategories::~TKLOResCategories() = default;

bool TKLOResCategories::AppendResCategory(QString ResCategoryGuid, QString CategoryName,
                                          QString CategoryVoiceFileName, QString& ErrorMsg)
{
    // Only emptiness is checked, so a GUID of spaces passes; the voice file name may be empty.
    if (ResCategoryGuid.isEmpty()) {
        ErrorMsg = ShortMsg(this, "AppendResCategory", QStringLiteral("ResCategoryGuid的值不能为空！"));
        return false;
    }
    if (CategoryName.isEmpty()) {
        ErrorMsg = ShortMsg(this, "AppendResCategory", QStringLiteral("CategoryName的值不能为空！"));
        return false;
    }
    // A duplicate GUID or a missing table comes back as the SQLite message in the short form.
    if (!ExecReported(*FADOQueryResCategories, this, "AppendResCategory", TFailForm::Short,
                      QStringLiteral("Insert into ResCategories (CategoryGUID, CategoryName, "
                                     "CategoryVoiceFileName) values (?, ?, ?)"),
                      {ResCategoryGuid, CategoryName, CategoryVoiceFileName}, ErrorMsg))
        return false;
    ErrorMsg.clear();
    return true;
}

bool TKLOResCategories::UpdateResCategory(QString ResCategoryGuid, QString CategoryName,
                                          QString CategoryVoiceFileName, QString& ErrorMsg)
{
    if (ResCategoryGuid.isEmpty()) {
        ErrorMsg = ShortMsg(this, "UpdateResCategory", QStringLiteral("ResCategoryGuid 的值不能为空！"));
        return false;
    }
    if (CategoryName.isEmpty()) {
        ErrorMsg = ShortMsg(this, "UpdateResCategory", QStringLiteral("CategoryName 的值不能为空！"));
        return false;
    }
    try {
        // SQLite counts every row the WHERE matched, changed or not.
        const int Changed = FADOQueryResCategories->ExecSQL(
            QStringLiteral("Update ResCategories set CategoryName=?, CategoryVoiceFileName=? "
                           "where CategoryGUID=?"),
            {CategoryName, CategoryVoiceFileName, ResCategoryGuid});
        // Zero changed rows means no category has that GUID, which is reported as a failure.
        if (Changed == 0) {
            ErrorMsg = ShortMsg(this, "UpdateResCategory",
                                QStringLiteral("Guid指定的资源类别未找到，更新失败！"));
            return false;
        }
        ErrorMsg.clear();
        return true;
    } catch (...) {
        ErrorMsg = ShortMsg(this, "UpdateResCategory", CurrentExceptionMessage());
        return false;
    }
}

bool TKLOResCategories::DeleteResCategory(QString ResCategoryGuid, QString& ErrorMsg)
{
    // Blank text, spaces included, fails with the plain parameter text and no method name.
    if (IsBlankText(ResCategoryGuid)) {
        ErrorMsg = kParamsIncomplete;
        return false;
    }
    try {
        const TKLODataSet Count = FADOQueryResCategories->Open(
            QStringLiteral("Select count(ResourceGUID) as ResourceCount from Resources where CategoryGUID=?"),
            {ResCategoryGuid});
        // A category that still holds any resource is refused; only an empty category is deleted.
        if (Count.AsInteger(QStringLiteral("ResourceCount")) >= 1) {
            ErrorMsg = QStringLiteral("要删除的类别下还有资源存在，不能删除。\r\r请删除此类别下的所有资源后重试。");
            return false;
        }
        // Deleting a GUID that matches no row still counts as success.
        FADOQueryResCategories->ExecSQL(QStringLiteral("Delete from ResCategories where CategoryGUID=?"),
                                        {ResCategoryGuid});
        ErrorMsg.clear();
        return true;
    } catch (...) {
        ErrorMsg = ShortMsg(this, "DeleteResCategory", CurrentExceptionMessage());
        return false;
    }
}

QString TKLOResCategories::GetResCategoryVoiceFileName(QString ResCategoryGuid, QString& ErrorMsg)
{
    if (IsBlankText(ResCategoryGuid)) {
        ErrorMsg = ShortMsg(this, "GetResCategoryVoiceFileName",
                            QStringLiteral("ResCategoryGuid 参数不能为空！"));
        return QString();
    }
    try {
        const TKLODataSet Rows = FADOQueryResCategories->Open(
            QStringLiteral("Select CategoryVoiceFileName from ResCategories where CategoryGUID=?"),
            {ResCategoryGuid});
        // No matching row is an error; a row whose name is null gives an empty string.
        if (Rows.IsEmpty()) {
            ErrorMsg = ShortMsg(this, "GetResCategoryVoiceFileName",
                                QStringLiteral("ResCategoryGuid 指定的类别未找到！"));
            return QString();
        }
        ErrorMsg.clear();
        return Rows.AsString(QStringLiteral("CategoryVoiceFileName"));
    } catch (...) {
        ErrorMsg = ShortMsg(this, "GetResCategoryVoiceFileName", CurrentExceptionMessage());
        return QString();
    }
}

bool TKLOResCategories::GetResCategoryTotalInfo(QString ResCategoryGuid, int& N1, int& N2, int& N3,
                                                QString& ErrorMsg)
{
    if (IsBlankText(ResCategoryGuid)) {
        ErrorMsg = ShortMsg(this, "GetResCategoryTotalInfo",
                            QStringLiteral("ResCategoryGuid 参数不能为空！"));
        return false;
    }
    try {
        // Reads this category's row from the QueryAllResCategories view and copies out its columns
        // N1, N2 and N3.
        const TKLODataSet Rows = FADOQueryResCategories->Open(
            QStringLiteral("Select * from QueryAllResCategories where CategoryGUID=?"), {ResCategoryGuid});
        if (Rows.IsEmpty()) {
            ErrorMsg = ShortMsg(this, "GetResCategoryTotalInfo",
                                QStringLiteral("ResCategoryGuid 指定的类别未找到！"));
            return false;
        }
        // Read all three before writing any, so a failure leaves them as they were.
        const int Total = Rows.AsInteger(QStringLiteral("N1"));
        const int Strange = Rows.AsInteger(QStringLiteral("N2"));
        const int Conversant = Rows.AsInteger(QStringLiteral("N3"));
        N1 = Total;
        N2 = Strange;
        N3 = Conversant;
        ErrorMsg.clear();
        return true;
    } catch (...) {
        ErrorMsg = ShortMsg(this, "GetResCategoryTotalInfo", CurrentExceptionMessage());
        return false;
    }
}

bool TKLOResCategories::QueryAllResCategories(TKLODataSet* Dest, QString& ErrorMsg)
{
    if (!Dest) {
        ErrorMsg = ShortMsg(this, "QueryAllResCategories", kDestEmpty);
        return false;
    }
    // Returns the view's rows in the order the view gives them.
    return OpenReported(*FADOQueryResCategories, this, "QueryAllResCategories", TFailForm::Short,
                        QStringLiteral("Select * from QueryAllResCategories"),
                        {}, Dest, ErrorMsg);
}

// Reports under the name QueryAllResCategories, as the lists know it.
bool TKLOResCategories::QueryAllResCategoriesWithStudingInfo(TKLODataSet* Dest, QString& ErrorMsg)
{
    if (!Dest) {
        ErrorMsg = ShortMsg(this, "QueryAllResCategories", kDestEmpty);
        return false;
    }
    return OpenReported(*FADOQueryResCategories, this, "QueryAllResCategories", TFailForm::Short,
                        QStringLiteral("Select * from QueryResCategoriesInfoOfStudingState"),
                        {}, Dest, ErrorMsg);
}

// ---------------------------------------------------------------------------
// Resource and image store

TKLOResource::TKLOResource(QObject* AOwner)
    : QObject(AOwner), FADOQueryResources(std::make_unique<TKLOQuery>(SharedConnection()))
{
}

TKLOResource::~TKLOResource() = default;

QString TKLOResource::GetNewResourceName()
{
    const QString Prefix = QStringLiteral("新资源");
    qlonglong Largest = 0;
    try {
        // Candidates only; the exact form (prefix and ASCII digits) is checked here.
        const QString Pattern = Prefix + QStringLiteral("[0-9]*");
        TKLODataSet Names = FADOQueryResources->Open(
            QStringLiteral("Select ResourceName from Resources where ResourceName glob ?"), {Pattern});
        for (Names.First(); !Names.Eof(); Names.Next()) {
            const QString Digits = Names.AsString(QStringLiteral("ResourceName")).mid(Prefix.size());
            const bool AllDigits = std::all_of(Digits.cbegin(), Digits.cend(), [](QChar C) {
                return C >= QLatin1Char('0') && C <= QLatin1Char('9');
            });
            if (Digits.isEmpty() || !AllDigits)
                continue;
            bool Ok = false;
            // A digit string too large for qlonglong sets Ok to false and is skipped; leaving out
            // the maximum keeps Largest + 1 from overflowing.
            const qlonglong Number = Digits.toLongLong(&Ok);
            // A number too large to count on from is no numbered name.
            if (Ok && Number < std::numeric_limits<qlonglong>::max() && Number > Largest)
                Largest = Number;
        }
    } catch (...) {
        // A new name is always given; without the table the first one will do.
        Largest = 0;
    }
    return Prefix + QString::number(Largest + 1);
}

bool TKLOResource::AppendResource(QString ResourceGUID, QString CategoryGUID, QString ResourceName,
                                  QString ResourceFirstPicName, QString& ErrorMsg)
{
    if (ResourceGUID.isEmpty()) {
        ErrorMsg = ShortMsg(this, "AppendResource", QStringLiteral("ResourceGUID 的值不能为空！"));
        return false;
    }
    if (CategoryGUID.isEmpty()) {
        ErrorMsg = ShortMsg(this, "AppendResource", QStringLiteral("CategoryGUID 的值不能为空！"));
        return false;
    }
    // A cover name that is no plain name could never be shown; empty means none.
    if (!ResourceFirstPicName.isEmpty() && !IsPlainFileName(ResourceFirstPicName)) {
        ErrorMsg = ShortMsg(this, "AppendResource", QStringLiteral("ResourceFirstPicName 不是有效的文件名！"));
        return false;
    }
    // A new resource starts with progress ProgressStrange and state StateStuding, both bound as
    // ints.
    if (!ExecReported(*FADOQueryResources, this, "AppendResource", TFailForm::Short,
                      QStringLiteral("Insert into Resources (ResourceGUID, CategoryGUID, ResourceName, "
                                     "ResourceFirstPicName, ResourceProgressInLearning, ResourceState) "
                                     "values (?, ?, ?, ?, ?, ?)"),
                      {ResourceGUID, CategoryGUID, ResourceName, ResourceFirstPicName, int(ProgressStrange),
                       int(StateStuding)},
                      ErrorMsg))
        return false;
    ErrorMsg.clear();
    return true;
}

bool TKLOResource::UpdateResourceName(QString ResGuid, QString NewName, QString& ErrorMsg)
{
    // A name of only spaces is refused just like an empty one.
    if (IsBlankText(ResGuid) || IsBlankText(NewName)) {
        ErrorMsg = kParamsIncomplete;
        return false;
    }
    // An unknown GUID updates no row and still returns true.
    return ExecReported(*FADOQueryResources, this, "UpdateResourceName", TFailForm::Short,
                        QStringLiteral("Update Resources set ResourceName=? where ResourceGUID=?"),
                        {NewName, ResGuid}, ErrorMsg);
}

bool TKLOResource::IsResourceHasFirstPic(QString ResouceGuid, QString& ErrorMsg)
{
    if (IsBlankText(ResouceGuid)) {
        ErrorMsg = kParamsIncomplete;
        return false;
    }
    try {
        const TKLODataSet Rows = FADOQueryResources->Open(
            QStringLiteral("Select ResourceFirstPicName from Resources where ResourceGUID=?"), {ResouceGuid});
        // Both a missing row and a resource without a cover return false with ErrorMsg unchanged;
        // only an exception sets it.
        if (Rows.IsEmpty())
            return false;
        const QString Name = Rows.AsString(QStringLiteral("ResourceFirstPicName"));
        // The default image name does not count as the resource's own cover.
        if (IsBlankText(Name) || Name == GetDefaultResImageFileName())
            return false;
        // Only a file the lists could show counts as a cover.
        const QString Path = FileInFolder(GetResourceImagesDir(), Name);
        QString Why;
        // Only whether the result of OpenRegularFile is open is used; the file must be found in
        // the resource images folder.
        return !Path.isEmpty() && OpenRegularFile(Path, TLinkPolicy::LinksWithinFolder, Why).IsOpen();
    } catch (...) {
        ErrorMsg = ShortMsg(this, "IsResourceHasFirstPic", CurrentExceptionMessage());
        return false;
    }
}

bool TKLOResource::UpdateResouceFirstPicName(QString ResouceGuid, QString ResourceFirstPicName,
                                             QString& ErrorMsg)
{
    // The cover name must also pass IsPlainFileName; every refusal gives the plain parameter text.
    if (IsBlankText(ResouceGuid) || IsBlankText(ResourceFirstPicName)
        || !IsPlainFileName(ResourceFirstPicName)) {
        ErrorMsg = kParamsIncomplete;
        return false;
    }
    return ExecReported(*FADOQueryResources, this, "UpdateResouceFirstPicName", TFailForm::Short,
                        QStringLiteral("Update Resources set ResourceFirstPicName=? where ResourceGUID=?"),
                        {ResourceFirstPicName, ResouceGuid}, ErrorMsg);
}

QString TKLOResource::GetResouceFirstPicFileName(QString ResouceGuid, QString& ErrorMsg)
{
    if (IsBlankText(ResouceGuid)) {
        ErrorMsg = kParamsIncomplete;
        return QString();
    }
    try {
        const TKLODataSet Rows = FADOQueryResources->Open(
            QStringLiteral("Select ResourceFirstPicName from Resources where ResourceGUID=?"), {ResouceGuid});
        return Rows.AsString(QStringLiteral("ResourceFirstPicName"));
    } catch (...) {
        ErrorMsg = ShortMsg(this, "GetResouceFirstPicFileName", CurrentExceptionMessage());
        return QString();
    }
}

bool TKLOResource::GetResourceTag(QString ResourceGuid, int& ResProgressInLearningTag, int& ResStateTag,
                                  QString& ErrorMsg)
{
    if (IsBlankText(ResourceGuid)) {
        ErrorMsg = kParamsIncomplete;
        return false;
    }
    try {
        const TKLODataSet Rows = FADOQueryResources->Open(
            QStringLiteral("Select ResourceProgressInLearning,ResourceState From Resources where ResourceGUID=?"),
            {ResourceGuid});
        // No row reads as 0 and 0.
        const int Progress = Rows.AsInteger(QStringLiteral("ResourceProgressInLearning"));
        const int State = Rows.AsInteger(QStringLiteral("ResourceState"));
        // The outputs are written only after both reads succeeded.
        ResProgressInLearningTag = Progress;
        ResStateTag = State;
        return true;
    } catch (...) {
        ErrorMsg = ShortMsg(this, "GetResourceTag", CurrentExceptionMessage());
        return false;
    }
}

bool TKLOResource::UpdateResourceProgressInLearning(QString ResGuid, int NewProgressInLearning,
                                                    QString& ErrorMsg)
{
    // Progress must be from 0 to 9 and state 0 or 1; anything else fails with the plain parameter
    // text.
    if (IsBlankText(ResGuid) || NewProgressInLearning < 0 || NewProgressInLearning > 9) {
        ErrorMsg = kParamsIncomplete;
        return false;
    }
    // Reported under the name the mark actions know it by.
    return ExecReported(*FADOQueryResources, this, "UpdateResourceStudyState", TFailForm::Short,
                        QStringLiteral("Update Resources set ResourceProgressInLearning=? where ResourceGUID=?"),
                        {NewProgressInLearning, ResGuid}, ErrorMsg);
}

bool TKLOResource::UpdateResourceStateTag(QString ResGuid, int NewStateTag, QString& ErrorMsg)
{
    if (IsBlankText(ResGuid) || NewStateTag < 0 || NewStateTag > 1) {
        ErrorMsg = kParamsIncomplete;
        return false;
    }
    return ExecReported(*FADOQueryResources, this, "UpdateResourceStateTag", TFailForm::Short,
                        QStringLiteral("Update Resources set ResourceState=? where ResourceGUID=?"),
                        {NewStateTag, ResGuid}, ErrorMsg);
}

bool TKLOResource::DeleteResource(QString ResGuid, QString& ErrorMsg)
{
    if (IsBlankText(ResGuid)) {
        ErrorMsg = kParamsIncomplete;
        return false;
    }
    // Both deletes run in one transaction on the store's connection, so either both take effect or
    // neither does.
    TKLOConnection* Connection = FADOQueryResources->Connection();
    bool InTransaction = false;
    try {
        Connection->BeginTrans();
        // InTransaction is set only after BEGIN succeeded, so a failed BEGIN is not followed by a
        // ROLLBACK.
        InTransaction = true;
        FADOQueryResources->ExecSQL(QStringLiteral("Delete from ResImages where ResourceID=?"), {ResGuid});
        FADOQueryResources->ExecSQL(QStringLiteral("Delete from Resources where ResourceGUID=?"), {ResGuid});
        Connection->CommitTrans();
        return true;
    } catch (...) {
        // The reason is captured before the rollback, so an exception from the rollback cannot
        // replace it.
        const QString Reason = CurrentExceptionMessage();
        if (InTransaction) {
            try {
                Connection->RollbackTrans();
            } catch (...) {
                // The first failure is the one worth telling.
            }
        }
        ErrorMsg = ShortMsg(this, "DeleteResource", Reason);
        return false;
    }
}

bool TKLOResource::QueryAllResourcesOfACategory(QString ACategoryGuid, TKLODataSet* Dest,
                                                QString& ErrorMsg)
{
    if (IsBlankText(ACategoryGuid)) {
        ErrorMsg = ShortMsg(this, "QueryAllResourcesOfACategory", QStringLiteral("ACategoryGuid的值不能为空！"));
        return false;
    }
    if (!Dest) {
        ErrorMsg = ShortMsg(this, "QueryAllResourcesOfACategory", kDestEmpty);
        return false;
    }
    return OpenReported(*FADOQueryResources, this, "QueryAllResourcesOfACategory", TFailForm::Short,
                        QStringLiteral("Select * from Resources where CategoryGUID=?"), {ACategoryGuid}, Dest,
                        ErrorMsg);
}

bool TKLOResource::QueryResourcesAndImagesOfLearningState(QString ResourceCategoryGuid,
                                                          int ProgressInLearning, TKLODataSet* Dest,
                                                          QString& ErrorMsg)
{
    // Only ProgressStrange and ProgressConversant are accepted, and these errors use the long
    // form.
    if (ProgressInLearning != ProgressStrange && ProgressInLearning != ProgressConversant) {
        ErrorMsg = LongMsg(this, "QueryResourcesAndImagesOfLearningState",
                           QStringLiteral("ProgressInLearning 的值非法！"));
        return false;
    }
    if (!Dest) {
        ErrorMsg = LongMsg(this, "QueryResourcesAndImagesOfLearningState", kDestEmpty);
        return false;
    }
    QString Sql = QStringLiteral("Select R.*, I.* from Resources R, ResImages I "
                                 "where R.ResourceGUID = I.ResourceID and R.ResourceState = ? "
                                 "and R.ResourceProgressInLearning = ?");
    // Only resources in state StateStuding are returned. The parameters follow the order of the ?
    // marks, with the optional category last.
    QVariantList Params{int(StateStuding), ProgressInLearning};
    // A blank category means every category.
    if (!IsBlankText(ResourceCategoryGuid)) {
        Sql += QStringLiteral(" and R.CategoryGUID = ?");
        Params.append(ResourceCategoryGuid);
    }
    return OpenReported(*FADOQueryResources, this, "QueryResourcesAndImagesOfLearningState", TFailForm::Long,
                        Sql, Params, Dest, ErrorMsg);
}

bool TKLOResource::QueryTestingResourcesAndImages(QString ResourceCategoryGuid, TKLODataSet* Dest,
                                                  QString& ErrorMsg)
{
    // The result joins each resource with its image rows, filtered by ProgressConversant and the
    // category, which is bound even when blank.
    if (!Dest) {
        ErrorMsg = LongMsg(this, "QueryTestingResourcesAndImages", kDestEmpty);
        return false;
    }
    // The quiz asks every memorised resource, idle or studying.
    return OpenReported(*FADOQueryResources, this, "QueryTestingResourcesAndImages", TFailForm::Long,
                        QStringLiteral("Select R.*, I.* from Resources R, ResImages I "
                                       "where R.ResourceGUID = I.ResourceID and R.ResourceProgressInLearning = ? "
                                       "and R.CategoryGUID = ?"),
                        {int(ProgressConversant), ResourceCategoryGuid}, Dest, ErrorMsg);
}

bool TKLOResource::AddResourceImage(QString ResGuid, QString ImageGuid, QString ImageTitle,
                                    const QImage* ResImage, QString& ImageFileName, QString& ErrorMsg)
{
    if (ResGuid.isEmpty()) {
        ErrorMsg = ShortMsg(this, "AddResourceImage", QStringLiteral("ResGuid 的值不能为空！"));
        return false;
    }
    if (ImageGuid.isEmpty()) {
        ErrorMsg = ShortMsg(this, "AddResourceImage", QStringLiteral("ImageGuid 的值不能为空！"));
        return false;
    }
    if (!ResImage || ResImage->isNull()) {
        ErrorMsg = ShortMsg(this, "AddResourceImage", QStringLiteral("资源图像无效！"));
        return false;
    }

    // Each stored picture gets a new GUID-based file name that does not depend on ImageGuid, and
    // it is always saved in BMP format.
    const QString FileName = NewGuidText() + QStringLiteral(".Bmp");
    const QString Path = GetResourceImagesDir() + FileName;
    // A row is only stored for a picture that is really on disk.
    if (!ResImage->save(Path, "BMP")) {
        QFile::remove(Path);
        ErrorMsg = ShortMsg(this, "AddResourceImage",
                            QStringLiteral("保存图片文件[") + Path + QStringLiteral("]失败！"));
        return false;
    }
    if (!ExecReported(*FADOQueryResources, this, "AddResourceImage", TFailForm::Short,
                      QStringLiteral("Insert into ResImages (ResImageID, ResourceID, ResImageCaption, "
                                     "ResImageFileName) values (?, ?, ?, ?)"),
                      {ImageGuid, ResGuid, ImageTitle, FileName}, ErrorMsg)) {
        QFile::remove(Path); // no row points at it
        return false;
    }
    // ImageFileName is set only when both the file and the row exist.
    ImageFileName = FileName;
    ErrorMsg.clear();
    return true;
}

bool TKLOResource::UpdateImageTitle(QString ImageGuid, QString ImageTitle, QString& ErrorMsg)
{
    // These argument errors use the long form, unlike most checks in this store.
    if (IsBlankText(ImageGuid) || IsBlankText(ImageTitle)) {
        ErrorMsg = LongMsg(this, "UpdateImageTitle", QStringLiteral("参数错误！"));
        return false;
    }
    return ExecReported(*FADOQueryResources, this, "UpdateImageTitle", TFailForm::Long,
                        QStringLiteral("Update ResImages Set ResImageCaption=? Where ResImageID=?"),
                        {ImageTitle, ImageGuid}, ErrorMsg);
}

bool TKLOResource::QueryAllImagesOfAResource(QString ResGuid, TKLODataSet* Dest, QString& ErrorMsg)
{
    if (IsBlankText(ResGuid)) {
        ErrorMsg = ShortMsg(this, "QueryAllImagesOfAResource", QStringLiteral("ResGuid 的值不能为空！"));
        return false;
    }
    if (!Dest) {
        ErrorMsg = ShortMsg(this, "QueryAllImagesOfAResource", kDestEmpty);
        return false;
    }
    return OpenReported(*FADOQueryResources, this, "QueryAllImagesOfAResource", TFailForm::Short,
                        QStringLiteral("Select * from ResImages where ResourceID=?"),
                        {ResGuid}, Dest, ErrorMsg);
}

bool TKLOResource::DeleteImageOfAResource(QString ImageGuid, QString& ErrorMsg)
{
    if (IsBlankText(ImageGuid)) {
        ErrorMsg = kParamsIncomplete;
        return false;
    }
    return ExecReported(*FADOQueryResources, this, "DeleteImageOfAResource", TFailForm::Short,
                        QStringLiteral("Delete from ResImages where ResImageID=?"),
                        {ImageGuid}, ErrorMsg);
}

bool TKLOResource::UpdateResourceImageAudioFile(QString ResourceGuid, QString ImageGuid,
                                                QString AudioFileName, QString& ErrorMsg)
{
    if (IsBlankText(ResourceGuid) || IsBlankText(ImageGuid) || IsBlankText(AudioFileName)) {
        ErrorMsg = kParamsIncomplete;
        return false;
    }
    // The audio file must exist as a regular file in the voice folder, and an empty path from
    // FileInFolder is refused. Only the bare name is stored.
    const QString Path = FileInFolder(GetVoiceFilesDir(), AudioFileName);
    if (Path.isEmpty() || !QFileInfo(Path).isFile()) {
        ErrorMsg = kParamsIncomplete;
        return false;
    }
    // Both GUIDs must match the same row; a mismatch updates nothing and still returns true.
    return ExecReported(*FADOQueryResources, this, "UpdateResourceImageAudioFile", TFailForm::Short,
                        QStringLiteral("Update ResImages set ResImageVoiceFileName=? "
                                       "where ResourceID=? and ResImageID=?"),
                        {AudioFileName, ResourceGuid, ImageGuid}, ErrorMsg);
}

bool TKLOResource::ClearResourceImageAudioFile(QString ImageGuid, QString& ErrorMsg)
{
    if (IsBlankText(ImageGuid)) {
        ErrorMsg = LongMsg(this, "ClearResourceImageAudioFile", QStringLiteral("ImageGuid参数不能为空。"));
        return false;
    }
    // The column is set to an empty string, not NULL.
    return ExecReported(*FADOQueryResources, this, "ClearResourceImageAudioFile", TFailForm::Long,
                        QStringLiteral("Update ResImages set ResImageVoiceFileName='' where ResImageID=?"),
                        {ImageGuid}, ErrorMsg);
}

bool TKLOResource::GetImageAndAudioFileName(QString ImageGuid, QString& ImageFileName,
                                            QString& AudioFileName, QString& ErrorMsg)
{
    if (IsBlankText(ImageGuid)) {
        ErrorMsg = kParamsIncomplete;
        return false;
    }
    try {
        const TKLODataSet Rows = FADOQueryResources->Open(
            QStringLiteral("Select ResImageFileName, ResImageVoiceFileName from ResImages where ResImageID=?"),
            {ImageGuid});
        if (Rows.IsEmpty()) {
            ErrorMsg = QStringLiteral("未找到由Guid指定的图像记录。");
            return false;
        }
        // The outputs are written only after the query succeeded and found a row.
        ImageFileName = Rows.AsString(QStringLiteral("ResImageFileName"));
        AudioFileName = Rows.AsString(QStringLiteral("ResImageVoiceFileName"));
        return true;
    } catch (...) {
        ErrorMsg = ShortMsg(this, "GetImageFileName", CurrentExceptionMessage());
        return false;
    }
}

// ---------------------------------------------------------------------------
// The process-wide objects

namespace {

// Owns the process-wide connection and both stores; the stores' queries point at Connection, so it
// must outlive them.
struct TDataObjects {
    std::unique_ptr<TKLOConnection> Connection;
    std::unique_ptr<TKLOResCategories> Categories;
    std::unique_ptr<TKLOResource> Resource;

    void Free()
    {
        // The stores are freed before the connection, since their queries hold its raw pointer.
        Categories.reset();
        Resource.reset();
        if (Connection)
            Connection->Close();
        Connection.reset();
    }
    ~TDataObjects() { Free(); }
};

TDataObjects& DataObjects()
{
    // Built on first use and destroyed at program exit, when its destructor frees the stores and
    // then the connection.
    static TDataObjects Objects;
    return Objects;
}

} // namespace

TKLOConnection* GetDBConnection()
{
    TDataObjects& D = DataObjects();
    // Only the first call tries to open here. If Open throws, the exception reaches that caller
    // while the object stays stored.
    if (!D.Connection) {
        // Kept even when opening fails: later calls hand it out unopened and
        // each statement tries again.
        D.Connection = std::make_unique<TKLOConnection>(GetDatabaseFileName());
        D.Connection->Open();
    }
    return D.Connection.get();
}

namespace {

// The connection as the stores take it: opened when possible, never throwing.
TKLOConnection* SharedConnection()
{
    try {
        return GetDBConnection();
    } catch (...) {
        // The object stays; the store's first statement tries again and
        // reports the failure in its own words.
        return DataObjects().Connection.get();
    }
}

} // namespace

TKLOResCategories* GetResCategoriesObject()
{
    TDataObjects& D = DataObjects();
    // The store is created on first request; its constructor fetches the shared connection, so
    // this may create the connection too.
    if (!D.Categories)
        D.Categories = std::make_unique<TKLOResCategories>();
    return D.Categories.get();
}

TKLOResource* GetResourceObject()
{
    TDataObjects& D = DataObjects();
    if (!D.Resource)
        D.Resource = std::make_unique<TKLOResource>();
    return D.Resource.get();
}

void FreeDataObjects()
{
    // Pointers handed out earlier must not be used after this; the getters build new objects on
    // their next call.
    DataObjects().Free();
}
