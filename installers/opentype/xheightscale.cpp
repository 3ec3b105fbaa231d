/*
 * Finds a family's scale factor by running otfinfo on its fonts. computeScale asks for each font's
 * subfamily until one counts as plain, then fetches that font's OS/2 and head tables, and
 * scaleFromTables turns them into the factor's text. A failure comes back as an empty text with a
 * message.
 */
#include "installers/opentype/xheightscale.h"

#include "core/bigendianreader.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <QDir>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Otfinst {

namespace {

// otfinfo's output for a font of folder, as bytes; empty when it failed.
QByteArray otfinfo(const QString& folder, const QStringList& options, const QString& font)
{
    // The output may be a binary table, so error messages are kept apart from it.
    const Platform::ProcessResult run = Platform::runProgram(
        Platform::texProgram(u"otfinfo"_s), options + QStringList{QDir(folder).filePath(font)},
        folder, Platform::kDefaultTimeoutMs, Platform::ErrorChannel::Apart);
    return run.exitCode == 0 ? run.output : QByteArray();
}

} // namespace

QString formatFactor(double factor)
{
    // A factor below .0005 would round to nothing at all: it keeps three
    // significant digits instead.
    const int decimals =
        factor > 0 && factor < 0.0005 ? 2 - int(std::floor(std::log10(factor))) : 3;
    // For .000123 the logarithm is about -3.91, rounded down to -4, so 2 + 4 = 6 decimals are
    // written.
    QString text = QString::number(factor, 'f', decimals);
    // The text has at least three decimals, so the loop stops at the point at the latest: "10.000"
    // becomes "10." and not "1".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.startsWith(u"0."_s))
        text.remove(0, 1);
    return text;
}

QString subfamilyOf(const QString& info)
{
    const QString key = u"subfamily:"_s;
    const qsizetype at = info.lastIndexOf(key, -1, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const qsizetype end = info.indexOf(u'\n', at);
    if (end < 0)
        return {};
    return info.mid(at + key.size(), end - at - key.size()).trimmed();
}

bool isPlainSubfamily(const QString& subfamily)
{
    for (const QString& word : {u"bold"_s, u"ital"_s, u"black"_s, u"light"_s, u"extra"_s}) {
        // The words match anywhere, so "ital" also finds "Italic". An empty subfamily counts as
        // plain.
        if (subfamily.contains(word, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

ScaleFactor scaleFromTables(const QByteArray& os2, const QByteArray& head, int reference)
{
    BigEndianReader table(os2);
    const quint16 version = table.u16("OS/2 version");
    if (table.ok() && version < 2)
        return {{}, u"The OS/2 table of version %1 has no x-height."_s.arg(version)};
    // sxHeight lies at byte 86: the two bytes of the version and the 84 skipped here. Tables
    // before version 2 end without it, hence the earlier test. A table too short for any of these
    // reads is caught by the one ok() below.
    table.bytes(84, "OS/2 fields before sxHeight");
    const qint16 xHeight = table.i16("OS/2 sxHeight");
    if (!table.ok())
        return {{}, u"The OS/2 table is too short: "_s + table.error()};
    if (xHeight <= 0)
        return {{}, u"The font gives no x-height."_s};
    BigEndianReader header(head);
    header.bytes(18, "head fields before unitsPerEm");
    const quint16 unitsPerEm = header.u16("head unitsPerEm");
    if (!header.ok() || unitsPerEm == 0)
        return {{}, u"The head table gives no units per em: "_s + header.error()};
    // With reference 431, 1000 units per em and an sxHeight of 450, this is 431000 / 450000 =
    // .9578, written ".958". The x-height was checked to be positive, so the division is by more
    // than zero.
    return {formatFactor(reference * double(unitsPerEm) / (1000.0 * xHeight)), {}};
}

ScaleFactor computeScale(const QString& folder, const QStringList& names, int selector)
{
    QString plain;
    for (const QString& name : names) {
        if (isPlainSubfamily(
                subfamilyOf(QString::fromUtf8(otfinfo(folder, {u"--info"_s}, name))))) {
            // Each look at a font runs a program, so the search ends at the first match; the order
            // of names decides which font is measured.
            plain = name;
            break;
        }
    }
    if (plain.isEmpty())
        return {{}, u"No font of the family is a plain (upright, regular) one."_s};
    const int reference = selector == 2 ? kTimesXHeight : kCmrXHeight;
    return scaleFromTables(otfinfo(folder, {u"-T"_s, u"OS/2"_s}, plain),
                           otfinfo(folder, {u"-T"_s, u"head"_s}, plain), reference);
}

} // namespace Otfinst
