#include "mathfonts/mathtime/packageinstall.h"

#include "core/module1.h"
#include "core/shell.h"
#include "mathfonts/mathtime/fontgeneration.h"
#include "mathfonts/supporttree.h"
#include "platform/process.h"
#include "platform/treefolder.h"
#include "platform/ui.h"
#include "tds/stagedtree.h"
#include "tds/treeinstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace MathTime {

namespace {

InstallOutcome failure(const QString& message)
{
    return {false, message};
}

// Copies source over target; false when it could not be done.
bool copyOver(const QString& source, const QString& target)
{
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return false;
    return QFile::copy(source, target);
}

// Copies the package files from the TDS tree in work into the same folders
// of tree, made where missing; "" when done, else the message.
QString copyInto(const QString& tds, const QString& tree, const QList<PackageFile>& files)
{
    // The copies keep the modes given here, and the folders made get a
    // tree's: whatever the umask, nothing installed is writable by others.
    if (!Tds::normaliseModes(tds))
        return u"The permissions of the tree in "_s + tds + u" could not be set."_s;
    for (const PackageFile& file : files) {
        const QString folder = QDir(tree).filePath(file.folder);
        const QString target = QDir(folder).filePath(file.name);
        if (!Platform::makeTreeFolder(folder) ||
            !copyOver(QDir(tds).filePath(file.folder + u'/' + file.name), target))
            return u"Unable to copy "_s + file.name + u" to "_s + folder;
    }
    return {};
}

} // namespace

QList<PackageFile> packageFiles(const QString& berry)
{
    const QString p = packageName(berry);
    const QString t = u"/pctex/"_s + p;
    return {{p + u"mit.tfm"_s, u"fonts/tfm"_s + t},
            {p + u"mit.vf"_s, u"fonts/vf"_s + t},
            {p + u"mbt.tfm"_s, u"fonts/tfm"_s + t},
            {p + u"mbt.vf"_s, u"fonts/vf"_s + t},
            {p + u".sty"_s, u"tex/latex"_s + t}};
}

bool typesetGlyphTest(const Platform::WorkFolder& workFolder, const QString& berry)
{
    const Platform::BusyRuns busy(u"Test"_s);
    const QByteArray text =
        "\\def\\xxxxxx{" + packageName(berry).toUtf8() + "}\n\\input mt2testfile.tex\n";
    if (!Platform::writeJobFile(workFolder, u"glyphtest.tex"_s, text))
        return false;
    return MathFonts::typesetAndOpenGlyphTest(workFolder);
}

InstallOutcome installPackage(const Platform::WorkFolder& workFolder, const QString& berry,
                              bool system)
{
    static const QRegularExpression berryName(
        QRegularExpression::anchoredPattern(u"[A-Za-z0-9]{3}"_s));
    if (!berryName.match(berry).hasMatch())
        return failure(u"The Berry name must be three letters or digits."_s);
    if (workFolder.isNull())
        return failure(u"There is no work folder of a build to install from."_s);
    // Staged, and the tree copied or handed to root, only in the folder the
    // build made: a folder gone or put in its place is told by the handle.
    const QString work = workFolder.checkedPath();
    if (work.isEmpty())
        return failure({});

    const QString tds = QDir(work).filePath(u"TDS"_s);
    const QList<PackageFile> files = packageFiles(berry);
    QStringList folders;
    for (const PackageFile& file : files)
        folders << QDir(tds).filePath(file.folder);
    if (!Module1::makeFolders(folders, false))
        return failure(u"Error creating TDS folder structure in "_s + work);
    for (const PackageFile& file : files) {
        const QString folder = QDir(tds).filePath(file.folder);
        if (!copyOver(QDir(work).filePath(file.name), QDir(folder).filePath(file.name)))
            return failure(u"Unable to copy "_s + file.name + u" to "_s + folder);
    }

    const QString tree = system ? Module1::texmflocal : Module1::texmfhome;
    if (tree.isEmpty())
        return failure(system ? u"TEXMFLOCAL is not known: the package was not installed."_s
                              : u"TEXMFHOME is not known: the package was not installed."_s);
    if (system) {
        // The copy and mktexlsr of the local tree alone go over in one
        // hand-over: the user is asked once, and a failed copy stops mktexlsr.
        // Their failure has been told.
        const Tds::TreeInstall install(Tds::installTarget(Tds::Tree::System), {},
                                       u"the math font package"_s);
        const Platform::Chain lines = install.copySteps(workFolder, u"TDS"_s);
        if (lines.isEmpty() || !Module1::runPrivilegedChain(
                                   lines, Module1::HandOverWay::ByPreference, install.installs()))
            return failure({});
    } else {
        const QString staged = workFolder.checkedFilePath(u"TDS"_s);
        if (staged.isEmpty())
            return failure({});
        if (const QString problem = copyInto(staged, tree, files); !problem.isEmpty())
            return failure(problem);
    }
    const QString p = packageName(berry);
    return {true, u"Math font package "_s + p +
                      u" has been installed. Options are same as mtpro2 [lite]."_s};
}

} // namespace MathTime
