/*
 * Closes an installation by logging what the user needs to load the new family: it looks for
 * copies of the package in both trees, warns when there are several, and derives the usage lines
 * from the installed metrics and the package's own text. Apart from that, it can delete the fonts
 * folder of TEXMFVAR, after checking that the path is really that folder. Log lines pass through
 * the shared Module1::logs, so each one overwrites the text before it.
 */
#include "installers/opentype/postflight.h"

#include "core/joblog.h"
#include "core/module1.h"
#include "core/texenv.h"
#include "platform/namequery.h"
#include "platform/process.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Otfinst {

namespace {

void log(const QString& text)
{
    Module1::logs = text;
    Module1::addtolog();
}

} // namespace

// The encoding is the part before the first hyphen: "LY1-a.tfm", "T1-a.tfm" and "T1-b.tfm" give
// LY1 and T1. The order of first appearance is kept, and the last entry becomes fontenc's default
// in the usage lines.
QStringList encodingNames(const QStringList& tfmNames)
{
    QStringList encodings;
    for (const QString& name : tfmNames) {
        const QString encoding = name.section(u'-', 0, 0);
        if (!encodings.contains(encoding, Qt::CaseInsensitive))
            encodings << encoding;
    }
    return encodings;
}

bool oldStyleByDefault(const QByteArray& package)
{
    // The first definition of the figures, on a line of its own, is the
    // default; the options redefine them later.
    for (const QByteArray& line : package.split('\n')) {
        // An empty body means lining figures and gives false; any other body, or no such line at
        // all, counts as oldstyle.
        if (line.trimmed().startsWith("\\def\\otfinst@figures{"))
            return line.trimmed() != "\\def\\otfinst@figures{}";
    }
    return true;
}

QStringList usageLines(const QStringList& encodings, const QString& shortname, bool oldStyle)
{
    const QString joined = encodings.join(u',');
    return {u"%Available encodings: "_s + joined,
            oldStyle
                ? u"%Available options: scaled, lining, oldstyle (default), rm(default), sf, tt"_s
                : u"%Available options: scaled, lining (default), oldstyle, rm(default), sf, tt"_s,
            u"%Available text styles from nfssext-cfr: \\textln (lining style), \\textos "
            "(oldstyle figures), \\textsw (italic swash), \\textsu (superior figures), \\textsi "
            "(inferior figures)"_s,
            u"\\usepackage[rm]{"_s + shortname + u'}',
            u"\\usepackage["_s + joined + u"]{fontenc}%change so last entry is default encoding"_s,
            u"%Copy last 5 lines to your 'Latex font choices' file"_s};
}

bool removeVarFonts(const QString& texmfvar)
{
    if (texmfvar.isEmpty())
        return true;
    const QString root = QFileInfo(texmfvar).canonicalFilePath();
    const QFileInfo fonts(texmfvar + u"/fonts"_s);
    // A dangling link does not "exist", so it is tested separately and goes on to the refusal
    // below instead of passing as nothing to remove.
    if (!fonts.exists() && !fonts.isSymLink())
        return true;
    // Never through a link, and never anything but TEXMFVAR's own folder.
    const QString resolved = fonts.canonicalFilePath();
    if (root.isEmpty() || fonts.isSymLink() || !fonts.isDir() || resolved != root + u"/fonts"_s ||
        !Module1::pathIsUnder(resolved, root))
        return false;
    // Success needs both a zero exit code and the folder gone.
    return Platform::runProgram(u"rm"_s, {u"-rf"_s, u"--"_s, resolved}).exitCode == 0 &&
           !QFileInfo::exists(resolved);
}

void postflight(const QString& shortname, const QString& vendor, int method)
{
    log(u"Removing fonts folder from "_s + Module1::texmfvar);
    const QString package = shortname + u".sty"_s;
    log(u"Checking for other copies of "_s + package);
    QStringList copies;
    for (const QString& tree : {Module1::texmflocal, Module1::texmfhome}) {
        const Platform::NameQueryResult query =
            Platform::nameQuery({tree}, Platform::literalPattern(package));
        log(query.command.isEmpty() ? tree + u": no such folder"_s : query.command);
        copies << query.paths;
    }
    // The package just installed is normally one of the copies, so only a second one is worth a
    // warning.
    if (copies.size() > 1) {
        log(u"Other copies of "_s + package + u':');
        log(copies.join(u'\n'));
        Module1::logs = u"One or more other copies of "_s + package +
                        u" were found in areas searched by LaTeX. See log."_s;
        Module1::addtolog();
        Ui::message(Module1::logs);
    }
    const QString tree = method == 0 ? Module1::texmfhome : Module1::texmflocal;
    const QString metrics = tree + u"/fonts/tfm/"_s + vendor + u'/' + shortname;
    const QStringList tfms = QDir(metrics).entryList({u"*.tfm"_s}, QDir::Files, QDir::Name);
    // The package just installed says which figures it takes by default.
    bool oldStyle = true;
    // Copies in the other tree are ignored; if none can be read here, oldstyle stands.
    for (const QString& copy : std::as_const(copies)) {
        QFile file(copy);
        if (Module1::pathIsUnder(copy, tree) && file.open(QIODevice::ReadOnly))
            oldStyle = oldStyleByDefault(file.readAll());
    }
    for (const QString& line : usageLines(encodingNames(tfms), shortname, oldStyle))
        log(line);
}

} // namespace Otfinst
