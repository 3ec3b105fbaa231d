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

// The declarations for shape in one of the series that load a font, in order.
QList<FdShapeDeclaration> loadingFonts(const QList<FdShapeDeclaration>& declarations,
                                       const QStringList& series, const QString& shape)
{
    QList<FdShapeDeclaration> loading;
    for (const FdShapeDeclaration& declaration : declarations) {
        if (sameCode(declaration.shape, shape) &&
            series.contains(declaration.series, Qt::CaseInsensitive) &&
            !declaration.declaredFont().isEmpty())
            loading << declaration;
    }
    return loading;
}

// The known font names of the declarations, in order.
QStringList fontNames(const QList<FdShapeDeclaration>& declarations)
{
    QStringList fonts;
    for (const FdShapeDeclaration& declaration : declarations) {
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

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// A letter of a control word's name; "@" is one in an .fd file, which LaTeX
// reads as it reads a package.
bool isCommandLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'@';
}

// Where the control sequence at text[at] (a backslash) ends: after the
// letters of a control word, or after the one character of a control symbol.
qsizetype controlSequenceEnd(const QString& text, qsizetype at)
{
    qsizetype end = at + 1;
    while (end < text.size() && isCommandLetter(text.at(end)))
        ++end;
    return end == at + 1 ? qMin(end + 1, text.size()) : end;
}

qsizetype blanksEnd(const QString& text, qsizetype at)
{
    while (at < text.size() && isBlank(text.at(at)))
        ++at;
    return at;
}

// The last word of text as TeX reads it: the blanks after a control word
// belong to no word (\Hv@@scale phvr8t is one word), any other blank ends one.
QString lastTexWord(const QString& text)
{
    qsizetype start = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (c == u'\\') {
            const bool controlWord = at + 1 < text.size() && isCommandLetter(text.at(at + 1));
            const qsizetype end = controlSequenceEnd(text, at);
            at = controlWord ? blanksEnd(text, end) : end;
        } else if (isBlank(c)) {
            at = blanksEnd(text, at);
            if (at < text.size())
                start = at;
        } else {
            ++at;
        }
    }
    return text.mid(start).trimmed();
}

// The word without the control words that stand, each followed by a blank,
// before its first other character: a size function's macros
// ("\XCharter@@scale XCharter..."), which give a scale, not the name.
QString withoutLeadingMacros(const QString& word)
{
    qsizetype at = 0;
    while (at + 1 < word.size() && word.at(at) == u'\\' && isCommandLetter(word.at(at + 1))) {
        const qsizetype end = controlSequenceEnd(word, at);
        if (end >= word.size() || !isBlank(word.at(end)))
            break;
        at = blanksEnd(word, end);
    }
    return word.mid(at);
}

} // namespace

QString FdShapeDeclaration::declaredFont() const
{
    QString name = lastTexWord(sizeField);
    // Sizes without a font after them ("<->").
    if (name.endsWith(u'>'))
        return {};
    // A size function ("s*", "sfixed*", "s*[0.83]") may stand before the
    // name without a blank.
    name = name.mid(name.lastIndexOf(u'*') + 1);
    name = name.mid(name.lastIndexOf(u']') + 1);
    name = withoutLeadingMacros(name);
    return name.contains(u'/') ? QString() : name;
}

bool FdShapeDeclaration::fontNameUnknown() const
{
    return declaredFont().contains(u'\\');
}

QString FdShapeDeclaration::fontName() const
{
    return fontNameUnknown() ? QString() : declaredFont();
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

QList<FdShapeDeclaration> fontDeclarations(const QString& fdFile, const QString& weight,
                                           const QString& shape)
{
    const bool medium = sameCode(weight, u"m"_s);
    if (!medium && !sameCode(weight, u"b"_s))
        return {};
    return loadingFonts(readFdDeclarations(fdFile), medium ? kMediumSeries : kBoldSeries, shape);
}

QStringList parsefd(const QString& fdFile, const QString& weight, const QString& shape)
{
    return fontNames(fontDeclarations(fdFile, weight, shape));
}

QString parsefdFormn(const QString& fdFile)
{
    const QStringList fonts =
        fontNames(loadingFonts(readFdDeclarations(fdFile), kMediumSeries, u"n"_s));
    return fonts.isEmpty() ? QString() : fonts.first();
}

} // namespace Module1
