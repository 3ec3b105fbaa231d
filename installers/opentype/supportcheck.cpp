#include "installers/opentype/supportcheck.h"

#include "platform/shq.h"

using namespace Qt::StringLiterals;

namespace Otfinst {

QString scriptCommand(const QString& scriptFolder, int k, const QString& fontFolder)
{
    return u"cd "_s + shq(scriptFolder) + u" && ./otfinst"_s + QString::number(k) + u' ' +
           shq(fontFolder);
}

QString variantSuffix(const QString& fdBase)
{
    const int prefix = fdBase.startsWith(u'T', Qt::CaseInsensitive) ? 2 : 3;
    return fdBase.mid(prefix + 3);
}

QString checkSupportFiles(const QStringList& entries, const QString& shortname,
                          const QString& shownFolder)
{
    if (entries.isEmpty())
        return u"Bailing out! No support files found in "_s + shownFolder;
    QStringList packages;
    QStringList suffixes;
    for (const QString& name : entries) {
        if (name.endsWith(u".sty"_s, Qt::CaseInsensitive))
            packages << name;
        else if (name.endsWith(u".fd"_s, Qt::CaseInsensitive))
            suffixes << variantSuffix(name.chopped(3));
    }
    if (suffixes.contains(QString()) && suffixes.contains(u"x"_s, Qt::CaseInsensitive))
        return u"Bailing out! There is a problem with your otf files. It appears that some have "
               "correct lnum tables and some do not."_s;
    if (!packages.contains(shortname + u".sty"_s, Qt::CaseInsensitive))
        return u"Bailing out! Did not find expected support file "_s + shortname + u".sty"_s;
    if (suffixes.isEmpty())
        return u"Bailing out! No .fd files produced."_s;
    return {};
}

} // namespace Otfinst
