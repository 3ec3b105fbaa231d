/*
 * Works out how new values for the five updmap options get into a copy of updmap.cfg, and builds
 * the shell commands for it without running them. planOptionsChange() splits the work: options
 * that have a line in an editable copy are rewritten in its text, the others go to updmap through
 * setOptionCommand(). The arrays of values, read values and reported values share one index, that
 * of kUpdmapOptionKeys, and key lists hold such indexes. optionsNotTaken() then compares what
 * updmap reports with what was asked.
 */
#include "maps/optionsrewrite.h"

#include "core/module1.h"
#include "core/texenv.h"
#include "maps/renameintoplace.h"
#include "maps/updmapcommand.h"
#include "maps/updmapoptions.h"
#include "platform/shq.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// One line without its line end, rewritten when it is an option line.
QByteArray rewrittenLine(const QByteArray& line, const std::array<QString, 5>& values,
                         std::array<bool, 5>& present)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith('#'))
        return line;
    // Every blank separates: two blanks in a row leave an empty field.
    const QList<QByteArray> fields = trimmed.split(' ');
    if (fields.size() < 2)
        return line;
    const int index = updmapOptionIndex(QString::fromLatin1(fields.first()));
    if (index < 0)
        return line;
    const std::size_t k = std::size_t(index);
    // Marked before the test for an empty value: a line that is kept as it stands still counts as
    // present.
    present[k] = true;
    if (values[k].isEmpty())
        return line;
    // Indentation and any fields after the old value are dropped: "  KEY old more" with the value
    // "new" becomes "KEY new".
    return fields.first() + ' ' + values[k].toUtf8();
}

} // namespace

OptionLines rewriteOptionLines(const QByteArray& text, const std::array<QString, 5>& values)
{
    OptionLines result;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype feed = text.indexOf('\n', start);
        const qsizetype end = feed < 0 ? text.size() : feed;
        // For "a\r\nb" the first round takes "a\r", moves the carriage return into the ending and
        // writes "a\r\n"; the second finds no line feed, takes "b" with an empty ending and stops
        // at the end of the text.
        QByteArray line = text.mid(start, end - start);
        QByteArray ending = feed < 0 ? QByteArray() : QByteArrayLiteral("\n");
        if (line.endsWith('\r')) {
            line.chop(1);
            ending.prepend('\r');
        }
        result.text += rewrittenLine(line, values, result.present) + ending;
        start = end + (feed < 0 ? 0 : 1);
    }
    return result;
}

OptionsChange planOptionsChange(const std::optional<QByteArray>& editableText,
                                const std::array<QString, 5>& values,
                                const std::array<QString, 5>& read)
{
    OptionsChange change;
    // Stays all false when there is no editable text, so every changed, non-empty value then goes
    // to setKeys.
    std::array<bool, 5> present{};
    if (editableText) {
        const OptionLines lines = rewriteOptionLines(*editableText, values);
        present = lines.present;
        if (std::any_of(present.begin(), present.end(), [](bool p) { return p; }))
            change.rewritten = lines.text;
    }
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (!present[k] && !values[k].isEmpty() &&
            values[k].compare(read[k], Qt::CaseInsensitive) != 0)
            change.setKeys << int(k);
    }
    return change;
}

QStringList optionsNotTaken(const QList<int>& keys, const std::array<QString, 5>& values,
                            const std::array<std::optional<QString>, 5>& reported)
{
    QStringList notTaken;
    for (const int k : keys) {
        const std::size_t i = std::size_t(k);
        // An option that updmap did not report at all counts as not taken.
        if (!reported[i] || reported[i]->compare(values[i], Qt::CaseInsensitive) != 0)
            notTaken << QLatin1String(kUpdmapOptionKeys[i]);
    }
    return notTaken;
}

bool isEditableCopy(const QString& copy)
{
    const QFileInfo info(copy);
    // isFile() follows links and would accept a link to a regular file, hence the separate test
    // for links.
    if (copy.isEmpty() || info.isSymLink() || !info.isFile())
        return false;
    QStringList shipped = distributionTrees();
    shipped << texmfmain << texmfdist;
    return std::none_of(shipped.begin(), shipped.end(),
                        [&copy](const QString& tree) { return pathIsUnder(copy, tree); });
}

QString optionsProgram(OptionsTarget::Kind kind)
{
    return kind == OptionsTarget::Personal ? u"updmap-user"_s : u"updmap-sys"_s;
}

QString setOptionCommand(OptionsTarget::Kind kind, int method, const QString& texbin,
                         const QList<int>& keys, const std::array<QString, 5>& values)
{
    // The method table of the map commands: updmap-user, or updmap-sys behind
    // "sudo -H" or "sudo".
    const int way = kind == OptionsTarget::Personal ? 0 : (method == 2 ? 2 : 1);
    // A personal copy uses way 0 whatever the method; for a system copy method 2 stays 2 and any
    // other number becomes 1.
    const UpdmapMethod m = updmapMethod(way, texbin);
    QString command = m.prefix + m.program + u" --nohash --nomkmap"_s;
    // KEY=VALUE is one word: a value can never be taken for an option.
    for (const int k : keys)
        command += u" --setoption "_s + shq(QLatin1String(kUpdmapOptionKeys[std::size_t(k)]) +
                                            u'=' + values[std::size_t(k)]);
    return command;
}

QString copyBackCommand(const Platform::WorkFolder& work, const Platform::WrittenFile& copy,
                        const QString& systemCopy, const QString& temporary)
{
    // The "&&" lets the rename run only after a complete copy, so a failed copy leaves the system
    // file as it was.
    return readableCopyCommand(work, copy, temporary) + u" && "_s +
           renameIntoPlaceCommand(temporary, systemCopy);
}

} // namespace Module1
