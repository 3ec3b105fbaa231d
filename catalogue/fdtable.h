#pragma once
// The table fdfiles of the in-memory catalogue database: one row per .fd file
// name, its encoding prefix split off, and the queries of the browser.
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

struct FdRow {
    QString enc;
    QString berry;
    QString parent; // the folder that holds the file
    QString path;
    QString remarks;
};

namespace FdTable {

// The remark of a name whose encoding prefix is not recognised.
inline constexpr const char* kNotBerry = "Berry scheme not followed";

// The row of an .fd file.
FdRow rowOf(const QString& path);

// A new in-memory database, replacing the one that owned the connection name
// before; invalid or closed when it could not be opened.
QSqlDatabase openDatabase(const QString& connectionName);
// Removes the database's connection; every copy of it must be gone first.
void closeDatabase(const QString& connectionName);

// Creates the table; false with the database's message in error.
bool create(QSqlDatabase& db, QString* error);
// Inserts the rows of paths in one transaction; on a failure nothing is
// committed and error holds the database's message.
bool insert(QSqlDatabase& db, const QList<QString>& paths, QString* error);

// The number of rows; -1 when the table cannot be read.
int count(const QSqlDatabase& db);
// The rows ordered by Berry: every row for an empty filter, else those whose
// Berry, Path or Remarks holds the filter ("%" and "_" are LIKE's wild cards,
// case is ignored). A failed query gives no rows and its message in error.
QList<FdRow> select(const QSqlDatabase& db, const QString& filter, QString* error = nullptr);

} // namespace FdTable
