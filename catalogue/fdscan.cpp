#include "catalogue/fdscan.h"

#include "catalogue/fdtreewalk.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

namespace {

// The file's modification date as an SQL date.
QString dated(const QString& path)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    return QStringLiteral("  (dated ") +
           (modified.isValid() ? modified.toString(QStringLiteral("yyyy-MM-dd"))
                               : QStringLiteral("unknown")) +
           u')';
}

} // namespace

QList<FdTree> FdScan::trees(const QString& texmfdist, const QString& texmflocal,
                            const QString& texmfhome, const QString& texmfvar)
{
    return {
        {texmfdist, QStringLiteral(" noted in texmfdist"), Qt::CaseInsensitive, false},
        {texmflocal, QStringLiteral(" noted while scanning texmflocal"), Qt::CaseInsensitive, true},
        {texmfhome, QStringLiteral(" noted while scanning texmfhome"), Qt::CaseInsensitive, true},
        // Here only names that end in ".fd" exactly; above, any case of it.
        {texmfvar, QStringLiteral(" noted while scanning texmfvar"), Qt::CaseSensitive, true},
    };
}

FdScan FdScan::run(const QList<FdTree>& trees)
{
    FdScan scan;
    QHash<QString, QString> keyOf; // lower-case name to its key in dict
    for (const FdTree& tree : trees) {
        if (tree.path.isEmpty())
            continue;
        const QStringList paths =
            FdTreeWalk::fdFiles(tree.path + QStringLiteral("/tex/latex"), tree.extensionCase);
        for (const QString& path : paths) {
            const QString name = path.section(u'/', -1);
            const QString folded = name.toLower();
            const auto known = keyOf.constFind(folded);
            if (known == keyOf.constEnd()) {
                keyOf.insert(folded, name);
                scan.dict.insert(name, path);
                continue;
            }
            QString& recorded = scan.dict[*known];
            scan.report << QStringLiteral("Duplicate ") + name + tree.phrase
                        << QStringLiteral("  0: ") + recorded + dated(recorded)
                        << QStringLiteral("  1: ") + path + dated(path);
            if (tree.laterWins)
                recorded = path;
        }
    }
    return scan;
}

QStringList FdScan::reportWithAdvice() const
{
    return report +
           QStringList{QStringLiteral("You need take no action unless you are having problems "
                                      "with font behavior."),
                       QStringLiteral("Search for all occurrences of the duplicated names, and "
                                      "delete unwanted copies."),
                       QStringLiteral("Use 'kpsewhich x.fd' (where x.fd is the duplicate name) "
                                      "to learn which is currently read by LaTeX.")};
}
