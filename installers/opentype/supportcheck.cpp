/*
 * Builds the shell line that runs one script, and judges the scripts by the names of the files
 * they left. The errors file has a relative name, which works because the line changes to the
 * script folder first.
 */
#include "installers/opentype/supportcheck.h"

#include "platform/shq.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Otfinst {

QString scriptCommand(const QString& scriptFolder, int k, const QString& fontFolder)
{
    // The terminal shows the errors of a failed run as well, after its output.
    const QString errors = scriptErrors(k);
    // cat succeeds once it has shown the errors, so the closing false is what keeps the failed
    // status.
    return u"cd "_s + shq(scriptFolder) + u" && ./otfinst"_s + QString::number(k) + u' ' +
           shq(fontFolder) + u" 2>"_s + errors + u" || { cat "_s + errors + u"; false; }"_s;
}

QString scriptErrors(int k)
{
    return u"otfinst"_s + QString::number(k) + u".errors"_s;
}

QString lastLines(const QByteArray& output, int count)
{
    QStringList lines = QString::fromUtf8(output).split(u'\n');
    lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    // When there are fewer lines than count, the start is held at 0 and all of them are kept.
    return lines.mid(std::max<qsizetype>(0, lines.size() - count)).join(u'\n');
}

QString variantSuffix(const QString& fdBase)
{
    // "OT1abcx" loses 3 + 3 characters and leaves "x"; "T1abc" loses 2 + 3 and leaves an empty
    // string.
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
    // The plain and the "x" variant may each occur alone; only both together are a fault. An empty
    // suffix equals QString() here. This is tested before the missing package, so it is the
    // message shown when both apply.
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
