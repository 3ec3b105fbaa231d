/*
 * Makes and typesets a sample document for a family that has just been installed. testDocument
 * picks the first matching font-definition file in the work folder and takes the tfm name from it;
 * testDocumentText turns the result into LaTeX, and writeTest stores it as test.tex. showTest runs
 * later and relies on that file being there, since it passes only the job name "test" to latex.
 * Whether the family is a Pi family decides the file prefix, the package option and the whole body
 * of the text.
 */
#include "installers/afm2tfm/fontsitetest.h"

#include "catalogue/fdparser.h"
#include "core/toolrun.h"
#include "maps/updmapcommand.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/texname.h"
#include "platform/ui.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace FontSite {

bool isPiFamily(const QString& properties)
{
    return properties.contains(u"pifont"_s, Qt::CaseInsensitive);
}

QString packageOption(const QString& properties)
{
    const qsizetype use = properties.indexOf(u"\\usepackage["_s);
    if (use < 0)
        return {};
    const qsizetype start = use + 12;
    const qsizetype end = properties.indexOf(u']', start);
    if (end < 0)
        return {};
    // The options "scaled, RM" split into "scaled" and " RM"; trimmed and compared without case,
    // the second one matches and the result is "[rm]". An option such as "rmdefault" does not
    // match, because whole entries are compared.
    for (const QString& option : properties.mid(start, end - start).split(u',')) {
        if (option.trimmed().compare("rm"_L1, Qt::CaseInsensitive) == 0)
            return u"[rm]"_s;
    }
    return {};
}

// For a code "xy" this gives "u5xy" or "t15xy"; the "5" before the code is the same one the
// document text puts in front of it.
QString fdPrefix(bool pi, const QString& berry)
{
    return (pi ? u"u5"_s : u"t15"_s) + berry;
}

QString firstFdFile(const QString& folder, bool pi, const QString& berry)
{
    const QString prefix = fdPrefix(pi, berry);
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        if (name.startsWith(prefix) && name.endsWith(u".fd"_s))
            names << name;
    }
    // Comparing UTF-8 bytes keeps the choice the same on every system and locale. A full stop
    // sorts before letters, so "t15xy.fd" comes before "t15xyj.fd" and the plain family wins over
    // its variants.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    return names.isEmpty() ? QString() : names.first();
}

QString testDocumentText(const TestDocument& d)
{
    // Only the display name is escaped; the family code and the package go in as they are, which
    // is why testDocument checks them as TeX names first.
    const QString name = Platform::texEscaped(d.name);
    const QString heading =
        u" (family {\\tt 5"_s + d.berry + u"}), tfm name {\\tt "_s + d.tfm + u".tfm}\n"_s;
    QString text = u"\\documentclass{article}\n\\usepackage{lmodern}\n\\usepackage{fonttable}\n"
                   "\\pagestyle{empty}\n\\parindent0pt\n"_s;
    if (d.pi) {
        // The Pi text ends here with its own \end{document}: it loads pifont instead of the
        // family's package and has no running text to sample.
        text += u"\\usepackage{pifont}\n\\begin{document}\nFont table for "_s + name + heading +
                u"\\fonttable{"_s + d.tfm + u"}\n\\par\n"_s +
                u"Symbols may be accessed using, eg,  \\verb|\\Pisymbol{5"_s + d.berry +
                u"}{65}|, which yields \\Pisymbol{5"_s + d.berry + u"}{65}.\\end{document}\n"_s;
        return text;
    }
    text += u"\\usepackage"_s + d.option + u'{' + d.package + u"}\n"_s +
            u"\\usepackage[TS1,T1]{fontenc}\n\\begin{document}\nFont table and font sample for "_s +
            name + heading + u"\\fonttable{"_s + d.tfm + u"}\n\\newpage\n"_s +
            u"\\moreknutext\n\n\\capknutext\n\n\\knunames\n\n"_s +
            u"\\par\\vspace{30pt} The following text should be set in italics, if available for "
            "this typeface.\\par\\vspace{15pt}\n"_s +
            u"\\emph{\\moreknutext}\n\n\\emph{\\capknutext}\n\n\\emph{\\knunames}\n\n"_s +
            u"\\end{document}\n"_s;
    return text;
}

std::optional<TestDocument> testDocument(const TestInput& in)
{
    const bool pi = isPiFamily(in.family.properties);
    // The package and the family code stand in the document as TeX names.
    for (const QString& name : {in.family.shortName, in.family.berry}) {
        if (!Platform::isTeXName(name)) {
            Ui::message(u"Cannot create test: \""_s + name +
                        u"\" in the support files' description of "_s + in.family.name +
                        u" is no TeX name (letters and digits only)."_s);
            return std::nullopt;
        }
    }
    const QString folder = in.work.checkedFilePath(u"tex/latex/fontsite/"_s + in.shortName);
    // Leaving here keeps a refused work folder from also being reported as missing fd files.
    if (folder.isEmpty())
        return std::nullopt;
    if (!QFileInfo(folder).isDir()) {
        Ui::message(u"Cannot find fd files. Cannot create test"_s);
        return std::nullopt;
    }
    // The prefix uses the catalogue's family code, while the folder above is named after the
    // installed short name; the two come from different sources.
    const QString fd = firstFdFile(folder, pi, in.family.berry);
    if (fd.isEmpty()) {
        Ui::message(pi ? u"No unencoded {U} fd files u5"_s + in.family.berry +
                             u"*.fd ---bailing out of creating test"_s
                       : u"No fd files in T1---bailing out of creating test"_s);
        return std::nullopt;
    }
    const QString tfm = Module1::parsefdFormn(folder + u'/' + fd);
    if (tfm.isEmpty()) {
        Ui::message(u"Cannot find appropriate tfm entry in "_s + fd);
        return std::nullopt;
    }
    // The values are matched to the members by position, so they must follow the order in which
    // TestDocument declares them.
    return TestDocument{pi,
                        in.name,
                        in.family.berry,
                        in.family.shortName,
                        pi ? QString() : packageOption(in.family.properties),
                        tfm};
}

bool writeTest(const Platform::WorkFolder& work, const TestDocument& document)
{
    return Platform::writeJobFile(work, u"test.tex"_s, testDocumentText(document).toUtf8());
}

bool prepareTest(const TestInput& in)
{
    const std::optional<TestDocument> document = testDocument(in);
    return document && writeTest(in.work, *document);
}

QList<ToolRun> typesetRuns(const QString& shortName)
{
    return {{Platform::texProgram(u"latex"_s), {u"test"_s}},
            {Platform::texProgram(u"dvips"_s),
             {u"-u"_s, u'+' + shortName + u".map"_s, u"-o"_s, u"test.ps"_s, u"test"_s}},
            {u"ps2pdf"_s, {u"test.ps"_s, u"test.pdf"_s}}};
}

bool showTest(const QString& work, const QString& shortName)
{
    // The map's name reaches dvips, which copies it into the PostScript.
    if (!Module1::isPlainMapName(shortName + u".map"_s)) {
        Ui::message(Module1::refusedMapMessage(shortName + u".map"_s));
        return false;
    }
    // The first failed run ends the loop, so a test.pdf left by an earlier run is not opened as if
    // it were the new result.
    for (const ToolRun& run : typesetRuns(shortName)) {
        if (!Module1::toolRun(run.program, run.arguments, work, true).ok())
            return false;
    }
    Desktop::instance().open(work + u"/test.pdf"_s);
    return true;
}

} // namespace FontSite
