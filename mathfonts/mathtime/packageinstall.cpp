#include "mathfonts/mathtime/packageinstall.h"

#include "core/module1.h"
#include "core/shell.h"
#include "mathfonts/mathtime/fontgeneration.h"
#include "mathfonts/supporttree.h"
#include "platform/atomicfile.h"
#include "platform/descriptor.h"
#include "platform/process.h"
#include "platform/treefolder.h"
#include "platform/ui.h"
#include "tds/treeinstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace MathTime {

namespace {

// u=rw,go=r: what an install puts into a tree.
constexpr QFileDevice::Permissions kInstalledFile = QFileDevice::ReadOwner |
                                                    QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther;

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

// The bytes of the staged file relative (plain names joined by "/") below the
// folder open as folderFd, each folder on the way opened without following a
// link; nullopt when it is no plain file of the user's there.
std::optional<QByteArray> readStaged(int folderFd, const QString& relative)
{
    QStringList names = relative.split(u'/');
    const QString fileName = names.takeLast();
    int next = ::dup(folderFd);
    for (const QString& name : std::as_const(names)) {
        if (next < 0)
            return std::nullopt;
        const Platform::Descriptor above(next);
        next = ::openat(above.get(), QFile::encodeName(name).constData(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (next < 0)
        return std::nullopt;
    const Platform::Descriptor folder(next);
    const Platform::Descriptor fd(::openat(folder.get(), QFile::encodeName(fileName).constData(),
                                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid())
        return std::nullopt;
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Puts bytes at target as a new file, everyone's to read whatever the umask,
// replacing whatever had the name: a link there is not written through.
bool replaceInTree(const QString& target, const QByteArray& bytes)
{
    if (QFileInfo(target).isSymLink() && !QFile::remove(target))
        return false;
    return Platform::writeFileAtomically(target, bytes) &&
           QFile::setPermissions(target, kInstalledFile);
}

// Copies the package files from the TDS tree staged in the work folder, open
// as workFd, into the same folders of tree, made where missing; "" when done,
// else the message. What is read is the folder opened, whatever takes its
// name meanwhile; folders made get a tree's modes.
QString copyInto(int workFd, const QString& tds, const QString& tree,
                 const QList<PackageFile>& files)
{
    for (const PackageFile& file : files) {
        const QString folder = QDir(tree).filePath(file.folder);
        const QString target = QDir(folder).filePath(file.name);
        const std::optional<QByteArray> bytes =
            readStaged(workFd, u"TDS/"_s + file.folder + u'/' + file.name);
        if (!bytes)
            return u"Unable to read "_s + QDir(tds).filePath(file.folder + u'/' + file.name);
        if (!Platform::makeTreeFolder(folder) || !replaceInTree(target, *bytes))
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
        // Read right after staging from the folder the build made, held
        // open: a folder put in its place while it was staged is refused.
        QString refusal;
        const Platform::Descriptor staged(workFolder.openChecked(&refusal));
        if (staged.get() < 0)
            return failure(refusal);
        if (const QString problem = copyInto(staged.get(), tds, tree, files); !problem.isEmpty())
            return failure(problem);
    }
    const QString p = packageName(berry);
    return {true, u"Math font package "_s + p +
                      u" has been installed. Options are same as mtpro2 [lite]."_s};
}

} // namespace MathTime
