#include "fontnames/fontheaders.h"

#include "core/module1.h"

#include <QFile>

#include <optional>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// PFB segments: a marker byte, the segment type, then (except for the end
// segment) the length of the segment's data as four bytes, low byte first.
constexpr quint8 kPfbMarker = 0x80;
constexpr quint8 kPfbEnd = 3;
constexpr qsizetype kPfbHeaderSize = 6;

// Lines scanned by the name readers.
constexpr qsizetype kHeadLines = 51;

// The whole file as bytes; empty when it cannot be read.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Every line end (CR, LF or CR LF) taken as one line feed, then split.
QStringList splitLines(QString text)
{
    text.replace("\r\n"_L1, "\n"_L1);
    text.replace(u'\r', u'\n');
    return text.split(u'\n');
}

QStringList fontFileLines(const QString& path)
{
    return splitLines(fontFileText(fileBytes(path)));
}

// The trimmed rest of the line after key when the line begins with it (case
// ignored).
std::optional<QString> valueAfter(const QString& line, QLatin1String key)
{
    if (!line.startsWith(key, Qt::CaseInsensitive))
        return std::nullopt;
    return line.mid(key.size()).trimmed();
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
    const QStringList lines = fontFileLines(fontFile);
    for (qsizetype i = 0; i < qMin(lines.size(), kHeadLines); ++i) {
        const std::optional<QString> value = valueAfter(lines.at(i), "/FontName "_L1);
        if (!value)
            continue;
        QString name = value->section(u' ', 0, 0);
        if (name.startsWith(u'/'))
            name.remove(0, 1);
        return name;
    }
    return {};
}

QStringList readAFMhead(const QString& afmFile)
{
    const QStringList lines = fontFileLines(afmFile);
    QString fontName;
    QString familyName;
    bool seenFont = false;
    bool seenFamily = false;
    for (qsizetype i = 0; i < qMin(lines.size(), kHeadLines) && !(seenFont && seenFamily); ++i) {
        const QString& line = lines.at(i);
        if (const auto value = valueAfter(line, "FontName "_L1)) {
            fontName = *value;
            seenFont = true;
        } else if (const auto family = valueAfter(line, "FamilyName "_L1)) {
            familyName = *family;
            seenFamily = true;
        }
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
