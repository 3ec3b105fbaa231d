#include "core/fontdatabase.h"

#include "core/init.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "platform/paths.h"
#include "platform/ui.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// Reports a database failure on screen and in an open job log, then ends.
void failWith(const QString& text)
{
    logs = text;
    Ui::message(logs);
    addtolog();
    quitProgram();
}

// SQLite opens any file lazily; reading its schema shows whether it is a
// database at all.
bool isReadableDatabase(QSqlDatabase& database)
{
    if (!database.open())
        return false;
    QSqlQuery probe(database);
    return probe.exec(u"SELECT count(*) FROM sqlite_master"_s) && probe.next();
}

} // namespace

bool connectFontDatabase()
{
    appdir = Platform::appFolder();
    const QString file = QDir(appdir).filePath(u"Kernwicks.db"_s);

    // The previous scan's connection goes before a new one takes its name.
    db = QSqlDatabase();
    if (QSqlDatabase::contains(kFontDatabaseConnection))
        QSqlDatabase::removeDatabase(kFontDatabaseConnection);
    db = QSqlDatabase::addDatabase(u"QSQLITE"_s, kFontDatabaseConnection);

    const QFileInfo info(file);
    if (!info.exists() || info.isDir()) {
        failWith(u"Database file 'Kernwicks.db' not available."_s + lf +
                 u"File may have been moved from application folder."_s);
        return false;
    }
    db.setDatabaseName(file);
    db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
    if (!isReadableDatabase(db)) {
        db.close();
        failWith(u"Cannot connect to 'Kernwicks.db'. Must quit."_s);
        return false;
    }
    return true;
}

} // namespace Module1
