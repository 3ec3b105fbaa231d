/*
 * Works out names, sizes and arguments for one font from the values passed in, without touching
 * files or keeping state. afm2tfmArguments builds on metricName, makesRawFont and rawName, so a
 * changed naming rule reaches the command line too.
 */
#include "installers/afm2tfm/afm2tfmfont.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Afm2tfm {

QString encodingPrefix(Encoding encoding)
{
    return encoding == Encoding::LY1 ? u"ly1"_s : u"u"_s;
}

QString metricName(const QString& afm, Encoding encoding)
{
    if (encoding == Encoding::Default)
        return afm;
    if (afm.endsWith(u"8a"_s, Qt::CaseInsensitive))
        return afm.chopped(2) + u"8y"_s;
    return afm + u"8y"_s;
}

QString rawName(const QString& afm)
{
    // The qMin keeps a name shorter than two characters from being cut by more than it has: "a"
    // gives "7z".
    return afm.chopped(qMin<qsizetype>(2, afm.size())) + u"7z"_s;
}

std::optional<QString> designSize(const QString& cell)
{
    const QString size = cell.trimmed();
    // An empty string means no size is needed, while nullopt means the text was refused; callers
    // must keep the two apart.
    if (size.isEmpty() || size == "10"_L1 || size == "0"_L1)
        return QString();
    static const QRegularExpression number(
        QRegularExpression::anchoredPattern(u"(\\d+\\.?\\d*|\\.\\d+)"_s));
    if (!number.match(size).hasMatch())
        return std::nullopt;
    if (size.endsWith(u'.'))
        return size + u'0';
    if (!size.contains(u'.'))
        return size + u".0"_s;
    return size;
}

bool makesRawFont(const FontRow& row, Encoding encoding)
{
    return row.raw && encoding == Encoding::Default;
}

QStringList afm2tfmArguments(const FontRow& row, Encoding encoding)
{
    static const QRegularExpression blanks(u"\\s+"_s);
    QStringList arguments{u"./"_s + row.afmFile};
    // Quotes do not group words: "a b" typed with its quotes becomes two arguments, each keeping
    // one quote mark.
    arguments << row.options.split(blanks, Qt::SkipEmptyParts);
    if (encoding == Encoding::LY1)
        arguments << u"-T"_s << u"texnansx.enc"_s;
    arguments << u"-v"_s << metricName(row.afm, encoding);
    if (makesRawFont(row, encoding))
        arguments << rawName(row.afm);
    return arguments;
}

} // namespace Afm2tfm
