#pragma once
// Filling the table fdfiles of the catalogue while its files are still being
// found.
#include "catalogue/batchthread.h"
#include "catalogue/fdtreewalk.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace FdTable {

// Inserts the rows of .fd files into the table fdfiles of a database, within
// one transaction, on a thread of its own that takes them a block at a time
// as they come in. The database must not be used otherwise from the feed's making to its finish.
class RowFeed {
public:
    explicit RowFeed(QSqlDatabase& db);
    // Without finish, nothing is committed.
    ~RowFeed();
    RowFeed(const RowFeed&) = delete;
    RowFeed& operator=(const RowFeed&) = delete;

    // Adds the rows of files; from any thread, several at once. The rows'
    // texts are made on the calling thread.
    void add(const QList<FdTreeWalk::FdFile>& files);

    // Waits until every row added is inserted, deletes the rows of the files
    // with the numbers dropped and commits. On a failure nothing is committed
    // and error holds the database's message.
    bool finish(const QList<qint64>& dropped, QString* error);

private:
    struct Row {
        qint64 number; // the file's in the walk
        // The columns in the order of the statement, one after the other, in
        // the database's own encoding, so that it converts nothing; one block
        // of memory, which the feed's thread frees at once.
        QByteArray texts;
        std::array<int, 5> ends;
    };
    static constexpr int kBlock = 64; // rows per statement

    void insert(std::vector<Row>& rows, bool last);
    bool insertBlock(const Row* rows, int count);
    sqlite3_stmt* prepared(int rows);
    bool deleteRows(const QList<qint64>& ids);
    bool fail();
    void close();

    QSqlDatabase& m_db;
    sqlite3* m_handle = nullptr;
    // The first failure; written by the feed's thread until it ends.
    QString m_failure;
    sqlite3_stmt* m_block = nullptr;
    sqlite3_stmt* m_rest = nullptr;           // prepared once: only the last block is short
    std::vector<qint64> m_rowIds;             // by the file's number; written by the feed's thread
    std::optional<BatchThread<Row>> m_thread; // while the feed is open
};

} // namespace FdTable
