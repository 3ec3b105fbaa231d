#include "catalogue/fdtable.h"

#include "catalogue/fdencoding.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <future>
#include <span>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace FdTable {

namespace {

const char* const kCreate =
    "CREATE TABLE fdfiles (Berry VarChar NOT NULL DEFAULT '',Parent VarChar NOT NULL DEFAULT "
    "'',Enc VarChar NOT NULL DEFAULT '', Path VarChar NOT NULL DEFAULT '', Remarks VarChar NOT "
    "NULL DEFAULT '') ";
const char* const kSelect = "SELECT Enc, Berry, Parent, Path, Remarks FROM fdfiles";
// The filter is bound, never part of the statement's text.
const char* const kWhere = " WHERE (Berry LIKE '%' || ? || '%') OR (Path LIKE '%' || ? || '%') "
                           "OR (Remarks LIKE '%' || ? || '%')";
// Rows of one Berry name in path order, the same on every run.
const char* const kOrder = " ORDER BY Berry, Path";

void setError(QString* error, const QSqlError& sqlError)
{
    if (error)
        *error = sqlError.text();
}

// The insertion of rows through the connection's own SQLite handle, a block
// of rows per prepared statement, their texts bound in place. The rows are
// many, and the generic binding of the query classes and a statement per row
// cost more than the database's own work.
class RowInserter {
public:
    static constexpr int kBlock = 64; // rows per statement

    RowInserter(const QSqlDatabase& db, QString* failure) : m_failure(failure)
    {
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_db = *static_cast<sqlite3* const*>(handle.constData());
        if (!m_db)
            *failure = u"The catalogue database is no SQLite database."_s;
    }
    ~RowInserter()
    {
        sqlite3_finalize(m_block);
        sqlite3_finalize(m_rest);
    }
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    // Inserts the rows of paths; false with the database's message in the
    // failure text.
    bool insert(const QList<QString>& paths)
    {
        if (!m_db)
            return false;
        const std::vector<RowTexts> rows = rowTexts(paths);
        for (std::size_t first = 0; first < rows.size(); first += kBlock) {
            const std::size_t count = std::min<std::size_t>(kBlock, rows.size() - first);
            if (!insertBlock(std::span(rows.data() + first, count)))
                return false;
        }
        return true;
    }

private:
    // A row's columns in the order of the statement, in the database's own
    // encoding, so that it converts nothing.
    using RowTexts = std::array<QByteArray, 5>;

    static RowTexts textsOf(const QString& path)
    {
        const FdRow row = rowOf(path);
        return {row.berry.toUtf8(), row.parent.toUtf8(), row.enc.toUtf8(), row.path.toUtf8(),
                row.remarks.toUtf8()};
    }

    // The rows' texts, made in slices side by side: they cost more than the
    // database's own work, which takes them one at a time.
    static std::vector<RowTexts> rowTexts(const QList<QString>& paths)
    {
        constexpr qsizetype kSmallestSlice = 256;
        const qsizetype threads = std::max<qsizetype>(1, std::thread::hardware_concurrency());
        const qsizetype slice = std::max(kSmallestSlice, (paths.size() + threads - 1) / threads);
        std::vector<RowTexts> rows(std::size_t(paths.size()));
        const auto make = [&paths, &rows](qsizetype first, qsizetype end) {
            for (qsizetype i = first; i < end; ++i)
                rows[std::size_t(i)] = textsOf(paths[i]);
        };
        std::vector<std::future<void>> slices;
        for (qsizetype first = slice; first < paths.size(); first += slice)
            slices.push_back(
                std::async(std::launch::async, make, first, std::min(paths.size(), first + slice)));
        make(0, std::min(paths.size(), slice));
        for (std::future<void>& done : slices)
            done.get();
        return rows;
    }

    bool insertBlock(std::span<const RowTexts> rows)
    {
        sqlite3_stmt* statement = prepared(int(rows.size()));
        if (!statement)
            return fail();
        int status = SQLITE_OK;
        int column = 0;
        for (const RowTexts& texts : rows) {
            for (const QByteArray& text : texts) {
                if (status != SQLITE_OK)
                    break;
                // An empty text, never NULL: the columns are NOT NULL.
                status =
                    sqlite3_bind_text(statement, ++column, text.isNull() ? "" : text.constData(),
                                      int(text.size()), SQLITE_STATIC);
            }
        }
        if (status == SQLITE_OK)
            status = sqlite3_step(statement);
        sqlite3_reset(statement);
        return status == SQLITE_DONE || fail();
    }

    // The statement for rows rows: the block's, or the one of the last, short block.
    sqlite3_stmt* prepared(int rows)
    {
        sqlite3_stmt*& statement = rows == kBlock ? m_block : m_rest;
        if (!statement) {
            QByteArray text = "INSERT INTO fdfiles (Berry, Parent, Enc, Path, Remarks) VALUES ";
            for (int row = 0; row < rows; ++row)
                text += row == 0 ? "(?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?)";
            if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr) !=
                SQLITE_OK) {
                sqlite3_finalize(statement);
                statement = nullptr;
            }
        }
        return statement;
    }

    bool fail()
    {
        *m_failure = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_block = nullptr;
    sqlite3_stmt* m_rest = nullptr; // prepared once: only the last block is short
    QString* m_failure;
};

} // namespace

FdRow rowOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype parentStart = slash > 0 ? path.lastIndexOf(u'/', slash - 1) + 1 : 0;
    const QString parent = slash >= 0 ? path.mid(parentStart, slash - parentStart) : QString();
    const FdNameSplit split =
        FdEncoding::split(FdEncoding::stem(path.mid(slash + 1)), parent, path);
    static const QString notBerry = QString::fromLatin1(kNotBerry);
    return FdRow{split.enc, split.berry, parent, path, split.enc.isEmpty() ? notBerry : QString()};
}

QSqlDatabase openDatabase(const QString& connectionName)
{
    closeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connectionName);
    db.setDatabaseName(u":memory:"_s);
    db.open();
    return db;
}

void closeDatabase(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase::removeDatabase(connectionName);
}

bool create(QSqlDatabase& db, QString* error)
{
    QSqlQuery query(db);
    if (query.exec(QString::fromLatin1(kCreate)))
        return true;
    setError(error, query.lastError());
    return false;
}

bool insert(QSqlDatabase& db, const QList<QString>& paths, QString* error)
{
    if (!db.transaction()) {
        setError(error, db.lastError());
        return false;
    }
    QString failure;
    RowInserter(db, &failure).insert(paths);
    if (failure.isEmpty() && db.commit())
        return true;
    if (error)
        *error = failure.isEmpty() ? db.lastError().text() : failure;
    db.rollback();
    return false;
}

int count(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(u"SELECT Count(Berry) from fdfiles"_s) || !query.next())
        return -1;
    return query.value(0).toInt();
}

QList<FdRow> select(const QSqlDatabase& db, const QString& filter, QString* error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QString text = QString::fromLatin1(kSelect);
    if (!filter.isEmpty())
        text += QString::fromLatin1(kWhere);
    text += QString::fromLatin1(kOrder);
    bool ok = query.prepare(text);
    for (int i = 0; ok && !filter.isEmpty() && i < 3; ++i)
        query.bindValue(i, filter);
    ok = ok && query.exec();
    QList<FdRow> rows;
    if (!ok) {
        setError(error, query.lastError());
        return rows;
    }
    while (query.next()) {
        rows << FdRow{query.value(0).toString(), query.value(1).toString(),
                      query.value(2).toString(), query.value(3).toString(),
                      query.value(4).toString()};
    }
    return rows;
}

} // namespace FdTable
