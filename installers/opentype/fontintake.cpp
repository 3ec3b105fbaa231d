/*
 * Reads names out of folder listings, otfinfo output, URLs and map files, and plans the removal of
 * Type 1 fonts left by an earlier run. The functions keep no state and only return values; asking
 * the user and deleting files is left to the caller. Names from otfNames have the form
 * leftoverNames needs, and the result of sortLeftovers is what leftoverQuestion words.
 * sortLeftovers compares with the tree paths held in Module1, so those must be set before it is
 * called.
 */
#include "installers/opentype/fontintake.h"

#include "core/module1.h"
#include "core/texenv.h"
#include "platform/paths.h"
#include "platform/shq.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Otfinst {

QStringList otfNames(const QString& folder)
{
    QStringList names;
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : entries) {
        // A folder called "x.otf" is left out, but a dangling link is listed, since QDir::System
        // includes it and isDir() is false for it.
        if (name.right(4).compare(u".otf"_s, Qt::CaseInsensitive) == 0 &&
            !QFileInfo(QDir(folder).filePath(name)).isDir())
            names << name;
    }
    return names;
}

FontNames parseFontInfo(const QString& output)
{
    FontNames names;
    for (const QString& line : output.split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString key = line.left(colon);
        const QString value = line.mid(colon + 1).trimmed();
        if (key.compare(u"Family"_s, Qt::CaseInsensitive) == 0 ||
            key.compare(u"Preferred family"_s, Qt::CaseInsensitive) == 0)
            names.family = value;
        else if (key.compare(u"Vendor URL"_s, Qt::CaseInsensitive) == 0)
            names.vendorUrl = value;
        else if (key.compare(u"Vendor ID"_s, Qt::CaseInsensitive) == 0)
            names.vendorId = value;
    }
    return names;
}

bool hasCffTable(const QString& output)
{
    return output.contains(u"CFF"_s, Qt::CaseInsensitive);
}

QString parseurl(const QString& url)
{
    QString host = url;
    const qsizetype scheme = host.indexOf(u"//"_s);
    if (scheme >= 0)
        host = host.mid(scheme + 2);
    const qsizetype slash = host.indexOf(u'/');
    if (slash >= 0)
        host = host.left(slash);
    const QStringList parts = host.split(u'.');
    qsizetype k = parts.size() - 1;
    if (parts.at(k).size() == 2)
        --k;
    // A host that runs out of parts proposes nothing.
    if (k < 0)
        return {};
    static const QStringList generic = {u"com"_s, u"net"_s, u"edu"_s, u"org"_s};
    if (generic.contains(parts.at(k), Qt::CaseInsensitive))
        --k;
    return k < 0 ? QString() : parts.at(k);
}

QString shortform(const QString& family)
{
    QString name = family;
    // The order of the two cuts shows in the result: "Name Std Pro" loses both endings and gives
    // "name", but "Name Pro Std" loses only " Std" and gives "namepro".
    if (name.right(4).compare(u" Pro"_s, Qt::CaseInsensitive) == 0)
        name.chop(4);
    if (name.right(4).compare(u" Std"_s, Qt::CaseInsensitive) == 0)
        name.chop(4);
    return name.remove(u' ').toLower();
}

bool isPlainComponent(const QString& name)
{
    // The pattern must match the whole name, so "", "a/b", ".." and "-x" are all refused.
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(u"[A-Za-z0-9_][A-Za-z0-9._-]*"_s));
    return plain.match(name).hasMatch();
}

QString notPlainMessage(const QString& name)
{
    return u"The name '"_s + name +
           u"' cannot name a folder: use letters, digits, '.', '_' and '-' only."_s;
}

QString scriptVendor(const QString& vendorId)
{
    const QString id = vendorId.trimmed().toLower();
    // A blank ID is not a plain component, so it ends at the default just as "UKWN" does, while
    // "ABCD " gives "abcd".
    return isPlainComponent(id) && id != u"ukwn"_s ? id : QString(kDefaultVendor);
}

QStringList mapFamilyKeys(const QString& text)
{
    QStringList lines = text.split(u'\n');
    const qsizetype percent = lines.first().indexOf(u'%');
    // The first line is kept only up to its first "%"; without one it yields no key. Later lines
    // are searched whole, so "abc-name-x" gives "name".
    lines.first() = percent < 0 ? QString() : lines.first().left(percent + 1);
    QStringList keys;
    for (const QString& line : std::as_const(lines)) {
        const qsizetype first = line.indexOf(u'-');
        const qsizetype second = first < 0 ? -1 : line.indexOf(u'-', first + 1);
        if (second < 0)
            continue;
        const QString key = line.mid(first + 1, second - first - 1);
        if (!keys.contains(key, Qt::CaseInsensitive))
            keys << key;
    }
    return keys;
}

QStringList leftoverNames(const QStringList& otfNames)
{
    QStringList names;
    for (const QString& name : otfNames) {
        // Four characters are cut without a test, so the names must end in ".otf" as those of
        // otfNames do: "Name.otf" gives "Name.pfb" and "NameLCDFj.pfb".
        const QString base = name.left(name.size() - 4);
        names << base + u".pfb"_s << base + u"LCDFj.pfb"_s;
    }
    return names;
}

Leftovers sortLeftovers(const QStringList& paths)
{
    Leftovers leftovers;
    for (const QString& found : paths) {
        const QString path = QFileInfo(found).absoluteFilePath();
        // The personal test comes first, so such a path never reaches the privileged list.
        if (Module1::inPersonalTree(path)) {
            leftovers.personal << path;
            continue;
        }
        bool system = false;
        for (const QString& tree : {Module1::texmflocal, Module1::texmfsysvar}) {
            // A tree without a path is skipped. The break keeps a path from being listed twice
            // when one tree lies inside the other; what matches neither falls to kept.
            if (!tree.isEmpty() && Module1::pathIsUnder(path, tree)) {
                leftovers.privileged << path;
                if (!leftovers.privilegedTrees.contains(tree))
                    leftovers.privilegedTrees << tree;
                system = true;
                break;
            }
        }
        if (!system)
            leftovers.kept << path;
    }
    return leftovers;
}

QString leftoverQuestion(const Leftovers& leftovers)
{
    QString text = u"There appear to be pfb files already installed. These will not be "
                   "regenerated by otfinst."_s;
    const QStringList removable = leftovers.personal + leftovers.privileged;
    if (!removable.isEmpty())
        text += u" Remove?\n"_s + removable.join(u'\n');
    if (!leftovers.kept.isEmpty())
        text += u"\nThese belong to the TeX distribution or lie outside the TeX trees, "
                "and stay:\n"_s +
                leftovers.kept.join(u'\n');
    return text;
}

QString privilegedRemoveCommand(const QStringList& paths)
{
    // "--" ends the options, so a path is never read as one, and shqJoin quotes the paths for the
    // shell. With -f, a file that is already gone is no error.
    return u"/usr/bin/sudo /bin/rm -f -- "_s + shqJoin(paths);
}

} // namespace Otfinst
