/*
 * Sorts a typed font entry into a path or a name to search for, finds that name's file, and tells
 * by extension how it is measured.
 */
#include "fontnames/fontentry.h"

#include "fontnames/fonttools.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace Module1 {

FontEntry parseFontEntry(const QString& text)
{
    FontEntry entry;
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return entry;
    // Only a leading "/" makes a path; "fonts/cmr10" counts as a name.
    const bool isPath = typed.startsWith(u'/');
    // Periods are counted in the last component alone: "/tex.live/cmr10.pfb" gives the name
    // "cmr10" and the extension ".pfb", while "/tex/a.b.pfb" has three parts and is refused.
    const QString fileName = isPath ? typed.mid(typed.lastIndexOf(u'/') + 1) : typed;
    const QStringList parts = fileName.split(u'.');
    if (parts.size() > 2) {
        entry.kind = FontEntry::Kind::TwoPeriods;
        return entry;
    }
    entry.kind = isPath ? FontEntry::Kind::Path : FontEntry::Kind::Name;
    entry.name = parts.first();
    if (parts.size() == 2)
        entry.extension = u'.' + parts.at(1);
    if (isPath)
        entry.path = typed;
    return entry;
}

std::optional<FoundFontFile> findFontFile(const QString& name)
{
    // The order decides when several files exist: an AFM file wins over a TFM file of the same
    // name.
    for (const char* extension : {".afm", ".tfm", ".pfa", ".pfb", ".ttf"}) {
        const QString path = texFilePath(name + QLatin1String(extension));
        if (!path.isEmpty())
            return FoundFontFile{path, QLatin1String(extension)};
    }
    return std::nullopt;
}

QString unableToFindMessage(const QString& name)
{
    return u"Unable to find "_s + name + u".tfm, "_s + name + u".afm,"_s + name + u".ttf, "_s +
           name + u".pfb or "_s + name + u".pfa"_s;
}

bool isMeasuredAsFile(const QString& extension)
{
    const QStringList files{u".afm"_s, u".pfb"_s, u".pfa"_s, u".ttf"_s};
    return files.contains(extension, Qt::CaseInsensitive);
}

bool isTraced(const QString& extension)
{
    return extension.compare(".tfm"_L1, Qt::CaseInsensitive) == 0;
}

} // namespace Module1
