#include "catalogue/fdparser.h"

#include <QFile>

namespace {

const QStringList kMediumSeries = {QStringLiteral("m"), QStringLiteral("k"), QStringLiteral("r"),
                                   QStringLiteral("l")};
const QStringList kBoldSeries = {QStringLiteral("b"), QStringLiteral("sb"), QStringLiteral("bx")};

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
    text.remove(QLatin1String("\\endinput"), Qt::CaseInsensitive);
    text.remove(u'\n');
    text.remove(u'{');
    // "<->pplr8t" reads as "<-> pplr8t".
    text.replace(u'>', QLatin1String("> "));

    QStringList pieces =
        text.split(QLatin1String("\\DeclareFontShape"), Qt::KeepEmptyParts, Qt::CaseInsensitive);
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
    const bool medium = sameCode(weight, QStringLiteral("m"));
    if (!medium && !sameCode(weight, QStringLiteral("b")))
        return {};
    return fontsOf(readFdDeclarations(fdFile), medium ? kMediumSeries : kBoldSeries, shape);
}

QString parsefdFormn(const QString& fdFile)
{
    const QStringList fonts =
        fontsOf(readFdDeclarations(fdFile), kMediumSeries, QStringLiteral("n"));
    return fonts.isEmpty() ? QString() : fonts.first();
}

} // namespace Module1
