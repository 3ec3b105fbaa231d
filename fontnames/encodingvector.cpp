/*
 * Reads the glyph names out of the first bracketed array of a PostScript text. Comments are taken
 * out first, so that a bracket or slash inside one is not mistaken for syntax.
 */
#include "fontnames/encodingvector.h"

namespace Module1 {

namespace {

bool isDelimiter(char c)
{
    switch (c) {
    case '/':
    case '[':
    case ']':
    case '{':
    case '}':
    case '(':
    case ')':
    case '<':
    case '>':
    case '%':
        return true;
    default:
        return false;
    }
}

bool isWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

// The text with every comment removed; a line end stays in its place.
QByteArray withoutComments(const QByteArray& text)
{
    QByteArray kept;
    kept.reserve(text.size());
    bool comment = false;
    for (const char c : text) {
        // The line end is tested first, so the one that closes a comment is kept and still
        // separates the names around it.
        if (c == '\n' || c == '\r')
            comment = false;
        else if (c == '%')
            comment = true;
        if (!comment)
            kept += c;
    }
    return kept;
}

} // namespace

std::optional<QStringList> encodingVector(const QByteArray& encText)
{
    const QByteArray text = withoutComments(encText);
    const qsizetype open = text.indexOf('[');
    const qsizetype close = open < 0 ? -1 : text.indexOf(']', open);
    if (close < 0)
        return std::nullopt;
    QStringList glyphs;
    for (qsizetype at = open + 1; at < close;) {
        if (text.at(at) != '/') {
            ++at;
            continue;
        }
        const qsizetype start = ++at;
        // A delimiter ends a name as white space does: "[/A/B]" gives "A" and "B". A "/" with
        // nothing after it adds an empty name and so keeps its slot.
        while (at < close && !isWhite(text.at(at)) && !isDelimiter(text.at(at)))
            ++at;
        glyphs << QString::fromLatin1(text.mid(start, at - start));
    }
    return glyphs;
}

} // namespace Module1
