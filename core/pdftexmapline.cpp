/*
 * Splits lines of a pdfTeX font map into their parts and looks for a PostScript name to refuse.
 * parse walks a line once from left to right, with one position that field and skipBlanks move
 * forward. refusedPostScriptName parses a map text line by line and stops at the first such name.
 */
#include "core/pdftexmapline.h"

#include "platform/texname.h"

using namespace Qt::StringLiterals;

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Reads from pos up to the next blank; pos ends there.
QString field(const QString& line, qsizetype& pos)
{
    const qsizetype start = pos;
    while (pos < line.size() && !isBlank(line.at(pos)))
        ++pos;
    return line.mid(start, pos - start);
}

void skipBlanks(const QString& line, qsizetype& pos)
{
    while (pos < line.size() && isBlank(line.at(pos)))
        ++pos;
}

} // namespace

std::optional<PdftexMapLine> PdftexMapLine::parse(const QString& text)
{
    const QString line = text.trimmed();
    if (line.isEmpty() || u"%#;*"_s.contains(line.at(0)))
        return std::nullopt;
    PdftexMapLine entry;
    qsizetype pos = 0;
    entry.tfmName = field(line, pos);
    skipBlanks(line, pos);
    const qsizetype nameStart = pos;
    // The PostScript name is optional: in "abc <abc.pfb" the second part begins with "<", so
    // psName stays empty.
    if (pos < line.size() && !line.at(pos).isDigit() && line.at(pos) != u'"' &&
        line.at(pos) != u'<')
        entry.psName = field(line, pos);
    while (true) {
        skipBlanks(line, pos);
        if (pos >= line.size())
            break;
        const QChar c = line.at(pos);
        if (c == u'"') {
            const qsizetype close = line.indexOf(u'"', pos + 1);
            const qsizetype end = close < 0 ? line.size() : close;
            // Several quoted parts are joined with nothing between them. Without a closing quote
            // the part runs to the line's end and pos lands one past it, which the >= test above
            // still catches.
            entry.special += line.mid(pos + 1, end - pos - 1);
            pos = end + 1;
        } else if (c == u'<') {
            ++pos;
            // "<<" (embed whole) and "<[" (encoding) prefixes.
            if (pos < line.size() && (line.at(pos) == u'<' || line.at(pos) == u'['))
                ++pos;
            skipBlanks(line, pos);
            const QString name = field(line, pos);
            if (name.isEmpty())
                continue;
            if (name.endsWith(".enc"_L1, Qt::CaseInsensitive))
                entry.encodingFiles << name;
            else if (entry.fontFile.isEmpty())
                entry.fontFile = name;
        } else {
            // Font flags are a number; another word continues a name with
            // blanks, of which a reader takes the first or the last word.
            const bool flags = c.isDigit();
            field(line, pos);
            // Grows with each further word: for "abc My Font Name", psName is "My" and splitName
            // becomes "My Font", then "My Font Name".
            if (!flags && !entry.psName.isEmpty())
                entry.splitName = line.mid(nameStart, pos - nameStart);
        }
    }
    return entry;
}

std::optional<QString> refusedPostScriptName(const QString& mapText)
{
    for (const QString& line : mapText.split(u'\n')) {
        const std::optional<PdftexMapLine> entry = PdftexMapLine::parse(line);
        if (!entry)
            continue;
        // Tested before psName, which holds just the first word of a split name and could pass on
        // its own.
        if (!entry->splitName.isEmpty())
            return entry->splitName;
        if (!entry->psName.isEmpty() && !Platform::isPostScriptName(entry->psName))
            return entry->psName;
    }
    return std::nullopt;
}
