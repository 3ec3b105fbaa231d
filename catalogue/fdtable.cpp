/*
 * Holds the catalogue of .fd files in an in-memory SQLite table and reads it back. A connection is
 * opened first, then the table is created on it, and only then can rows go in or be queried. A
 * path becomes a row by being cut into folder and name, the name then being split into encoding
 * and Berry part. Bulk inserting is handed to RowFeed, which does it in a single transaction.
 * Failures come back as return values, with the database's text in an optional error string.
 */
#include "catalogue/fdtable.h"

#include "catalogue/fdencoding.h"
#include "catalogue/fdrowfeed.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace FdTable {

namespace {

const char* const kCreate =
    "CREATE TABLE fdfiles (Berry VarChar NOT NULL DEFAULT '',Parent VarChar NOT NULL DEFAULT "
    "'',Enc VarChar NOT NULL DEFAULT '', Path VarChar NOT NULL DEFAULT '', Remarks VarChar NOT "
    "NULL DEFAULT '') ";
// The column order is that of FdRow's members, not of the table; select reads the values by
// position, so all three must change together.
const char* const kSelect = "SELECT Enc, Berry, Parent, Path, Remarks FROM fdfiles";
// The filter is bound, never part of the statement's text.
const char* const kWhere = " WHERE (Berry LIKE '%' || ? || '%') OR (Path LIKE '%' || ? || '%') "
                           "OR (Remarks LIKE '%' || ? || '%')";
// Rows of one Berry name in path order, the same on every run.
const char* const kOrder = " ORDER BY Berry, Path";

void setError(QString* error, const QSqlError& sqlError)
{
    // Callers may pass null, as select does by default.
    if (error)
        *error = sqlError.text();
}

} // namespace

FdRow rowOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // For "a/psnfss/t1ptm.fd" slash is 8 and parentStart 2, which gives "psnfss". The test for
    // slash > 0 matters for "/x.fd": a start of -1 would make lastIndexOf search from the end of
    // the string.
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
    // The false keeps Qt from opening the connection just to close it. The temporary handle is
    // gone by the end of this statement, before the connection is removed.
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
    QList<FdTreeWalk::FdFile> files;
    files.reserve(paths.size());
    // The size before each append serves as the file's number, so numbers run from 0 without gaps.
    for (const QString& path : paths)
        files.append({files.size(), QByteArray(), path});
    RowFeed feed(db);
    feed.add(files);
    return feed.finish({}, error);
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
    // The three placeholders of kWhere all take the same filter; without a filter the statement
    // has none to bind.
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
