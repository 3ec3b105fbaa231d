/*
 * Turns the otftotfm preference into the path to run, with a default for a blank one, and words
 * the reason when that path is unusable. "Prepare" calls both in that order and stops on a
 * non-empty reason.
 */
#include "installers/opentype/otftotfmpath.h"

#include "core/prefkeys.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Otfinst {

QString otftotfmProgram(const QString& preference)
{
    const QString path = preference.trimmed();
    return path.isEmpty() ? PrefKey::otftotfmDefault() : path;
}

QString otftotfmProblem(const QString& program)
{
    const QFileInfo file(program);
    QString why;
    // The first failed test gives the reason, so a relative path is refused even if the file
    // exists.
    if (!file.isAbsolute())
        why = u"it is not an absolute path"_s;
    else if (!file.exists())
        why = u"there is no such file"_s;
    else if (!file.isFile())
        why = u"it is not a file"_s;
    else if (!file.isExecutable())
        why = u"it is not executable"_s;
    else
        return {};
    return u"The otftotfm program \""_s + program + u"\" cannot be run: "_s + why +
           u". Set its path in Preferences (an empty field uses "_s + PrefKey::otftotfmDefault() +
           u")."_s;
}

} // namespace Otfinst
