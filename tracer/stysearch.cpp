#include "tracer/stysearch.h"

#include "core/module1.h"
#include "core/texenv.h"
#include "platform/paths.h"
#include "tracer/namewalk.h"
#include "tracer/packageintake.h"

#include <QStandardPaths>

namespace StySearch {

namespace {

const QChar kLineFeed(u'\n');

} // namespace

QStringList texTrees()
{
    return QStringList{Module1::texmflocal} + Module1::distributionTrees() +
           QStringList{Module1::permanentTree()};
}

QStringList fontFolders()
{
    return texTrees() + QStringList{QStringLiteral("/usr/share/fonts"),
                                    QStringLiteral("/usr/local/share/fonts"),
                                    QStandardPaths::writableLocation(QStandardPaths::FontsLocation),
                                    Module1::homePath() + QStringLiteral("/.fonts")};
}

QString suggestionMessage(const QStringList& hits)
{
    return QStringLiteral("The sty name search is case sensitive. The following might be what "
                          "you are seeking.") +
           kLineFeed + PackageIntake::suggestedNames(hits).join(kLineFeed);
}

QString notFoundMessage(const QString& name, bool otherCopies)
{
    QString message = QStringLiteral("The .sty file ") + name +
                      QStringLiteral(".sty was not found in an area accessible to LaTeX.");
    if (otherCopies)
        message += kLineFeed +
                   QStringLiteral("Other copies were found on your disk---you may need to install "
                                  "them.");
    return message;
}

NotFound searchMissingPackage(const QString& name)
{
    const QString file = name.trimmed() + QStringLiteral(".sty");
    const QStringList hits =
        Tracer::withoutMailMessages(Tracer::entriesNamed(texTrees(), file, Qt::CaseInsensitive)) +
        Tracer::entriesNamed({Module1::impermanentTree()}, file, Qt::CaseInsensitive);
    if (!hits.isEmpty())
        return {suggestionMessage(hits), {}};

    const QStringList elsewhere = Tracer::withoutMailMessages(
        Tracer::entriesNamed({Module1::homePath()}, file, Qt::CaseInsensitive));
    return {notFoundMessage(name, !elsewhere.isEmpty()), elsewhere.join(kLineFeed)};
}

QStringList problemFilePaths(const QString& name)
{
    QStringList paths = Tracer::withoutMailMessages(
        Tracer::entriesNamed({Module1::homePath()}, name, Qt::CaseInsensitive));
    if (paths.isEmpty())
        paths = Tracer::entriesNamed({Module1::impermanentTree()}, name, Qt::CaseSensitive);
    if (paths.isEmpty() && name.endsWith(QStringLiteral(".pfb"), Qt::CaseInsensitive))
        paths = Tracer::entriesHolding(fontFolders(), name);
    return paths;
}

QString searchProblemFiles(const QStringList& names)
{
    QStringList found;
    for (const QString& name : names) {
        const QStringList paths = problemFilePaths(name);
        if (!paths.isEmpty())
            found << paths.join(kLineFeed);
    }
    return found.join(kLineFeed);
}

} // namespace StySearch
