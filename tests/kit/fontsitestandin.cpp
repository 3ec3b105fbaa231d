/*
 * Builds a small font collection on disk from fonts of the installed TeX system. build() makes the
 * folders it needs first, writes the generated texts (info files, map, packages, .fd files),
 * copies installed font files under new names, and finally rebuilds two virtual fonts so that they
 * refer to the renamed raw fonts. The parts are tied together by name alone: a code such as 5ds
 * has to agree in the info node, package, .fd file, metrics and map. The first step that fails
 * ends build() with its reason in error, and what was written before it stays on disk.
 */
#include "tests/kit/fontsitestandin.h"

#include "platform/paths.h"
#include "platform/process.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace FontSiteStandIn {

namespace {

// Returns false in every case, so that a caller can write "step || fail(...)": the reason is
// stored only when the step failed. A null error drops the reason.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// A file that cannot be opened and an empty one give the same empty result; the callers here take
// both as failure.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file of the TeX installation, copied to path under its new name.
bool copyInstalled(const QString& name, const QString& path, QString* error)
{
    const QString original = TexSandbox::kpsewhich({name});
    const QByteArray bytes = contents(original);
    if (bytes.isEmpty())
        return fail(error, u"not installed: "_s + name);
    return writeFile(path, bytes) || fail(error, u"cannot write "_s + path);
}

// The virtual font urwVf (".vf" left out) with its raw font renamed: written
// as vf and tfm into the two folders under the name newVf.
bool renamedVirtualFont(const QString& urwVf, const QString& urwRaw, const QString& newVf,
                        const QString& newRaw, const QString& vfFolder, const QString& tfmFolder,
                        QString* error)
{
    // The programs run inside this folder, so the bare name font.vpl means the file in it. For the
    // same reason vfFolder and tfmFolder have to be absolute paths.
    const QString work = vfFolder + u"/.make"_s;
    QDir().mkpath(work);
    const QString vftovp = Platform::texProgram(u"vftovp"_s);
    const Platform::ProcessResult vpl =
        Platform::runProgram(vftovp,
                             {TexSandbox::kpsewhich({urwVf + u".vf"_s}),
                              TexSandbox::kpsewhich({urwVf + u".tfm"_s}), u"font.vpl"_s},
                             work);
    QByteArray text = contents(work + u"/font.vpl"_s);
    if (vpl.exitCode != 0 || text.isEmpty())
        return fail(error, u"vftovp failed on "_s + urwVf);
    // The closing parenthesis is part of the search, so only the whole name matches: (FONTNAME
    // uplr8r) becomes (FONTNAME 5dsr8r). Nothing else changes, so checksums and sizes still fit
    // the raw metric file, which build() copies unaltered.
    text.replace("(FONTNAME " + urwRaw.toLatin1() + ')', "(FONTNAME " + newRaw.toLatin1() + ')');
    writeFile(work + u"/font.vpl"_s, text);
    const Platform::ProcessResult vf = Platform::runProgram(
        Platform::texProgram(u"vptovf"_s),
        {u"font.vpl"_s, vfFolder + u'/' + newVf + u".vf"_s, tfmFolder + u'/' + newVf + u".tfm"_s},
        work);
    // Removed before the result is looked at, so that no .make folder stays among the fonts
    // whether vptovf succeeded or not.
    QDir(work).removeRecursively();
    return vf.exitCode == 0 || fail(error, u"vptovf failed on "_s + newVf);
}

// LaTeX looks for a file named after the lower-case encoding and the family, so T1 with 5ds has to
// be saved as t15ds.fd. The pair n, 5dsr8t gives \DeclareFontShape{T1}{5ds}{m}{n}{<-> 5dsr8t}{}:
// medium weight only, one font scaled to every size.
QByteArray fdText(const QByteArray& encoding, const QByteArray& family,
                  const QList<QPair<QByteArray, QByteArray>>& shapes)
{
    QByteArray text = "\\ProvidesFile{" + encoding.toLower() + family + ".fd}\n" +
                      "\\DeclareFontFamily{" + encoding + "}{" + family + "}{}\n";
    for (const auto& [shape, font] : shapes)
        text += "\\DeclareFontShape{" + encoding + "}{" + family + "}{m}{" + shape + "}{<-> " +
                font + "}{}\n";
    return text + "\\endinput\n";
}

// A family package: "rm" makes the family the roman default. (The sample
// texts the test document sets come with the package fonttable.)
QByteArray packageText(const QByteArray& package, const QByteArray& family)
{
    // Without the option rm the package changes nothing; the starred declaration accepts any other
    // option silently.
    return "\\ProvidesPackage{" + package + "}\n" +
           "\\DeclareOption{rm}{\\renewcommand\\rmdefault{" + family + "}}\n" +
           "\\DeclareOption*{}\n\\ProcessOptions\\relax\n\\endinput\n";
}

} // namespace

QByteArray node(const QByteArray& name, const QByteArray& usage, const QByteArray& description)
{
    // The underline has one sign for each byte of the name: OCR gets "===".
    return "File: fs500tex.info,  Node: " + name + ",  Up: Top\n\n" + name + '\n' +
           QByteArray(name.size(), '=') + "\n\n" + usage + '\n' + description + "\n\n";
}

QByteArray info1Text()
{
    // Walbaum is in the menu but has no node, and Broken has its name but neither underline nor
    // usage line. The description of Deanna Script holds a blank line and ends in several, so a
    // reader that stops at the first blank line gets "A flowing script." alone.
    return "This is fs500tex.info, produced from fs500tex.texi.\n\n"
           "File: fs500tex.info,  Node: Top,  Next: Arrows X\n\n"
           "FontSite 500 TeX support\n"
           "* Menu:\n\n* Arrows X::\n* Deanna Script::\n* Walbaum::\n\n" +
           node("Arrows X", "\\usepackage{pifont} \\Pisymbol{5ax}",
                "Arrows pointing every way.\nUse pifont's commands.") +
           node("Arnold Bocklin", "\\usepackage{arnold} %5ab") +
           node("Deanna Script", "\\usepackage[rm]{deanna} %5ds",
                "A flowing script.\n\nWith a second paragraph.\n\n\n") +
           "File: fs500tex.info,  Node: Broken\n\nBroken\n" +
           node("OCR", "\\usepackage{ocr} %5oc", "Machine-readable letters.");
}

QByteArray info2Text(const QList<QByteArray>& extraNodes)
{
    QByteArray text = "This is fs500tex.info, produced from fs500tex.texi.\n\n" +
                      node("Sample", "\\usepackage[sc]{smpl} %5sm");
    // Extra nodes are added as they stand, so each has to be complete text, such as node()
    // returns.
    for (const QByteArray& extra : extraNodes)
        text += extra;
    return text + node("Index", "Not a family, never read.") + "* Menu:\n\n* Sample::\n" +
           node("After the menu", "\\usepackage{after} %5af");
}

QByteArray mapText()
{
    // The comment line names 5dsr8r too, so a plain search for that name finds more than its map
    // entry. The .pfb names are in small letters while the CD files are in capitals (5dsr.pfb,
    // 5DSR.PFB), and 5arr.pfb and 5dsb.pfb have no file on the CD.
    return "% fs500tex.map: 5dsr8r and the others\n"
           "5axr Dingbats <5axr.pfb\n"
           "5arr Dingbats <5arr.pfb\n"
           "5dsr8r URWPalladioL-Roma \"TeXBase1Encoding ReEncodeFont\" <fs8r.enc <5dsr.pfb\n"
           "5DSb8r URWPalladioL-Bold \"TeXBase1Encoding ReEncodeFont\" <fs8r.enc <5dsb.pfb\n"
           "5dsri8r URWPalladioL-Ital \"TeXBase1Encoding ReEncodeFont\" <fs8r.enc <5dsri.pfb\n"
           "5Ocr8r URWPalladioL-Roma \"TeXBase1Encoding ReEncodeFont\" <fs8r.enc <5ocr.pfb\n";
}

bool build(const QString& root, Layout* layout, QString* error)
{
    Layout l;
    l.support = root + u"/fs500tex"_s;
    l.info1 = l.support + u"/info/fs500tex.info-1"_s;
    l.info2 = l.support + u"/info/fs500tex.info-2"_s;
    l.cd = root + u"/FontSite 500"_s;
    l.typeOne = l.cd + u"/Type 1"_s;
    const QString tfm = l.support + u"/fonts/tfm/fontsite/"_s;
    const QString vf = l.support + u"/fonts/vf/fontsite/"_s;
    const QString tex = l.support + u"/tex/latex/fontsite/"_s;
    // vptovf writes straight into these two folders, so they have to exist before it runs; the
    // folders of the other files are left to writeFile.
    for (const QString& folder : {tfm + u"deanna"_s, vf + u"deanna"_s})
        QDir().mkpath(folder);

    const bool written =
        writeFile(l.info1, info1Text()) && writeFile(l.info2, info2Text()) &&
        writeFile(l.support + u"/dvips/config/fs500tex.map"_s, mapText()) &&
        writeFile(l.cd + u"/FontSite 500 CD.pdf"_s, "%PDF-1.4 stand-in\n") &&
        writeFile(tex + u"deanna.sty"_s, packageText("deanna", "5ds")) &&
        writeFile(tex + u"ocr.sty"_s, packageText("ocr", "5oc")) &&
        writeFile(tex + u"t15ds.fd"_s, fdText("T1", "5ds", {{"n", "5dsr8t"}, {"it", "5dsri8t"}})) &&
        writeFile(tex + u"t15oc.fd"_s, fdText("T1", "5oc", {{"n", "5ocr8t"}})) &&
        writeFile(tex + u"u5ax.fd"_s, fdText("U", "5ax", {{"n", "5axr"}})) &&
        writeFile(tex + u"u5ar.fd"_s, fdText("U", "5ar", {{"n", "5arr"}}));
    if (!written)
        return fail(error, u"cannot write the support files"_s);

    // The deanna raw metrics take the names that the rebuilt virtual fonts refer to. 5ocr8t.vf is
    // a plain copy and still refers to uplr8r inside.
    const struct {
        const char* urw;
        QString path;
    } copies[] = {
        {"8r.enc", l.support + u"/dvips/fs8r.enc"_s},
        {"uzdr.tfm", tfm + u"arrowsx/5axr.tfm"_s},
        {"uplr8r.tfm", tfm + u"deanna/5dsr8r.tfm"_s},
        {"uplri8r.tfm", tfm + u"deanna/5dsri8r.tfm"_s},
        {"uplr8t.tfm", tfm + u"ocr/5ocr8t.tfm"_s},
        {"uplr8t.vf", vf + u"ocr/5ocr8t.vf"_s},
        {"uzdr.pfb", l.typeOne + u"/Arrows/5AXR.PFB"_s},
        {"uplr8a.pfb", l.typeOne + u"/Deanna Script & Swash/5DSR.PFB"_s},
        {"uplri8a.pfb", l.typeOne + u"/Deanna Script & Swash/5DSRI.PFB"_s},
        {"uplr8a.pfb", l.typeOne + u"/OCR B/5OCR.PFB"_s},
        {"uplri8a.pfb", l.typeOne + u"/OCR A/5OCA.PFB"_s},
    };
    for (const auto& copy : copies) {
        if (!copyInstalled(QString::fromLatin1(copy.urw), copy.path, error))
            return false;
    }
    if (!renamedVirtualFont(u"uplr8t"_s, u"uplr8r"_s, u"5dsr8t"_s, u"5dsr8r"_s, vf + u"deanna"_s,
                            tfm + u"deanna"_s, error) ||
        !renamedVirtualFont(u"uplri8t"_s, u"uplri8r"_s, u"5dsri8t"_s, u"5dsri8r"_s,
                            vf + u"deanna"_s, tfm + u"deanna"_s, error))
        return false;
    // Filled in only after every step succeeded; after a failure the caller's layout is unchanged.
    if (layout)
        *layout = l;
    return true;
}

} // namespace FontSiteStandIn
