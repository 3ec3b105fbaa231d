/*
 * Tests or rewrites outside text one character at a time before it goes into TeX sources or font
 * maps. The name checks accept or refuse a whole name and never alter it. Of the two converters,
 * texEscaped has a replacement for each special character, while texLogText can refuse and its
 * caller must handle an empty optional.
 */
#include "platform/texname.h"

#include "platform/plainname.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

bool isTeXName(const QString& name)
{
    // all_of is true for an empty range, hence the separate test for emptiness.
    return !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), isAsciiLetterOrDigit);
}

bool isTeXFileName(const QString& name)
{
    // The character test alone would let ".." and "-x" through.
    return !name.isEmpty() && !name.startsWith(u'.') && !name.startsWith(u'-') &&
           std::all_of(name.cbegin(), name.cend(),
                       [](QChar c) { return isAsciiLetterOrDigit(c) || u"._+-"_s.contains(c); });
}

bool isPostScriptName(const QString& name)
{
    return !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return c > u' ' && c < QChar(0x7f) && !u"()<>[]{}/%\""_s.contains(c);
    });
}

QString postScriptNameRefusal(const QString& name, const QString& source)
{
    return u"The PostScript name \""_s + name + u"\" in "_s + source +
           u" cannot stand in a font map: a PostScript name holds printable ASCII characters "
           "only, without blanks and without ( ) < > [ ] { } / % or \". The font is not "
           "installed."_s;
}

QString texEscaped(const QString& text)
{
    QString escaped;
    // One pass over the input keeps added backslashes and braces from being escaped again: "5%\"
    // becomes "5\%\textbackslash{}".
    for (const QChar c : text) {
        if (u"&%$#_{}"_s.contains(c))
            escaped += u'\\' + QString(c);
        else if (c == u'\\')
            escaped += u"\\textbackslash{}"_s;
        else if (c == u'~')
            escaped += u"\\textasciitilde{}"_s;
        else if (c == u'^')
            escaped += u"\\textasciicircum{}"_s;
        else
            escaped += c;
    }
    return escaped;
}

std::optional<QString> texLogText(const QString& text)
{
    if (hasControlCharacter(text))
        return std::nullopt;
    QString escaped;
    for (const QChar c : text) {
        // "^^" followed by two hexadecimal digits is read as any character.
        if (u"\\{}]^"_s.contains(c))
            return std::nullopt;
        // "10% #2" becomes "10\% \#2"; characters such as "&", "_" and "~" stay as they are,
        // unlike in texEscaped.
        if (c == u'%' || c == u'#')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

} // namespace Platform
