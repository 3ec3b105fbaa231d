/*
 * Reads and writes the line formats of a master folder, working on text alone without touching a
 * file. The parsers skip lines they cannot use or return nullopt for them, with no message, so the
 * caller decides what a gap means. settingsValuesRefusal checks values that are to be written and
 * stops at the first bad one.
 */
#include "mathfonts/masterfiles.h"

#include "fontnames/afmmetrics.h"
#include "platform/plainname.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace MathFonts {

std::optional<QString> settingsValue(const QString& line)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    // A second "=" ends the value: "a=b=c" gives "b".
    return line.mid(equals + 1).section(u'=', 0, 0);
}

QList<AdjustmentLine>
parseAdjustmentLines(const QStringList& lines,
                     const std::function<std::optional<int>(const QString&)>& rowOf)
{
    QList<AdjustmentLine> parsed;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(u':');
        // split keeps empty fields, so "a:1:::" has five and passes, while "a:1" is dropped.
        if (fields.size() < 5)
            continue;
        const std::optional<int> row = rowOf(fields.at(0));
        if (!row)
            continue;
        AdjustmentLine entry;
        entry.row = *row;
        for (int cell = 0; cell < 4; ++cell) {
            const int value = Module1::leadingInteger(fields.at(cell + 1));
            if (value != 0)
                entry.values[std::size_t(cell)] = value;
        }
        parsed << entry;
    }
    return parsed;
}

std::optional<std::array<int, 4>> parseMetricLine(const QString& line)
{
    // The fourth number must be followed by a blank or the end: "500 20 600 0 x" matches, "500 20
    // 600 0x" does not.
    static const QRegularExpression fourNumbers(u"^(-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)( |$)"_s);
    const QRegularExpressionMatch match = fourNumbers.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    std::array<int, 4> values{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[std::size_t(i)] = match.captured(i + 1).toInt(&ok);
        if (!ok)
            return std::nullopt; // beyond 32 bits
    }
    return values;
}

QByteArray metricLine(const std::array<int, 4>& values)
{
    // Single blanks are what parseMetricLine expects, so the same four numbers can be read back.
    return QByteArray::number(values[0]) + ' ' + QByteArray::number(values[1]) + ' ' +
           QByteArray::number(values[2]) + ' ' + QByteArray::number(values[3]) + '\n';
}

QString settingsValuesRefusal(const QList<std::pair<QString, QString>>& labelledValues)
{
    for (const auto& [label, value] : labelledValues) {
        if (QString refusal = Platform::controlCharacterRefusal(
                label, value, u"the settings file of the master folder"_s);
            !refusal.isEmpty())
            return refusal;
    }
    return {};
}

} // namespace MathFonts
