#include "tracer/stysearch.h"

#include "core/module1.h"
#include "core/texenv.h"
#include "platform/paths.h"
#include "tracer/namewalk.h"
#include "tracer/packageintake.h"

#include <QStandardPaths>

using namespace Qt::StringLiterals;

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
    return texTrees() + QStringList{u"/usr/share/fonts"_s, u"/usr/local/share/fonts"_s,
                                    QStandardPaths::writableLocation(QStandardPaths::FontsLocation),
                                    Module1::homePath() + u"/.fonts"_s};
}

QString suggestionMessage(const QStringList& hits)
{
    return u"The sty name search is case sensitive. The following might be what "
           "you are seeking."_s +
           kLineFeed + PackageIntake::suggestedNames(hits).join(kLineFeed);
}

QString notFoundMessage(const QString& name, bool otherCopies)
{
    QString message =
        u"The .sty file "_s + name + u".sty was not found in an area accessible to LaTeX."_s;
    if (otherCopies)
        message += kLineFeed + u"Other copies were found on your disk---you may need to install "
                               "them."_s;
    return message;
}

NotFound searchMissingPackage(const QString& name)
{
    const QString file = name.trimmed() + u".sty"_s;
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
    if (paths.isEmpty() && name.endsWith(u".pfb"_s, Qt::CaseInsensitive))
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
