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

    // The font the declaration loads as the file writes it: the last word of
    // the size field, read as TeX reads it, after any size function written
    // before it ("sfixed*cmex10", "s*[0.83]copto", "\Hv@@scale phvr8t"); ""
    // when there is none (only sizes) or a substitution to another shape (a
    // path with "/"). Package macros may build it:
    // "t1-zi4\zifour@narrow r-\zifour@opt".
    QString declaredFont() const;
    // The declared font is built from macros, which only LaTeX can expand:
    // its name, and so its files, are unknown.
    bool fontNameUnknown() const;
    // The declared font when its name is known, else "".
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

// The declarations for shape in the medium series (weight "m": m, k, r, l)
// or the bold series (weight "b": b, sb, bx) that load a font, known by name
// or not, in file order; none for any other weight.
QList<FdShapeDeclaration> fontDeclarations(const QString& fdFile, const QString& weight,
                                           const QString& shape);
// The known names of the fonts of fontDeclarations, in file order.
QStringList parsefd(const QString& fdFile, const QString& weight, const QString& shape);
// The font of the first declaration for the upright shape "n" in a medium
// series that names one by a known name; "".
QString parsefdFormn(const QString& fdFile);

} // namespace Module1
