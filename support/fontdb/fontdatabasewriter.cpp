/*
 * Turns the parsed map data into an SQLite database in nested steps: write() makes a temporary
 * file and swaps it in, writeFile() gives it a connection, fill() creates the schema and loads the
 * tables in one transaction, and insertRows() loads one table. A failing step leaves its message
 * in the shared error string and returns false, and its callers stop there. The target path is
 * touched by the final rename alone.
 */
#include "fontdatabasewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QVariant>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace FontDatabaseWriter {

namespace {

// The code columns compare without regard to case, as the lookups expect.
const char* const kSchema[] = {
    "CREATE TABLE Suppliers (SupplierID TEXT NOT NULL COLLATE NOCASE,"
    " SupplierShortName TEXT NOT NULL, SupplierName TEXT)",
    "CREATE TABLE Typefaces (TFID TEXT NOT NULL COLLATE NOCASE,"
    " TFShortName TEXT NOT NULL, TFName TEXT)",
    "CREATE TABLE Variants (VID TEXT NOT NULL COLLATE NOCASE, VNames TEXT)",
    "CREATE TABLE FontFiles (FilID TEXT, FilBerryName TEXT NOT NULL COLLATE NOCASE,"
    " FilPSName TEXT NOT NULL COLLATE NOCASE, FilFName TEXT COLLATE NOCASE,"
    " FilSupplier TEXT NOT NULL COLLATE NOCASE)",
    "CREATE INDEX SuppliersByID ON Suppliers (SupplierID)",
    "CREATE INDEX TypefacesByID ON Typefaces (TFID)",
    "CREATE INDEX VariantsByID ON Variants (VID)",
    "CREATE INDEX FontFilesByBerryName ON FontFiles (FilBerryName)",
    "CREATE INDEX FontFilesByPSName ON FontFiles (FilPSName)",
    "CREATE INDEX FontFilesByFName ON FontFiles (FilFName)",
    "CREATE INDEX FontFilesBySupplier ON FontFiles (FilSupplier, FilPSName)",
};

// Empty texts are stored as NULL.
QVariant orNull(const QString& text)
{
    // A null of type QString binds as SQL NULL, so a supplier without a name has NULL in
    // SupplierName, not "".
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// The file names as the lookups compare them: joined by single blanks, "_" as "~".
QString storedFileNames(const QStringList& files)
{
    // The files "tir_____" and "tii_____" become "tir~~~~~ tii~~~~~"; an empty list gives "",
    // which orNull() then stores as NULL.
    return files.join(u' ').replace(u'_', u'~');
}

// Runs the statement once per row with the row's values bound in order.
template <typename Row, typename Values>
bool insertRows(QSqlDatabase& db, const char* statement, const QList<Row>& rows, Values values,
                QString& error)
{
    QSqlQuery query(db);
    // Prepared once and executed again for each row, so values() must return one value for each
    // "?", in the same order. Without rows nothing is executed and the result is true.
    if (!query.prepare(QString::fromLatin1(statement))) {
        error = query.lastError().text();
        return false;
    }
    for (const Row& row : rows) {
        const QVariantList bound = values(row);
        for (qsizetype i = 0; i < bound.size(); ++i)
            query.bindValue(int(i), bound.at(i));
        if (!query.exec()) {
            error = query.lastError().text();
            return false;
        }
    }
    return true;
}

bool fill(QSqlDatabase& db, const FontnameData& data, QString& error)
{
    // Without an explicit transaction SQLite would commit after each INSERT, which is slow for
    // thousands of rows. The early returns below leave the transaction uncommitted; write() then
    // discards the file.
    if (!db.transaction()) {
        error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    // The order of kSchema counts: an index can only be created after its table.
    for (const char* statement : kSchema) {
        if (!query.exec(QString::fromLatin1(statement))) {
            error = query.lastError().text();
            return false;
        }
    }
    using namespace FontnameMap;
    // The "&&" chain stops at the first table that fails, so error keeps that table's message.
    const bool filled =
        insertRows(
            db, "INSERT INTO Suppliers VALUES (?, ?, ?)", data.suppliers,
            [](const Supplier& s) {
                return QVariantList{s.id, s.shortName, orNull(s.name)};
            },
            error) &&
        insertRows(
            db, "INSERT INTO Typefaces VALUES (?, ?, ?)", data.typefaces,
            [](const Typeface& t) {
                return QVariantList{t.id, t.shortName, orNull(t.name)};
            },
            error) &&
        insertRows(
            db, "INSERT INTO Variants VALUES (?, ?)", data.variants,
            [](const Variant& v) {
                return QVariantList{v.id, orNull(v.names)};
            },
            error) &&
        insertRows(
            db,
            "INSERT INTO FontFiles (FilID, FilBerryName, FilPSName, FilFName,"
            " FilSupplier) VALUES (?, ?, ?, ?, ?)",
            data.fonts,
            [](const FontRow& r) {
                return QVariantList{orNull(r.font.id), r.font.berryName, r.font.psName,
                                    orNull(storedFileNames(r.font.files)), r.supplier};
            },
            error);
    if (!filled)
        return false;
    if (!db.commit()) {
        error = db.lastError().text();
        return false;
    }
    return true;
}

// Opens the file as an SQLite database under a connection of its own, fills
// it and closes it again.
bool writeFile(const FontnameData& data, const QString& file, QString& error)
{
    const QString connection = u"makefontdb"_s;
    bool written = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(file);
        if (!db.open())
            error = db.lastError().text();
        else
            written = fill(db, data, error);
        db.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery of a connection alive when it is removed: the block
    // above ends the life of db, and the queries ended with fill().
    QSqlDatabase::removeDatabase(connection);
    return written;
}

} // namespace

bool write(const FontnameData& data, const QString& path, QString& error)
{
    const QFileInfo target(path);
    // Created in the target's own folder because a rename cannot cross file systems. For
    // "Kernwicks.db" the name is "Kernwicks.db." and six characters that Qt puts in place of the
    // X's.
    QTemporaryFile temporary(target.absoluteDir().filePath(target.fileName() + ".XXXXXX"));
    if (!temporary.open()) {
        error =
            u"cannot create a file in %1: %2"_s.arg(target.absolutePath(), temporary.errorString());
        return false;
    }
    // Closing keeps the file and its name; SQLite opens it by that name and takes an empty file as
    // a new database.
    temporary.close();
    if (!writeFile(data, temporary.fileName(), error)) {
        error = u"%1: %2"_s.arg(path, error);
        return false;
    }
    // Readable by all, as the other files beside the application.
    if (!temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
        error = u"%1: %2"_s.arg(temporary.fileName(), temporary.errorString());
        return false;
    }
    std::error_code failure;
    // Replaces an existing target, which QFile::rename() would refuse to do.
    std::filesystem::rename(QFile::encodeName(temporary.fileName()).toStdString(),
                            QFile::encodeName(path).toStdString(), failure);
    if (failure) {
        error = u"cannot rename %1 to %2: %3"_s.arg(temporary.fileName(), path,
                                                    QString::fromStdString(failure.message()));
        return false;
    }
    // The file now lives under path, so the temporary name is no longer this object's to delete.
    // The returns before this point leave automatic removal on, which deletes the unfinished file.
    temporary.setAutoRemove(false);
    return true;
}

} // namespace FontDatabaseWriter
