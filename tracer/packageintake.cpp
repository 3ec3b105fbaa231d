#include "tracer/packageintake.h"

#include "core/prefkeys.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace PackageIntake {

QStringList splitLines(const QString& text)
{
    static const QRegularExpression lineEnd(u"\r\n|\r|\n"_s);
    return text.split(lineEnd);
}

QString withoutComment(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return line;
    QStringList pieces = trimmed.split(u'%');
    // A backslash before "%" escapes it: the piece after it joins the first.
    while (pieces.first().endsWith(u'\\') && pieces.size() > 1)
        pieces.first() += u'%' + pieces.takeAt(1);
    return pieces.first().trimmed();
}

Names packageNames(const QString& fontCommands)
{
    static const QString command = u"\\usepackage"_s;
    Names result;
    for (const QString& rawLine : splitLines(fontCommands)) {
        const QString line = withoutComment(rawLine);
        if (!line.startsWith(command, Qt::CaseInsensitive))
            continue;
        const QString rest = line.mid(command.size());
        const qsizetype open = rest.indexOf(u'{');
        if (open < 0)
            return {{}, u"Missing left brace after \\usepackage"_s};
        const qsizetype close = rest.indexOf(u'}', open + 1);
        if (close < 0)
            return {{}, u"Missing right brace after sty file"_s};
        const QString name = rest.mid(open + 1, close - open - 1);
        if (name.isEmpty())
            return {{}, u"Empty sty file argument"_s};
        result.names << name;
    }
    return result;
}

QString folderName(const QString& field)
{
    const QString name = field.trimmed();
    return name.isEmpty() ? QString::fromLatin1(PrefKey::temp.byDefault) : name;
}

QStringList suggestedNames(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths) {
        const QString file = path.mid(path.lastIndexOf(u'/') + 1);
        names << file.left(qMax<qsizetype>(0, file.size() - 4));
    }
    return names;
}

} // namespace PackageIntake
