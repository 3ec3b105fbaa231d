#pragma once
// The text of "test.tex", the sample sheet of an installed font family: its
// package and Berry prefix, the stylistic variants its .fd files offer, and a
// sample of every series and shape its main .fd file declares.
#include "catalogue/fdparser.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class SampleSheet {
public:
    // berry: the family's three-character Berry prefix. package: a package
    // name; or "." + preamble lines separated by CR; or "" for none, when the
    // heading names mapfile instead. mapfile: a map file name, ".map"
    // optional, or "". enc: 0 OT1, 1 T1, 2 LY1.
    SampleSheet(const QString& berry, const QString& package, const QString& mapfile, int enc);

    static bool isEncoding(int enc) { return enc >= 0 && enc <= 2; }
    // The name pattern of the family's .fd files, such as t1ppl*.fd.
    QString pattern() const;

    // Takes the paths of the family's .fd files, in the order of the search.
    void setFound(const QStringList& paths);
    // "x" when a found file has the variant suffix x, else "j" when one has
    // j, else "". The main samples use the family berry + this suffix.
    QString figureSuffix() const;
    // The name of the main .fd file: prefix, berry, figure suffix, ".fd".
    QString mainFdName() const;
    // The main .fd file: the first found file with the figure suffix, named as
    // it was found (otftotfm writes "T1zlmj.fd"); "" when none has it.
    QString mainFdPath() const;

    // The package name the heading shows for a preamble: the braces' text of
    // the last \usepackage (options or not) that is not fontenc; "" for none.
    static QString packageName(const QString& preamble);

    // The sheet. mainFd: the declarations of the main .fd file, or none when
    // it could not be read; then the series/shape section is left out.
    QString text(const std::optional<QList<FdShapeDeclaration>>& mainFd) const;

private:
    struct Found {
        QString suffix; // the base name without prefix and berry
        QString path;   // as found, in the case the file system has
    };

    QString encodingPrefix() const;
    QString encodingName() const;
    QString headingName() const;
    QString variantLine() const;
    QStringList shapeLines(const QList<FdShapeDeclaration>& declarations) const;

    QString m_berry;
    QString m_package;
    QString m_mapfile;
    int m_enc;
    QList<Found> m_found;
};
