/*
 * Turns the lines of the master folder's settings into a Settings value and back. Both directions
 * rest on the order of the Line enum: the parser indexes by it, and the formatter lists its
 * entries in the same order. The parser does not check which key a line carries, so moving a line
 * changes its meaning.
 */
#include "mathfonts/mathtime/mathtimesettings.h"

#include "fontnames/afmmetrics.h"
#include "mathfonts/masterfiles.h"

using namespace Qt::StringLiterals;

namespace MathTime {

using MathFonts::settingsValue;

namespace {

enum Line {
    kV,
    kW,
    kSpacing,
    kFamily,
    kScale,
    kItalic,
    kRoman,
    kBold,
    kItalicPath,
    kRomanPath,
    kBoldPath,
    kNumerals,
    kLineCount
};

} // namespace

std::optional<Settings> parseSettings(const QStringList& lines)
{
    if (lines.size() < kNumerals)
        return std::nullopt;
    QStringList values;
    // These nine lines must each hold a value: the first without one rejects the whole file.
    // values starts at kSpacing, hence the subtraction in the lambda below.
    for (int i = kSpacing; i <= kBoldPath; ++i) {
        const std::optional<QString> value = settingsValue(lines.at(i));
        if (!value)
            return std::nullopt;
        values << *value;
    }
    const auto value = [&values](int line) { return values.at(line - kSpacing); };

    Settings settings;
    settings.keepV = lines.at(kV).compare(u"-v"_s, Qt::CaseInsensitive) == 0;
    settings.keepW = lines.at(kW).compare(u"-w"_s, Qt::CaseInsensitive) == 0;
    const QStringList spacing = value(kSpacing).split(u',');
    if (spacing.size() == 2) {
        settings.left = Module1::leadingInteger(spacing.at(0));
        settings.right = Module1::leadingInteger(spacing.at(1));
    } else {
        // Halving in whole numbers: a lone 25 gives 12 on each side. Three parts also end up here,
        // and split yields at least one part, so at(0) exists.
        settings.left = settings.right = Module1::leadingInteger(spacing.at(0)) / 2;
    }
    settings.family = value(kFamily);
    settings.scale = value(kScale);
    settings.italicTfm = value(kItalic);
    settings.romanTfm = value(kRoman);
    settings.boldTfm = value(kBold);
    settings.italicPath = value(kItalicPath);
    settings.romanPath = value(kRomanPath);
    settings.boldPath = value(kBoldPath);
    if (lines.size() > kNumerals) {
        if (const std::optional<QString> numerals = settingsValue(lines.at(kNumerals)))
            settings.keepNumerals = numerals->startsWith(u'-');
    }
    return settings;
}

QByteArray formatSettings(const Settings& settings)
{
    const QStringList lines = {
        settings.keepV ? u"-v"_s : u"+v"_s,
        settings.keepW ? u"-w"_s : u"+w"_s,
        u"letterspacing="_s + QString::number(settings.left) + u',' +
            QString::number(settings.right),
        u"textfamily="_s + settings.family,
        u"scale="_s + settings.scale,
        u"ti="_s + settings.italicTfm,
        u"tr="_s + settings.romanTfm,
        u"b="_s + settings.boldTfm,
        u"tif="_s + settings.italicPath,
        u"trf="_s + settings.romanPath,
        u"bf="_s + settings.boldPath,
        u"num="_s + (settings.keepNumerals.value_or(false) ? u"-n"_s : u"+n"_s),
    };
    // A new Line entry stops the build here, as a reminder to extend the list above; the list
    // itself is not counted.
    static_assert(kLineCount == 12);
    return (lines.join(u'\n') + u'\n').toUtf8();
}

} // namespace MathTime
