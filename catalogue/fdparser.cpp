#include "catalogue/fdparser.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

const QStringList kMediumSeries = {u"m"_s, u"k"_s, u"r"_s, u"l"_s};
const QStringList kBoldSeries = {u"b"_s, u"sb"_s, u"bx"_s};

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

} // namespace

QString FdShapeDeclaration::fontName() const
{
    const QString name = sizeField.trimmed().section(u' ', -1);
    return name.contains(u'/') ? QString() : name;
}

namespace Module1 {

QList<FdShapeDeclaration> fdShapeDeclarations(const QString& fdText)
{
    QString text = fdText;
    text.remove("\\endinput"_L1, Qt::CaseInsensitive);
    text.remove(u'\n');
    text.remove(u'{');
    // "<->pplr8t" reads as "<-> pplr8t".
    text.replace(u'>', "> "_L1);

    QStringList pieces =
        text.split("\\DeclareFontShape"_L1, Qt::KeepEmptyParts, Qt::CaseInsensitive);
    pieces.removeFirst(); // what comes before the first declaration
    QList<FdShapeDeclaration> declarations;
    for (const QString& piece : std::as_const(pieces)) {
        const QStringList fields = piece.split(u'}');
        if (fields.size() < 5)
            continue;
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
