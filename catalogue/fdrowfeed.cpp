/*
 * Writes rows for .fd files into the fdfiles table through SQLite's own calls, on a separate
 * thread and inside one transaction opened on the Qt connection. The constructor starts both,
 * add() packs rows and hands them over, insert() writes them in blocks, and finish() ends the
 * thread, deletes the dropped rows and commits; a feed destroyed before finish() rolls back.
 * m_failure and m_rowIds are written by the thread while it runs, so finish() reads them after
 * close().
 */
#include "catalogue/fdrowfeed.h"

#include "catalogue/fdtable.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

#include <numeric>

using namespace Qt::StringLiterals;

namespace FdTable {

RowFeed::RowFeed(QSqlDatabase& db) : m_db(db)
{
    if (!db.transaction()) {
        m_failure = db.lastError().text();
        return;
    }
    const QVariant handle = db.driver()->handle();
    // constData() points at the stored pointer, not at the connection, hence the extra
    // dereference. The type name is checked first because another driver's handle would be read as
    // the wrong type.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_handle = *static_cast<sqlite3* const*>(handle.constData());
    if (!m_handle) {
        m_failure = u"The catalogue database is no SQLite database."_s;
        db.rollback();
        return;
    }
    m_thread.emplace([this](std::vector<Row>& rows, bool last) { insert(rows, last); });
}

RowFeed::~RowFeed()
{
    if (!m_thread)
        return;
    close();
    m_db.rollback();
}

void RowFeed::add(const QList<FdTreeWalk::FdFile>& files)
{
    if (!m_thread)
        return;
    std::vector<Row> rows;
    rows.reserve(std::size_t(files.size()));
    for (const FdTreeWalk::FdFile& file : files) {
        const FdRow row = rowOf(file.path);
        const std::array<QByteArray, 5> columns{row.berry.toUtf8(), row.parent.toUtf8(),
                                                row.enc.toUtf8(), row.path.toUtf8(),
                                                row.remarks.toUtf8()};
        Row& added = rows.emplace_back(Row{file.number, {}, {}});
        added.texts.reserve(std::accumulate(
            columns.begin(), columns.end(), qsizetype(0),
            [](qsizetype sum, const QByteArray& column) { return sum + column.size(); }));
        // The texts lie end to end in one buffer: "ptm", "psnfss" and "t1" give the ends 3, 9 and
        // 11. Their order must match the columns of the INSERT in prepared().
        for (std::size_t column = 0; column < columns.size(); ++column) {
            added.texts += columns[column];
            added.ends[column] = int(added.texts.size());
        }
    }
    m_thread->add(std::move(rows));
}

bool RowFeed::finish(const QList<qint64>& dropped, QString* error)
{
    if (m_thread) {
        close();
        if (m_failure.isEmpty() && deleteRows(dropped) && m_db.commit())
            return true;
        // Still empty here means that the commit failed, as deleteRows() sets its own message.
        if (m_failure.isEmpty())
            m_failure = m_db.lastError().text();
        m_db.rollback();
    }
    if (error)
        *error = m_failure;
    return false;
}

// On the feed's thread: inserts whole blocks while rows come in, and the short
// rest with the last. After a failure it only takes the rows.
void RowFeed::insert(std::vector<Row>& rows, bool last)
{
    std::size_t inserted = 0;
    // If a block were 100 rows and 250 were waiting, two blocks would go out and 50 rows stay in
    // the buffer for the next call.
    while (m_failure.isEmpty() && rows.size() - inserted >= std::size_t(kBlock)) {
        insertBlock(rows.data() + inserted, kBlock);
        inserted += kBlock;
    }
    if (last && m_failure.isEmpty() && inserted < rows.size())
        insertBlock(rows.data() + inserted, int(rows.size() - inserted));
    rows.erase(rows.begin(), m_failure.isEmpty() ? rows.begin() + qsizetype(inserted) : rows.end());
}

bool RowFeed::insertBlock(const Row* rows, int count)
{
    sqlite3_stmt* statement = prepared(count);
    if (!statement)
        return fail();
    int status = SQLITE_OK;
    int column = 0;
    for (const Row* row = rows; row != rows + count && status == SQLITE_OK; ++row) {
        // Never NULL, empty texts included: the columns are NOT NULL.
        const char* texts = row->texts.isNull() ? "" : row->texts.constData();
        int start = 0;
        for (const int end : row->ends) {
            if (status != SQLITE_OK)
                break;
            // Parameter numbers run on through the rows: 1 to 5 for the first, 6 to 10 for the
            // second. SQLITE_STATIC lets SQLite read the row's own buffer, so the rows must stay
            // unchanged until the step is done; insert() erases them afterwards.
            status =
                sqlite3_bind_text(statement, ++column, texts + start, end - start, SQLITE_STATIC);
            start = end;
        }
    }
    if (status == SQLITE_OK)
        status = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (status != SQLITE_DONE)
        return fail();
    // The table's new rows are numbered on from its last one, in the order
    // of the statement.
    qint64 rowId = sqlite3_last_insert_rowid(m_handle) - count;
    // With 50 rows and a last id of 120, rowId starts at 70 and the rows get 71 to 120, filed
    // under their file numbers for deleteRows().
    for (const Row* row = rows; row != rows + count; ++row) {
        if (std::size_t(row->number) >= m_rowIds.size())
            m_rowIds.resize(std::size_t(row->number) + 1);
        m_rowIds[std::size_t(row->number)] = ++rowId;
    }
    return true;
}

// The statement for rows rows: the block's, or the one of the last, short block.
sqlite3_stmt* RowFeed::prepared(int rows)
{
    // A reference, so the prepared statement stays in its member for reuse. m_rest is made for one
    // row count, which fits because insert() asks for a short block just with the last rows.
    sqlite3_stmt*& statement = rows == kBlock ? m_block : m_rest;
    if (!statement) {
        QByteArray text = "INSERT INTO fdfiles (Berry, Parent, Enc, Path, Remarks) VALUES ";
        for (int row = 0; row < rows; ++row)
            text += row == 0 ? "(?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?)";
        if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &statement, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(statement);
            statement = nullptr;
        }
    }
    return statement;
}

bool RowFeed::deleteRows(const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return true;
    static constexpr char kDelete[] = "DELETE FROM fdfiles WHERE rowid = ?";
    sqlite3_stmt* statement = nullptr;
    int status =
        sqlite3_prepare_v2(m_handle, kDelete, int(sizeof kDelete - 1), &statement, nullptr);
    // ids holds file numbers, not row ids. One past the end of m_rowIds is skipped, and after an
    // error the remaining ones are passed over.
    for (const qint64 number : ids) {
        if (status != SQLITE_OK || std::size_t(number) >= m_rowIds.size())
            continue;
        status = sqlite3_bind_int64(statement, 1, m_rowIds[std::size_t(number)]);
        if (status == SQLITE_OK)
            status = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(m_handle);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    return status == SQLITE_OK || fail();
}

bool RowFeed::fail()
{
    m_failure = QString::fromUtf8(sqlite3_errmsg(m_handle));
    return false;
}

// Ends the thread once it has inserted every row added, and its statements.
void RowFeed::close()
{
    // The thread uses the statements, so it ends first. Finalizing a null statement does nothing,
    // so those not prepared need no check.
    m_thread.reset();
    sqlite3_finalize(m_block);
    sqlite3_finalize(m_rest);
    m_block = m_rest = nullptr;
}

} // namespace FdTable
