/*
 * Builds a small LaTeX document that prints the tables of a package's two fonts, saves it in the
 * job folder and hands it on to be typeset.
 */
#include "mathfonts/makefonttable.h"

#include "catalogue/testdocument.h"
#include "platform/ui.h"

#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace Module1 {

QString fontTableText(const QString& prefix)
{
    const QStringList lines = {
        u"\\documentclass{article}"_s,
        u"\\usepackage{lmodern}"_s,
        u"\\usepackage{fonttable}"_s,
        u"\\pagestyle{empty}"_s,
        u"\\parindent0pt"_s,
        u"\\usepackage[lite]{"_s + prefix + u"}"_s,
        u"\\usepackage[TS1,T1]{fontenc}"_s,
        u"\\begin{document}"_s,
        u"Font table for "_s + prefix + u"mit"_s,
        u"\\fonttable{"_s + prefix + u"mit}"_s,
        u"\\newpage"_s,
        u"Font table for "_s + prefix + u"mbt"_s,
        u"\\fonttable{"_s + prefix + u"mbt}"_s,
        u"\\end{document}"_s,
    };
    // join puts line feeds only between the lines, so the last one is added here.
    return lines.join(u'\n') + u'\n';
}

void makefonttable(const Platform::WorkFolder& folder, const QString& prefix)
{
    // A folder gone since it was made is told by the handle.
    if (folder.isNull()) {
        Ui::message(u"Folder not found."_s);
        return;
    }
    // Typesetting depends on the write having succeeded; otherwise an older testtable.tex could be
    // typeset in its place.
    if (Platform::writeJobFile(folder, u"testtable.tex"_s, fontTableText(prefix).toUtf8()))
        TestDocument::typesetAndOpen(folder, u"testtable"_s);
}

} // namespace Module1
