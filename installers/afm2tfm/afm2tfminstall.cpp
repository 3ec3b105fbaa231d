/*
 * Turns a prepared work folder into an installed font family, stopping at the first step that
 * returns false. run() first derives m_subPath and m_mapName, which makeFolders, moveFiles and
 * checkInstalledMap read, so these cannot be called before it has set them. After the sorting, a
 * privileged target gets copy and map enabling as one chain of steps, while another target is
 * copied first and its map enabled only if the copy succeeded.
 */
#include "installers/afm2tfm/afm2tfminstall.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "fontnames/fonttools.h"
#include "installers/afm2tfm/familyfiles.h"
#include "platform/ui.h"
#include "tds/tdslayout.h"

#include <QDir>
#include <QFile>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Where each kind of file at the top of the work folder goes, in the order
// they are moved.
struct Sort {
    // The extension is compared with the end of the file name, ignoring case. The folder must end
    // in a slash, because m_subPath is appended to it directly.
    QLatin1StringView extension;
    QLatin1StringView folder;
};
constexpr std::array kSorts{
    Sort{".afm"_L1, "TDS/fonts/afm/"_L1}, Sort{".tfm"_L1, "TDS/fonts/tfm/"_L1},
    Sort{".map"_L1, "TDS/fonts/map/dvips/"_L1}, Sort{".fd"_L1, "TDS/tex/latex/"_L1}};

} // namespace

Afm2tfmInstall::Afm2tfmInstall(Input input, Module1::UpdmapHooks hooks)
    : m_in(std::move(input)), m_hooks(std::move(hooks))
{}

// For example, the system tree with method 2 gives 1, while the personal tree with method 2 gives
// 0.
int Afm2tfmInstall::updmapArgument(Tds::Tree tree, int method)
{
    return tree == Tds::Tree::System && (method == 1 || method == 2) ? 1 : 0;
}

int Afm2tfmInstall::mapMethod(Tds::Tree tree)
{
    return Module1::updmapArgumentMethod(
        updmapArgument(tree, BPrefs::intValue(PrefKey::method.name)));
}

bool Afm2tfmInstall::run()
{
    m_subPath = Afm2tfm::familySubPath(m_in.supplier, m_in.family);
    if (m_subPath.isEmpty())
        return false;
    // The last four characters, the ".map" ending, are cut off; checkInstalledMap puts it back for
    // its search.
    m_mapName = Afm2tfm::mapFileName(m_in.family).chopped(4);
    const Tds::TreeInstall install(Tds::installTarget(m_in.tree),
                                   {m_hooks.status, {}, m_hooks.refresh},
                                   u"the family "_s + m_in.family);
    // Sorted, then copied or handed to root, only in the folder "Prepare" made.
    if (!makeFolders() || !moveFiles() || !checkInstalledMap())
        return false;
    const int method = mapMethod(m_in.tree);
    // The copy, mktexlsr and a system method's map enabling go over in one
    // hand-over: the user is asked once.
    if (install.target().privileged && !install.target().path.isEmpty()) {
        // An empty chain means there is nothing to hand over, so the run fails before any map is
        // enabled.
        const Platform::Chain copy = install.copySteps(m_in.work, u"TDS"_s);
        return !copy.isEmpty() &&
               install.enableMaps({m_mapName}, Module1::kPostScriptWithMap, method, copy);
    }
    // The work folder is checked anew at each use, here after the files were moved, and an empty
    // path stops the run.
    const QString tds = m_in.work.checkedFilePath(u"TDS"_s);
    if (tds.isEmpty() || !copyTree(install, tds))
        return false;
    install.enableMaps({m_mapName}, Module1::kPostScriptWithMap, method);
    return true;
}

bool Afm2tfmInstall::makeFolders()
{
    const QString work = m_in.work.checkedPath();
    if (work.isEmpty())
        return false;
    QStringList folders;
    for (const Sort& sort : kSorts)
        folders << work + u'/' + sort.folder + m_subPath;
    return Module1::makeFolders(folders, true);
}

bool Afm2tfmInstall::moveFiles()
{
    const QString path = m_in.work.checkedPath();
    if (path.isEmpty())
        return false;
    // The list below covers only the top of this folder, so files already sorted into TDS are not
    // picked up again.
    const QDir work(path);
    for (const Sort& sort : kSorts) {
        QStringList names;
        for (const QString& name : work.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            if (name.endsWith(sort.extension, Qt::CaseInsensitive))
                names << name;
        }
        // Each of the four kinds needs at least one file; a family without an .fd file, say, is
        // not installed.
        if (names.isEmpty()) {
            Ui::message(u"There are no "_s + sort.extension + u" files to install in "_s + path);
            return false;
        }
        const QString folder = path + u'/' + sort.folder + m_subPath + u'/';
        for (const QString& name : names) {
            // QFile::rename does not overwrite, so a file left by an earlier install would make
            // the move fail if it were not removed first.
            QFile::remove(folder + name);
            if (!QFile::rename(work.filePath(name), folder + name)) {
                Ui::message(u"Could not move "_s + work.filePath(name) + u" into "_s + folder);
                return false;
            }
        }
    }
    return true;
}

// An empty search result means the name is free. The check comes before the copy into the TeX
// tree, so an installed family's map of the same name is not replaced.
bool Afm2tfmInstall::checkInstalledMap()
{
    const QString installed = Module1::texFilePath(m_mapName + u".map"_s);
    if (installed.isEmpty())
        return true;
    Ui::message(u"There is already a map file by the same name at \n"_s + installed +
                u"\nYou should change the name of the Font Family and try again."_s);
    return false;
}

bool Afm2tfmInstall::copyTree(const Tds::TreeInstall& install, const QString& tds)
{
    const QString& target = install.target().path;
    const bool copied = install.copy(tds);
    // The target path can be empty, and the message then names the tree in general words.
    // Returning false keeps run() from enabling a map whose fonts are not in place.
    if (!copied)
        Ui::message(u"The fonts could not be copied into "_s +
                    (target.isEmpty() ? u"the TeX tree"_s : target) + u"; no map is enabled."_s);
    return copied;
}
