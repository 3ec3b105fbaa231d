/*
 * Reads the basic options from two kinds of text into the same fixed array, where a key's index is
 * its slot. updmapOptions takes them from the option lines of a configuration, showOptionValues
 * from the report of the command that showOptionCommand builds. anyMissing then tells whether a
 * slot is still empty, and fillMissing completes one array from another.
 */
#include "maps/updmapoptions.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace Module1 {

int updmapOptionIndex(const QString& key)
{
    for (std::size_t i = 0; i < kUpdmapOptionKeys.size(); ++i) {
        if (key.compare(QLatin1String(kUpdmapOptionKeys[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

UpdmapOptions updmapOptions(const QString& text)
{
    UpdmapOptions options;
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // Runs of blanks count as one separator; tabs do not separate.
        const QStringList words = trimmed.split(u' ', Qt::SkipEmptyParts);
        // A key without a value sets nothing, so an earlier value of that key stays.
        if (words.size() < 2)
            continue;
        const int index = updmapOptionIndex(words[0]);
        // Other entries, such as "Map foo.map", have no option key and drop out here.
        if (index >= 0)
            options[std::size_t(index)] = words[1];
    }
    return options;
}

QString showOptionCommand(const QString& program)
{
    QString command = program;
    for (const char* key : kUpdmapOptionKeys)
        command += u" --showoption "_s + QLatin1String(key);
    return command;
}

UpdmapOptions showOptionValues(const QString& output)
{
    UpdmapOptions options;
    const QStringList lines = output.split(u'\n');
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        // No "=" gives -1 and a leading one gives 0; neither leaves a key to look up.
        if (equals <= 0)
            continue;
        // "LW35=URWkb (default)" is cut into the key "LW35" and the value "URWkb".
        const int index = updmapOptionIndex(line.left(equals));
        if (index < 0)
            continue;
        // The value ends at the blank before the origin "(default)" or "(file)".
        const QString value = line.mid(equals + 1).section(u' ', 0, 0).trimmed();
        // An empty value leaves its slot untouched and so does not hide a missing option from
        // anyMissing.
        if (!value.isEmpty())
            options[std::size_t(index)] = value;
    }
    return options;
}

bool anyMissing(const UpdmapOptions& options)
{
    for (const auto& value : options) {
        if (!value)
            return true;
    }
    return false;
}

void fillMissing(UpdmapOptions& options, const UpdmapOptions& fallback)
{
    for (std::size_t i = 0; i < options.size(); ++i) {
        // A value already present wins, and a slot that is empty in both arrays stays empty.
        if (!options[i])
            options[i] = fallback[i];
    }
}

} // namespace Module1
