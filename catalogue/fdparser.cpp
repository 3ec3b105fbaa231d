#include "catalogue/fdparser.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QStringList kMediumSeries = {u"m"_s, u"k"_s, u"r"_s, u"l"_s};
const QStringList kBoldSeries = {u"b"_s, u"sb"_s, u"bx"_s};
const QLatin1String kDeclareFontShape("\\DeclareFontShape");

bool sameCode(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The font names of the declarations for shape in one of the series, in order.
QStringList fontsOf(const QList<FdShapeDeclaration>& declarations, const QStringList& series,
                    const QString& shape)
{
    QStringList fonts;
    for (const FdShapeDeclaration& declaration : declarations) {
        if (!sameCode(declaration.shape, shape) ||
            !series.contains(declaration.series, Qt::CaseInsensitive))
            continue;
        if (const QString font = declaration.fontName(); !font.isEmpty())
            fonts << font;
    }
    return fonts;
}

// The text as TeX reads its lines: a comment ("%" to the end of the line, not
// an escaped "\%") goes with its line end; any other line end is a blank.
QString withoutComments(const QString& text)
{
    static const QRegularExpression lineEnd(u"\\r\\n|\\r|\\n"_s);
    QString read;
    read.reserve(text.size());
    for (const QString& line : text.split(lineEnd)) {
        qsizetype comment = -1;
        for (qsizetype i = 0; i < line.size() && comment < 0; ++i) {
            if (line.at(i) == u'\\')
                ++i; // the escaped character, "%" included
            else if (line.at(i) == u'%')
                comment = i;
        }
        read += comment < 0 ? line + u' ' : line.left(comment);
    }
    return read;
}

// The places where the command \DeclareFontShape itself stands: a longer
// command name that begins with it (\DeclareFontShapeWithSizes) is another
// command.
QList<qsizetype> declarationStarts(const QString& text)
{
    QList<qsizetype> starts;
    for (qsizetype at = text.indexOf(kDeclareFontShape, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(kDeclareFontShape, at + kDeclareFontShape.size(), Qt::CaseInsensitive)) {
        const qsizetype after = at + kDeclareFontShape.size();
        if (after >= text.size() || !text.at(after).isLetter())
            starts << at;
    }
    return starts;
}

} // namespace

QString FdShapeDeclaration::fontName() const
{
    QString name = sizeField.trimmed().section(u' ', -1);
    // A size function ("s*", "sfixed*", "s*[0.83]") may stand before the
    // name without a blank.
    name = name.mid(name.lastIndexOf(u'*') + 1);
    name = name.mid(name.lastIndexOf(u']') + 1);
    return name.contains(u'/') ? QString() : name;
}

namespace Module1 {

QList<FdShapeDeclaration> fdShapeDeclarations(const QString& fdText)
{
    QString text = withoutComments(fdText);
    text.remove("\\endinput"_L1, Qt::CaseInsensitive);

    QList<FdShapeDeclaration> declarations;
    const QList<qsizetype> starts = declarationStarts(text);
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qsizetype from = starts.at(i) + kDeclareFontShape.size();
        const qsizetype to = i + 1 < starts.size() ? starts.at(i + 1) : text.size();
        QString piece = text.mid(from, to - from);
        piece.remove(u'{');
        // "<->pplr8t" reads as "<-> pplr8t".
        piece.replace(u'>', "> "_L1);
        QStringList fields = piece.split(u'}');
        if (fields.size() < 5)
            continue;
        for (QString& field : fields)
            field = field.trimmed();
        declarations << FdShapeDeclaration{fields.at(0), fields.at(1), fields.at(2), fields.at(3),
                                           fields.at(4)};
    }
    return declarations;
}

QList<FdShapeDeclaration> readFdDeclarations(const QString& fdFile)
{
    QFile file(fdFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fdShapeDeclarations(QString::fromLatin1(file.readAll()));
}

QStringList parsefd(const QString& fdFile, const QString& weight, const QString& shape)
{
    const bool medium = sameCode(weight, u"m"_s);
    if (!medium && !sameCode(weight, u"b"_s))
        return {};
    return fontsOf(readFdDeclarations(fdFile), medium ? kMediumSeries : kBoldSeries, shape);
}

QString parsefdFormn(const QString& fdFile)
{
    const QStringList fonts = fontsOf(readFdDeclarations(fdFile), kMediumSeries, u"n"_s);
    return fonts.isEmpty() ? QString() : fonts.first();
}

} // namespace Module1
