#include "fontnamemap.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace FontnameMap {

namespace {

// The index of the "}" that closes the "{" at open, or the text's length
// when it is missing. "@{" and "@}" are literal braces.
qsizetype closingBrace(const QString& text, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'@') {
            ++i;
        } else if (c == u'{') {
            ++depth;
        } else if (c == u'}' && --depth == 0) {
            return i;
        }
    }
    return text.size();
}

// A line's words outside its remarks, and the text of its first remark.
struct Words {
    QStringList words;
    QString remark;
};

Words splitRemarks(const QString& line)
{
    static const QString kRemark = u"@r{"_s;
    Words result;
    QString rest;
    qsizetype from = 0;
    for (qsizetype at = line.indexOf(kRemark); at >= 0; at = line.indexOf(kRemark, from)) {
        rest += line.mid(from, at - from) + u' ';
        const qsizetype open = at + kRemark.size() - 1;
        const qsizetype close = closingBrace(line, open);
        if (result.remark.isEmpty())
            result.remark = plainText(line.mid(open + 1, close - open - 1)).simplified();
        from = close + 1;
    }
    rest += line.mid(from);
    result.words = rest.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    return result;
}

bool isId(const QString& word)
{
    static const QRegularExpression kId(
        QRegularExpression::anchoredPattern(u"[0-9]+(\\.[0-9]+)?"_s));
    return kId.match(word).hasMatch();
}

bool isVendor(const QString& word)
{
    static const QRegularExpression kVendor(QRegularExpression::anchoredPattern(u"[A-Z]{1,3}"_s));
    return kVendor.match(word).hasMatch();
}

// "???" stands for a vendor the list does not know; it may lack an ID.
bool isVendorPlaceholder(const QString& word)
{
    return word == "???"_L1;
}

bool isPlaceholderFile(const QString& word)
{
    static const QRegularExpression kUnderscores(QRegularExpression::anchoredPattern(u"_+"_s));
    return kUnderscores.match(word).hasMatch();
}

// The position of the vendor word, or -1 for a line without vendor.
qsizetype vendorIndex(const QStringList& words)
{
    for (qsizetype v = 2; v < words.size(); ++v) {
        const bool idFollows = v + 1 < words.size() && isId(words.at(v + 1));
        if (isVendorPlaceholder(words.at(v)) || (isVendor(words.at(v)) && idFollows))
            return v;
    }
    return -1;
}

QString nameOrRemark(const QStringList& names, const QString& remark)
{
    return names.isEmpty() ? remark : names.join(u' ');
}

} // namespace

bool isDataLine(const QString& line)
{
    const QString trimmed = line.trimmed();
    return !trimmed.isEmpty() && !trimmed.startsWith("@c"_L1);
}

QString plainText(const QString& texinfo)
{
    QString out;
    for (qsizetype i = 0; i < texinfo.size(); ++i) {
        const QChar c = texinfo.at(i);
        if (c != u'@') {
            if (c != u'{' && c != u'}')
                out += c;
            continue;
        }
        if (++i >= texinfo.size())
            break;
        const QChar next = texinfo.at(i);
        if (!next.isLetter()) {
            if (next != u':') // "@:" only ends a sentence early; others are literal
                out += next;
            continue;
        }
        qsizetype end = i;
        while (end < texinfo.size() && texinfo.at(end).isLetter())
            ++end;
        const QString command = texinfo.mid(i, end - i);
        QString argument;
        i = end - 1;
        if (end < texinfo.size() && texinfo.at(end) == u'{') {
            const qsizetype close = closingBrace(texinfo, end);
            argument = plainText(texinfo.mid(end + 1, close - end - 1));
            i = close;
        }
        if (command == "TeX"_L1)
            out += "TeX"_L1;
        else if (command == "pxref"_L1)
            out += "see "_L1 + argument;
        else
            out += argument;
    }
    return out;
}

std::optional<Supplier> parseSupplier(const QString& line)
{
    if (!isDataLine(line))
        return std::nullopt;
    const Words w = splitRemarks(line);
    if (w.words.size() < 2)
        return std::nullopt;
    return Supplier{w.words.at(0), w.words.at(1), nameOrRemark(w.words.mid(2), w.remark)};
}

std::optional<Typeface> parseTypeface(const QString& line)
{
    if (!isDataLine(line))
        return std::nullopt;
    const Words w = splitRemarks(line);
    if (w.words.size() < 2)
        return std::nullopt;
    // The first name is the typeface's own; "u:NimbusRoman" and the like that
    // follow are other suppliers' names for it.
    return Typeface{w.words.at(0), w.words.at(1), nameOrRemark(w.words.mid(2, 1), w.remark)};
}

std::optional<Variant> parseVariant(const QString& line)
{
    if (!isDataLine(line) || line.trimmed().startsWith("@r{"_L1))
        return std::nullopt;
    const Words w = splitRemarks(line);
    if (w.words.isEmpty())
        return std::nullopt;
    return Variant{w.words.at(0), nameOrRemark(w.words.mid(1), w.remark)};
}

std::optional<FontFile> parseFontFile(const QString& line)
{
    if (!isDataLine(line))
        return std::nullopt;
    const QStringList words = splitRemarks(line).words;
    if (words.size() < 2)
        return std::nullopt;

    FontFile font;
    font.berryName = words.at(0);
    font.psName = words.at(1);
    qsizetype firstFile = 2;
    if (const qsizetype v = vendorIndex(words); v >= 0) {
        // Words between the name and the vendor are strays (one line of the
        // Linotype CD list has them, repeated among its files): drop them.
        font.ignored = words.mid(2, v - 2);
        firstFile = v + 1;
        if (firstFile < words.size() && isId(words.at(firstFile)))
            font.id = words.at(firstFile++);
    } else if (words.size() >= 3 && isId(words.constLast())) {
        font.psName = words.mid(1, words.size() - 2).join(u' ');
        font.id = words.constLast();
        firstFile = words.size();
    }
    for (const QString& word : words.mid(firstFile)) {
        if (!isPlaceholderFile(word) && !font.ignored.contains(word))
            font.files << word;
    }
    return font;
}

} // namespace FontnameMap
