#include "catalogue/fdsearch.h"

#include "catalogue/fdrowfeed.h"
#include "catalogue/fdscan.h"
#include "catalogue/fdtable.h"
#include "core/module1.h"
#include "core/texenv.h"
#include "platform/ui.h"

#include <optional>
#include <thread>
#include <utility>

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
    // The last run's dictionary is let go while the trees are walked.
    std::thread release([last = std::exchange(fdDict, std::nullopt)]() mutable { last.reset(); });
    mdb = newCatalogueDatabase();
    QString error;
    const bool tableMade = !mdb.isOpen() || FdTable::create(mdb, &error);
    // The rows go into the table while the trees are still being walked.
    std::optional<FdTable::RowFeed> feed;
    if (mdb.isOpen() && tableMade)
        feed.emplace(mdb);
    const FdScan scan =
        FdScan::run(FdScan::trees(distributionTrees(), texmflocal, texmfhome, texmfvar),
                    [&feed](qsizetype, const QList<FdTreeWalk::FdFile>& files) {
                        if (feed)
                            feed->add(files);
                    });
    fdDict = scan.dict;
    release.join();
    if (!tableMade) {
        Ui::message(error);
        return {};
    }
    if (feed && !feed->finish(scan.superseded, &error))
        Ui::message(error);
    return scan.report.isEmpty() ? QStringList() : scan.reportWithAdvice();
}

bool fdCatalogueNeeded()
{
    return !fdDict || fdDict->isEmpty();
}

} // namespace Module1
