/*
 * Builds the names and contents of a family's map and fd files, and the subfolder for the family.
 * The fd text takes each TFM name back out of the matching map line, so the two lists in
 * FamilyFiles must stay index for index. The text functions only return strings; familySubPath
 * also reports a refused name to the user.
 */
#include "installers/afm2tfm/familyfiles.h"

#include "fontnames/berry.h"
#include "platform/ui.h"
#include "tds/tdslayout.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace Afm2tfm {

QString mapLine(const QString& afm2tfmOutput, const QString& afm)
{
    return afm2tfmOutput.trimmed() + u" <"_s + afm + u".pfb"_s;
}

QString postScriptName(const QString& afm2tfmOutput)
{
    // An output of fewer than two words gives an empty string, not an error.
    return afm2tfmOutput.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts).value(1);
}

QString mapFileName(const QString& family)
{
    return QString(family).remove(u' ') + u".map"_s;
}

QString fdFileName(Encoding encoding, const QString& prefix)
{
    return encodingPrefix(encoding) + prefix + u".fd"_s;
}

QString weightShapePair(const QString& afm)
{
    BerryNameRecord record;
    Module1::parseBerryName(afm, record);
    QString series = record.value(u"WeightCode"_s).toString().trimmed();
    if (series.isEmpty() || series == "r"_L1)
        series = u"m"_s;
    // The variant part alone decides the shape: a record with weight "b" and an "i" in vlist gives
    // "b}{it", and one with weight "r" and no "i" gives "m}{n".
    const bool italic = record.value(u"vlist"_s).toString().contains(u'i', Qt::CaseInsensitive);
    return series + u"}{"_s + (italic ? u"it"_s : u"n"_s);
}

QList<int> repeatedPairs(const QStringList& pairs)
{
    QList<int> repeated;
    QSet<QString> seen;
    for (int i = 0; i < pairs.size(); ++i) {
        const QString key = pairs.at(i).toLower();
        // The first holder of a pair is not listed: pairs "m}{n", "b}{n", "M}{N" give just index
        // 2.
        if (seen.contains(key))
            repeated << i;
        seen.insert(key);
    }
    return repeated;
}

QString mapFileText(const FamilyFiles& files)
{
    QString text = u"% Created by Kernwick "_s + files.stamp + u'\n';
    for (const QString& line : files.maplines)
        text += line + u'\n';
    return text;
}

QString fdFileText(const FamilyFiles& files)
{
    const QString e = encodingPrefix(files.encoding);
    const QString n = e.toUpper();
    // The last brace stays open on purpose: the family declaration closes it at once, while a
    // shape declaration continues with "series}{shape" and closes it after that.
    const QString family = u'{' + n + u"}{"_s + files.prefix + u"}{"_s;
    QString text = u"% Created by Kernwick ["_s + files.stamp + u"]\n"_s;
    text += u"\\ProvidesFile{"_s + fdFileName(files.encoding, files.prefix) + u"}\n"_s;
    text += u"[ "_s + files.family + u" ("_s +
            (files.encoding == Encoding::LY1 ? u"LY1 encoding)]"_s : u"Unknown encoding)]"_s) +
            u'\n';
    text += u"\\DeclareFontFamily"_s + family + u"}\n"_s;
    for (int i = 0; i < files.afms.size(); ++i) {
        // The TFM name is the text before the first blank, so a map line must not begin with one;
        // mapLine trims for this. A missing line gives an empty name.
        const QString tfm = files.maplines.value(i).section(u' ', 0, 0);
        text += u"\\DeclareFontShape"_s + family + weightShapePair(files.afms.at(i)) + u"}{<-> "_s +
                tfm + u"}{}\n"_s;
    }
    text += u"\\endinput\n"_s;
    return text;
}

QString familySubPath(const QString& supplier, const QString& family)
{
    const QString foundry = Tds::foundryName(supplier);
    const QString name = family.trimmed();
    for (const auto& [field, text] :
         {std::pair{u"Supplier"_s, foundry}, std::pair{u"Font family name"_s, name}}) {
        // The loop returns at the first refusal, so the user sees one message even when both names
        // are bad.
        if (const QString refusal = Tds::folderNameRefusal(field, text); !refusal.isEmpty()) {
            Ui::message(refusal);
            return {};
        }
    }
    return foundry + u'/' + name;
}

} // namespace Afm2tfm
