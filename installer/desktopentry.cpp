#include "installer/desktopentry.h"

#include "installer/filecopy.h"

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// A string value of a desktop entry: backslashes and line ends escaped.
QString entryString(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == u'\\')
            escaped += u"\\\\"_s;
        else if (c == u'\n')
            escaped += u"\\n"_s;
        else if (c == u'\t')
            escaped += u"\\t"_s;
        else if (c == u'\r')
            escaped += u"\\r"_s;
        else
            escaped += c;
    }
    return escaped;
}

// The program as the Exec key's first argument: quoted when it holds a
// reserved character, with '"', '`', '$' and '\' escaped inside the quotes,
// and '%' doubled.
QString execArgument(const QString& program)
{
    static const QString reserved = u" \t\n\"'\\><~|&;$*?#()`"_s;
    bool quote = false;
    for (const QChar c : program)
        quote = quote || reserved.contains(c);
    QString argument;
    for (const QChar c : program) {
        if (c == u'%')
            argument += u"%%"_s;
        else if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            argument += u'\\' + QString(c);
        else
            argument += c;
    }
    return quote ? u'"' + argument + u'"' : argument;
}

} // namespace

QString desktopEntry(const QString& program, const QString& icon)
{
    return u"[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kernwick\n"
           "Comment=TeX Live's font trees and maps; font installation and font files\n"
           "Exec="_s +
           entryString(execArgument(program)) + u"\nIcon="_s + entryString(icon) +
           u"\nTerminal=false\n"
           "Categories=Office;Publishing;\n"_s;
}

int writeDesktopEntry(const QString& path, const QString& program, const QString& icon)
{
    return writeFileReplacing(path, desktopEntry(program, icon).toUtf8());
}

} // namespace Module1
