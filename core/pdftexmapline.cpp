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
            field(line, pos); // font flags, or a field pdfTeX does not know
        }
    }
    return entry;
}

std::optional<QString> refusedPostScriptName(const QString& mapText)
{
    for (const QString& line : mapText.split(u'\n')) {
        const std::optional<PdftexMapLine> entry = PdftexMapLine::parse(line);
        if (entry && !entry->psName.isEmpty() && !Platform::isPostScriptName(entry->psName))
            return entry->psName;
    }
    return std::nullopt;
}
