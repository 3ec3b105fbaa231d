/*
 * Reads the property list by text search and patterns instead of building a tree. One path lists
 * the mapped fonts; the other cuts out a character's entry, which then goes to vplFirstSetChar.
 * The font number found there is meant to be matched with MappedFont::number, not with a position
 * in the list.
 */
#include "fontnames/vplfonts.h"

#include "fontnames/afmmetrics.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// The text from index to the parenthesis that closes the one at index, or
// to the end of the text when it is never closed.
QString balancedBlock(const QString& text, qsizetype index)
{
    // The text at index must be an opening parenthesis. For "(A (B) C) D" the depth runs 1, 2, 1,
    // 0 and the result is "(A (B) C)".
    int depth = 0;
    for (qsizetype i = index; i < text.size(); ++i) {
        if (text.at(i) == u'(')
            ++depth;
        else if (text.at(i) == u')' && --depth == 0)
            return text.mid(index, i + 1 - index);
    }
    return text.mid(index);
}

// The text after key in block up to the next ")", line ends removed; nullopt
// when block holds no key.
std::optional<QString> valueAfter(const QString& block, const QString& key)
{
    const qsizetype start = block.indexOf(key, 0, Qt::CaseInsensitive);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + key.size();
    const qsizetype end = block.indexOf(u')', from);
    // A length of -1 takes the rest of the block when no parenthesis closes the value.
    QString value = block.mid(from, end < 0 ? -1 : end - from);
    value.remove(u'\n').remove(u'\r');
    return value.trimmed();
}

} // namespace

QList<MappedFont> vplMappedFonts(const QString& vplText)
{
    // Anchored to the start, so only the block's own number counts.
    static const QRegularExpression number(u"^\\(MAPFONT\\s+D\\s+(\\d+)"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    QList<MappedFont> fonts;
    const QString key = u"(MAPFONT"_s;
    for (qsizetype at = vplText.indexOf(key, 0, Qt::CaseInsensitive); at >= 0;
         at = vplText.indexOf(key, at + key.size(), Qt::CaseInsensitive)) {
        const QString block = balancedBlock(vplText, at);
        MappedFont font;
        const QRegularExpressionMatch numbered = number.match(block);
        // The size is taken before the append: a third block without a number gets 2.
        font.number = numbered.hasMatch() ? numbered.captured(1).toInt() : int(fonts.size());
        font.name = valueAfter(block, u"(FONTNAME "_s).value_or(QString());
        // Without a FONTAT the struct's 1.0 stands.
        if (const auto fontAt = valueAfter(block, u"(FONTAT R "_s))
            font.at = leadingNumber(*fontAt).value_or(1.0);
        fonts << font;
    }
    return fonts;
}

std::optional<QString> vplCharacterEntry(const QString& vplText, QChar character)
{
    const QString key = u"(CHARACTER C "_s + character;
    const qsizetype at = vplText.indexOf(key);
    if (at < 0)
        return std::nullopt;
    // Searching from behind the key keeps the entry from finding its own opening.
    const qsizetype next = vplText.indexOf(u"(CHARACTER "_s, at + key.size());
    return vplText.mid(at, next < 0 ? -1 : next - at);
}

std::optional<SetGlyph> vplFirstSetChar(const QString& entry)
{
    // The code group needs at least one character, so code.at(0) below always exists.
    static const QRegularExpression setChar(u"\\(SETCHAR\\s+([CODH])\\s+([^)\\s]+)"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression selectFont(u"\\(SELECTFONT\\s+D\\s+(\\d+)"_s,
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch set = setChar.match(entry);
    if (!set.hasMatch())
        return std::nullopt;
    SetGlyph glyph;
    const QString code = set.captured(2);
    const QChar base = set.captured(1).at(0).toUpper();
    if (base == u'C') {
        glyph.character = code.at(0);
    } else {
        // "O 101", "H 41" and "D 65" all give 65, the letter A.
        const int radix = base == u'O' ? 8 : base == u'H' ? 16 : 10;
        bool ok = false;
        const uint value = code.toUInt(&ok, radix);
        // Codes are single bytes: "O 400" is 256 and gives no glyph.
        if (!ok || value > 0xff)
            return std::nullopt;
        glyph.character = QChar(char16_t(value));
    }
    // Only selections before the SETCHAR count, and each overwrites the one before: D 1 followed
    // by D 2 leaves 2.
    QRegularExpressionMatchIterator selects =
        selectFont.globalMatch(entry.left(set.capturedStart()));
    while (selects.hasNext())
        glyph.font = selects.next().captured(1).toInt();
    return glyph;
}

} // namespace Module1
