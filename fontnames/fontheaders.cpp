#include "fontnames/fontheaders.h"

#include "core/module1.h"
#include "fontnames/textlines.h"

#include <QFile>
#include <QRegularExpression>

#include <cctype>

#include <optional>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// PFB segments: a marker byte, the segment type, then (except for the end
// segment) the length of the segment's data as four bytes, low byte first.
constexpr quint8 kPfbMarker = 0x80;
constexpr quint8 kPfbEnd = 3;
constexpr qsizetype kPfbHeaderSize = 6;

// The whole file as bytes; empty when it cannot be read.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList fontFileLines(const QString& path)
{
    return textLines(fontFileText(fileBytes(path)));
}

// A line of PostScript without its comment.
QString withoutComment(const QString& line)
{
    const qsizetype comment = line.indexOf(u'%');
    return comment < 0 ? line : line.left(comment);
}

bool endsKey(char c, AfmReader reader)
{
    if (reader == AfmReader::Afm2tfm)
        return std::isspace(static_cast<unsigned char>(c)) != 0;
    return c == ' ' || c == '\t';
}

struct AfmEntry {
    QByteArray key;
    QByteArray value; // the rest of the line, trimmed
};

// A line's key and value as reader reads them.
AfmEntry afmEntry(const QByteArray& line, AfmReader reader)
{
    qsizetype start = 0;
    if (reader == AfmReader::Fontinst) {
        while (start < line.size() && (line.at(start) == ' ' || line.at(start) == '\t'))
            ++start;
    }
    qsizetype end = start;
    while (end < line.size() && !endsKey(line.at(end), reader))
        ++end;
    return {line.mid(start, end - start), line.mid(end).trimmed()};
}

// The value of a "/FamilyName" entry when line holds one: indented or not,
// with or without a blank before the value ("/FamilyName(LMRoman10)").
std::optional<QString> familyValue(const QString& line)
{
    const QString entry = line.trimmed();
    const QLatin1String key("/FamilyName");
    if (!entry.startsWith(key, Qt::CaseInsensitive))
        return std::nullopt;
    const QString value = entry.mid(key.size());
    // "/FamilyNameX" is another key.
    if (!value.isEmpty() && !value.at(0).isSpace() && value.at(0) != u'(')
        return std::nullopt;
    return value.trimmed();
}

// Whether line starts the encrypted part of a Type 1 font, where no clear
// entry follows.
bool startsEncryptedPart(const QString& line)
{
    return line.contains("eexec"_L1);
}

} // namespace

QString fontFileText(const QByteArray& bytes)
{
    if (bytes.isEmpty() || quint8(bytes.at(0)) != kPfbMarker)
        return QString::fromLatin1(bytes);
    QByteArray text;
    qsizetype pos = 0;
    while (pos + 1 < bytes.size() && quint8(bytes.at(pos)) == kPfbMarker) {
        if (quint8(bytes.at(pos + 1)) == kPfbEnd || pos + kPfbHeaderSize > bytes.size())
            return QString::fromLatin1(text);
        const auto byteAt = [&](qsizetype i) { return quint32(quint8(bytes.at(pos + i))); };
        const quint32 length = byteAt(2) | byteAt(3) << 8 | byteAt(4) << 16 | byteAt(5) << 24;
        pos += kPfbHeaderSize;
        // A truncated last segment gives what it holds.
        const qsizetype taken = qMin<qsizetype>(length, bytes.size() - pos);
        text += bytes.mid(pos, taken);
        pos += taken;
    }
    // Bytes that follow no segment header are kept as text.
    text += bytes.mid(pos);
    return QString::fromLatin1(text);
}

QString readhead(const QString& fontFile)
{
    // The name literal after the key, or (leniently) a bare name.
    static const QRegularExpression entry(u"/FontName(?:\\s+/?|/)([^\\s()<>\\[\\]{}/%]+)"_s);
    QString name;
    for (const QString& line : fontFileLines(fontFile)) {
        // The clear text ends where eexec is run, not where a comment names it.
        const QString code = withoutComment(line);
        const qsizetype eexec = code.indexOf("eexec"_L1);
        QRegularExpressionMatchIterator matches =
            entry.globalMatch(eexec < 0 ? code : code.left(eexec));
        while (matches.hasNext())
            name = matches.next().captured(1);
        if (eexec >= 0)
            break;
    }
    return name;
}

QList<QByteArray> afmFontNames(const QString& afmFile, AfmReader reader)
{
    QList<QByteArray> names;
    for (const QByteArray& line : textLines(fileBytes(afmFile))) {
        const AfmEntry entry = afmEntry(line, reader);
        if (entry.key == "FontName")
            names << entry.value;
        // fontinst stops at the end mark; afm2tfm reads on to the file's end.
        if (reader == AfmReader::Fontinst && entry.key == "EndFontMetrics")
            break;
    }
    return names;
}

QStringList readAFMhead(const QString& afmFile)
{
    QString fontName;
    QString familyName;
    for (const QByteArray& line : textLines(fileBytes(afmFile))) {
        const AfmEntry entry = afmEntry(line, AfmReader::Fontinst);
        if (entry.key == "StartCharMetrics")
            break;
        if (entry.key == "FontName")
            fontName = QString::fromLatin1(entry.value);
        else if (entry.key == "FamilyName")
            familyName = QString::fromLatin1(entry.value);
    }
    return {fontName, familyName};
}

QString readPFhead(const QString& fontFile)
{
    const QStringList lines = fontFileLines(fontFile);

    // The font dictionary's clear part ends at "eexec"; the key may stand
    // anywhere before it.
    for (const QString& line : std::as_const(lines)) {
        if (const std::optional<QString> value = familyValue(line)) {
            const qsizetype open = value->indexOf(u'(');
            if (open < 0)
                return *value;
            const qsizetype close = value->indexOf(u')', open + 1);
            if (close < 0)
                return {};
            return value->mid(open + 1, close - open - 1);
        }
        if (startsEncryptedPart(line))
            break;
    }
    return {};
}

QStringList parsevpl(const QString& vplFile)
{
    const QString text = QString::fromLatin1(fileBytes(vplFile));
    QStringList pieces = text.split("(FONTNAME "_L1, Qt::KeepEmptyParts, Qt::CaseInsensitive);
    pieces.removeFirst(); // what comes before the first entry
    QStringList names;
    for (const QString& piece : std::as_const(pieces)) {
        QString name = piece.section(u')', 0, 0);
        name.remove(u'\n');
        name.remove(u'\r');
        names << name.trimmed();
    }
    return names;
}

} // namespace Module1
