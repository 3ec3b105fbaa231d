/*
 * Builds and searches an in-memory table of TFM names gathered from directory listings. The calls
 * go in order: open makes the table, build fills it from the trees that examinedTrees chose, and
 * then query and isVirtual read it. Until open succeeds, m_ready makes the other calls return
 * empty answers instead of touching the database. A typed filter passes through likePattern before
 * it reaches query.
 */
#include "viewers/tfmcatalogue.h"

#include "core/lsrsections.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

const QLatin1String kTfmExtension(".tfm");
const QLatin1String kVfExtension(".vf");

// The names in the tree's list that end in extension, less the extension.
// Folder headings are not names: the list gives them apart.
QStringList namesEndingIn(const TfmCatalogue::Tree& tree, QLatin1String extension)
{
    // The match respects case, so "cmr10.tfm" gives "cmr10" while "CMR10.TFM" is passed over. The
    // size test drops an entry that is nothing but the extension.
    QStringList names;
    const LsrSink sink = [&names, extension](const LsrSection& section) {
        for (const QString& entry : section.entries) {
            if (entry.size() > extension.size() && entry.endsWith(extension))
                names << entry.chopped(extension.size());
        }
    };
    QString error; // a tree that cannot be read adds no names
    if (tree.walk)
        listTreeAsLsr(tree.root, sink, &error);
    else
        readLsrFile(tree.root + u"/ls-R"_s, sink, &error);
    return names;
}

} // namespace

std::vector<TfmCatalogue::Tree> TfmCatalogue::examinedTrees(const QStringList& distributionTrees,
                                                            const std::array<QString, 4>& trees,
                                                            const std::array<bool, 4>& exists)
{
    // The personal trees are walked: their ls-R files are left as they are.
    constexpr std::size_t kFirstPersonal = 2;
    std::vector<Tree> sources;
    for (const QString& root : distributionTrees)
        sources.push_back({root, false});
    if (sources.empty())
        sources.push_back({trees[0], false});
    // Starts at 1 because trees[0] was settled above, whatever exists[0] says. With no
    // distribution trees and exists {true, true, false, true}, the result is trees[0] and trees[1]
    // read from ls-R, then trees[3] walked.
    for (std::size_t i = 1; i < trees.size(); ++i) {
        if (exists[i])
            sources.push_back({trees[i], i >= kFirstPersonal});
    }
    return sources;
}

TfmCatalogue::TfmCatalogue()
{
    // Qt keeps connections in one table by name, so each catalogue needs its own name or it would
    // replace another's connection.
    static std::atomic_int serial{0};
    m_connection = u"tfmdb-%1"_s.arg(++serial);
}

TfmCatalogue::~TfmCatalogue()
{
    if (QSqlDatabase::contains(m_connection)) {
        // The temporary handle dies with this statement; removeDatabase must not find a handle
        // still in use. The false keeps the lookup from reopening the connection.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool TfmCatalogue::open(QString* error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    db.setDatabaseName(u":memory:"_s);
    if (!db.open()) {
        error->clear();
        return false;
    }
    QSqlQuery create(db);
    if (!create.exec(u"CREATE TABLE tfmfiles (tfmname VarChar NOT NULL DEFAULT "
                     "'',vf Integer NOT NULL DEFAULT 0)"_s)) {
        *error = create.lastError().text();
        return false;
    }
    m_ready = true;
    return true;
}

QStringList TfmCatalogue::build(const std::vector<Tree>& trees)
{
    QStringList errors;
    if (!m_ready)
        return errors;
    // Filled from all the trees before any row is written, so a TFM in the first tree is marked
    // even when its VF lies in the last.
    QSet<QString> virtualFonts; // lower case
    for (const Tree& tree : trees) {
        for (const QString& name : namesEndingIn(tree, kVfExtension))
            virtualFonts.insert(name.toLower());
    }

    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    for (const Tree& tree : trees) {
        const QStringList names = namesEndingIn(tree, kTfmExtension);
        // One transaction per tree spares a commit per row, and a failure loses the rows of that
        // tree alone.
        db.transaction();
        QSqlQuery insert(db);
        bool stored = insert.prepare(u"INSERT INTO tfmfiles (tfmname, vf) VALUES (?, ?)"_s);
        for (qsizetype i = 0; stored && i < names.size(); ++i) {
            insert.bindValue(0, names.at(i));
            insert.bindValue(1, virtualFonts.contains(names.at(i).toLower()) ? 1 : 0);
            stored = insert.exec();
        }
        if (stored && db.commit())
            continue;
        // A failed insert or prepare leaves its message in the query; a failed commit leaves it in
        // the database handle.
        errors << (insert.lastError().isValid() ? insert.lastError() : db.lastError()).text();
        db.rollback();
    }
    return errors;
}

bool TfmCatalogue::query(const QString& pattern, std::vector<Entry>& rows, QString* error) const
{
    rows.clear();
    if (!m_ready)
        return true; // no catalogue: nothing to list
    QSqlQuery select(QSqlDatabase::database(m_connection, false));
    select.setForwardOnly(true);
    // SQLite's LIKE ignores the case of ASCII letters, so "cm%" also finds "CMR10".
    select.prepare(u"select tfmname,vf from tfmfiles where tfmname LIKE ? order by tfmname"_s);
    select.bindValue(0, pattern);
    if (!select.exec()) {
        *error = select.lastError().text();
        return false;
    }
    while (select.next())
        rows.push_back(Entry{select.value(0).toString(), select.value(1).toInt() == 1});
    return true;
}

bool TfmCatalogue::isVirtual(const QString& name) const
{
    if (!m_ready)
        return false;
    QSqlQuery select(QSqlDatabase::database(m_connection, false));
    // Unlike LIKE, "=" respects case here. One marked row among several of the same name is
    // enough.
    select.prepare(u"select tfmname,vf from tfmfiles where tfmname=? and vf>0 limit 1"_s);
    select.bindValue(0, name);
    return select.exec() && select.next();
}

std::optional<QString> TfmCatalogue::likePattern(const QString& filterText)
{
    QString filter = filterText.trimmed();
    if (!filter.contains(u'*'))
        filter += u'*';
    // "cmr" has become "cmr*" by now and passes with first equal to last, 3; "*tm*" passes with
    // first 0 and second 3, the last position. "a*b" fails, as its star at 1 is neither 0 nor 2.
    // An empty filter becomes "%" and matches every name.
    const qsizetype first = filter.indexOf(u'*');
    const qsizetype second = filter.indexOf(u'*', first + 1);
    const qsizetype last = filter.size() - 1;
    const bool allowed =
        filter.count(u'*') <= 2 && (first == 0 || first == last) && (second < 0 || second == last);
    if (!allowed)
        return std::nullopt;
    return filter.replace(u'*', u'%');
}
