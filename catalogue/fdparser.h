#pragma once
// Reading a LaTeX font definition file (.fd) into its \DeclareFontShape
// declarations and the fonts they load.
#include <QList>
#include <QString>
#include <QStringList>

// One \DeclareFontShape of an .fd file, its fields trimmed of blanks.
struct FdShapeDeclaration {
    QString encoding;
    QString family;
    QString series;
    QString shape;
    QString sizeField; // the size specifications and the font they load

    // The font the declaration loads: the last word of the size field after
    // any size function written before it ("sfixed*cmex10", "s*[0.83]copto");
    // "" when that is empty or a substitution to another shape (a path with
    // "/").
    QString fontName() const;
};

namespace Module1 {

// The declarations of an .fd file's text, in file order, read as LaTeX reads
// them: comments are stripped to the end of their line, and only the command
// \DeclareFontShape itself counts (not \DeclareFontShapeWithSizes). Before the
// split, "\endinput" and "{" are removed and a blank follows every ">"; a
// declaration with fewer than five fields is left out.
QList<FdShapeDeclaration> fdShapeDeclarations(const QString& fdText);
// The declarations of an .fd file; none when it cannot be read.
QList<FdShapeDeclaration> readFdDeclarations(const QString& fdFile);

// The fonts declared for shape in the medium series (weight "m": m, k, r, l)
// or the bold series (weight "b": b, sb, bx), in file order; empty for any
// other weight.
QStringList parsefd(const QString& fdFile, const QString& weight, const QString& shape);
// The font of the first declaration for the upright shape "n" in a medium
// series that names one; "".
QString parsefdFormn(const QString& fdFile);

} // namespace Module1
