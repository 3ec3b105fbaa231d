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
        "\\documentclass{article}",
        "\\usepackage{lmodern}",
        "\\usepackage{fonttable}",
        "\\pagestyle{empty}",
        "\\parindent0pt",
        "\\usepackage[lite]{" + prefix + "}",
        "\\usepackage[TS1,T1]{fontenc}",
        "\\begin{document}",
        "Font table for " + prefix + "mit",
        "\\fonttable{" + prefix + "mit}",
        "\\newpage",
        "Font table for " + prefix + "mbt",
        "\\fonttable{" + prefix + "mbt}",
        "\\end{document}",
    };
    return lines.join(u'\n') + u'\n';
}

void makefonttable(const QString& folder, const QString& prefix, const QString& /*unused*/)
{
    if (!QFileInfo(folder).isDir()) {
        Ui::message("Folder not found: " + folder);
        return;
    }
    if (TestDocument::write(folder + u"/testtable.tex"_s, fontTableText(prefix)))
        TestDocument::typesetAndOpen(folder, u"testtable"_s);
}

} // namespace Module1
