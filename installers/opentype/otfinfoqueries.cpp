/*
 * Builds the argument list for a font query and turns the text that comes back into two-column
 * rows. One general splitter does the parsing, and the script, table and feature variants differ
 * only in separator and chosen field. The drop check stands apart and decides which path may
 * become the font.
 */
#include "installers/opentype/otfinfoqueries.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace OtfInfo {

QStringList arguments(Query query, const QString& font, const QString& script)
{
    switch (query) {
    case Query::PostScriptName:
        return {u"-p"_s, font};
    case Query::Family:
        return {u"-a"_s, font};
    case Query::Scripts:
        return {u"-s"_s, font};
    case Query::Tables:
        return {u"-t"_s, font};
    case Query::Features:
        return {u"-f"_s, u"--script="_s + script, font};
    case Query::Info:
        return {u"--info"_s, font};
    case Query::FeatureList:
        return {u"--features"_s, font};
    }
    return {};
}

DropCheck checkDrop(const QStringList& paths)
{
    // Both strings stay empty here, so an empty refusal alone does not mean that a file was
    // accepted.
    if (paths.isEmpty())
        return {};
    // The first item is looked at before the count: a folder first is refused as a folder.
    if (QFileInfo(paths.first()).isDir())
        return {{}, u"You cannot drop a folder---just a single file"_s};
    if (paths.size() > 1)
        return {{}, u"You are permitted to drop only a single otf file"_s};
    // The last "."-piece of the name; the whole name when it has no dot.
    const QString name = QFileInfo(paths.first()).fileName();
    if (name.section(u'.', -1).compare(u"otf"_s, Qt::CaseInsensitive) != 0)
        return {{}, u"The font file must be in .otf format"_s};
    return {paths.first(), {}};
}

QList<Row> rows(const QString& output, QChar separator, TextField text)
{
    QList<Row> result;
    for (const QString& line : output.split(u'\n')) {
        const QStringList fields = line.trimmed().split(separator);
        if (fields.size() < 2)
            continue;
        // "latn\t\tLatin" splits into "latn", "" and "Latin": Last yields "Latin", where Second
        // would yield the empty middle field.
        result.append({fields.first(), text == TextField::Last ? fields.last() : fields.at(1)});
    }
    return result;
}

QList<Row> scriptRows(const QString& output)
{
    return rows(output, u'\t', TextField::Last);
}

QList<Row> tableRows(const QString& output)
{
    // For "70824 CFF" the tag member holds the number and text holds "CFF".
    return rows(output, u' ', TextField::Second);
}

QList<Row> featureRows(const QString& output)
{
    return rows(output, u'\t', TextField::Second);
}

int latinRow(const QList<Row>& rows)
{
    // Scanning backwards makes the first hit the last matching row. The index is signed, so an
    // empty list starts at -1 and skips the loop.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        if (rows.at(i).tag.compare(u"latn"_s, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

} // namespace OtfInfo
