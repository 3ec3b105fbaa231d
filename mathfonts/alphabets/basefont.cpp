#include "mathfonts/alphabets/basefont.h"

#include "core/kpsewhich.h"
#include "core/module1.h"
#include "platform/plainname.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace Alphabets {

QString withoutTfmEnding(const QString& name)
{
    return name.endsWith(u".tfm"_s, Qt::CaseInsensitive) ? name.chopped(4) : name;
}

std::optional<bool> okEnabled(const QString& text, const QString& tfmPath)
{
    const QString typed = text.trimmed().section(u'.', 0, 0);
    if (text.trimmed().isEmpty())
        return std::nullopt;
    if (!tfmPath.contains(u'/'))
        return true;
    const QString found = tfmPath.section(u'/', -1).section(u'.', 0, 0);
    return typed.compare(found, Qt::CaseInsensitive) != 0;
}

QString findBaseTfm(const QString& name)
{
    // The TFM name becomes a file name: a path, "." or ".." finds nothing,
    // and neither does a leading "-", which no font file of a job may have.
    if (!Platform::isPlainName(name)) {
        Module1::sh = Module1::Shell{1, {}};
        return {};
    }
    return Module1::kpsewhichTreeFile(name + u".tfm"_s);
}

FontFolders fontFolders(const QString& tfmPath)
{
    const QStringList parts = tfmPath.split(u'/');
    return {parts.value(parts.size() - 2), parts.value(parts.size() - 3)};
}

} // namespace Alphabets
