#include "catalogue/fdsearch.h"

#include "catalogue/fdscan.h"
#include "catalogue/fdtable.h"
#include "core/module1.h"
#include "platform/ui.h"

namespace Module1 {

namespace {

// The database of a new run, replacing the last one.
QSqlDatabase newCatalogueDatabase()
{
    const QString name = QString::fromLatin1(kFdCatalogueConnection);
    mdb = QSqlDatabase(); // the old connection's last copy goes first
    return FdTable::openDatabase(name);
}

} // namespace

QStringList fdsearch()
{
    const FdScan scan = FdScan::run(FdScan::trees(texmfdist, texmflocal, texmfhome, texmfvar));
    fdDict = scan.dict;

    mdb = newCatalogueDatabase();
    if (mdb.isOpen()) {
        QString error;
        if (!FdTable::create(mdb, &error)) {
            Ui::message(error);
            return {};
        }
        if (!FdTable::insert(mdb, scan.dict.values(), &error))
            Ui::message(error);
    }
    return scan.report.isEmpty() ? QStringList() : scan.reportWithAdvice();
}

bool fdCatalogueNeeded()
{
    return !fdDict || fdDict->isEmpty();
}

} // namespace Module1
