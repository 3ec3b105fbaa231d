/*
 * Reads and writes the settings by line position, with the enum Line as the reader's index and the
 * list in formatSettings as the writer's order. Loading starts from the kept values and replaces
 * what the lines supply, so a short file still gives complete settings.
 */
#include "mathfonts/alphabets/alphabetsettings.h"

#include "fontnames/afmmetrics.h"
#include "mathfonts/alphabets/alphabetkinds.h"
#include "mathfonts/masterfiles.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace Alphabets {

namespace {

// The order must match the lines of formatSettings; inserting a value in the middle would make
// existing files read wrongly.
enum Line { kName, kPath, kFont, kSty, kKind, kSpacing, kMethod, kActive };

// The whole number of a line's value within 0 to last; 0 otherwise.
int choice(const std::optional<QString>& value, int last)
{
    const int n = value ? Module1::leadingInteger(*value) : 0;
    // Falls back to the first choice, not to the kept one: 7 with last 3 gives 0.
    return n >= 0 && n <= last ? n : 0;
}

} // namespace

Settings parseSettings(const QStringList& lines, const Settings& kept, bool hasAdjustments)
{
    const auto value = [&lines](Line line) -> std::optional<QString> {
        if (line >= lines.size())
            return std::nullopt;
        return MathFonts::settingsValue(lines.at(line));
    };
    Settings settings = kept;
    settings.tfmName = value(kName).value_or(kept.tfmName);
    settings.tfmPath = value(kPath).value_or(kept.tfmPath);
    settings.fontName = value(kFont).value_or(kept.fontName);
    settings.styName = value(kSty).value_or(kept.styName);
    settings.kind = choice(value(kKind), kKinds - 1);
    // Zero also stands for a missing line here, so a saved "spacing=0" does not replace the kept
    // amount. Other values are stored as the bare number.
    if (const int spacing = Module1::leadingInteger(value(kSpacing).value_or(QString()));
        spacing != 0)
        settings.spacing = QString::number(spacing);
    settings.spacingMethod = choice(value(kMethod), kSpacingMethods - 1);
    const std::optional<QString> active = value(kActive);
    // An empty value counts as a missing line; a number other than 1 switches the controls off.
    settings.spacingActive =
        active && !active->isEmpty() ? Module1::leadingInteger(*active) == 1 : !hasAdjustments;
    return settings;
}

QByteArray formatSettings(const Settings& settings)
{
    const QStringList lines = {
        u"srctfmname="_s + settings.tfmName,
        u"srctfmpath="_s + settings.tfmPath,
        u"newtfm="_s + settings.fontName,
        u"newsty="_s + settings.styName,
        u"kind="_s + QString::number(settings.kind),
        u"spacing="_s + settings.spacing,
        u"spacingmethod="_s + QString::number(settings.spacingMethod),
        u"spacingactive="_s + (settings.spacingActive ? u"1"_s : u"0"_s),
    };
    return (lines.join(u'\n') + u'\n').toUtf8();
}

} // namespace Alphabets
