#include "installers/opentype/otfinstinstall.h"

#include "core/joblog.h"
#include "core/module1.h"
#include "core/pdftexmapline.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "installers/opentype/fontintake.h"
#include "installers/opentype/scriptpreparation.h"
#include "platform/namequery.h"
#include "platform/optionvariables.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "platform/texname.h"
#include "platform/ui.h"
#include "platform/workfolder.h"
#include "tds/stagedtree.h"
#include "tds/tdstransfer.h"
#include "tds/treeinstall.h"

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

void logAndShow(const QString& text)
{
    log(text);
    Ui::message(text);
}

// Copies source (a folder, links kept as links) into folder, merging with
// what is there; the command as the user reads it, or "" when it succeeded.
QString copyFolder(const QString& source, const QString& folder, QString* output = nullptr)
{
    const QStringList arguments = {u"-R"_s, u"--"_s, source, folder};
    const Platform::ProcessResult copy = Platform::runProgram(u"cp"_s, arguments);
    if (output)
        *output = QString::fromLocal8Bit(copy.output).trimmed();
    return copy.exitCode == 0 ? QString() : u"cp "_s + shqJoin(arguments);
}

bool isFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

// Names in a sentence: "a", "a and b", "a, b and c".
QString inWords(QStringList names)
{
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(u", "_s) + u" and "_s + last;
}

// Which maps lie together in folder, where only one may, and what to do: the
// scripts' own map (runMap, named after the vendor) stays.
QString mapsMeet(const QString& folder, const QStringList& names, const QString& runMap)
{
    QString text = u"The folder "_s + folder + u" holds the map files "_s + inWords(names) +
                   u", and only one of them can be the family's map. "_s;
    if (!names.contains(runMap))
        return text + u"Move every map but this family's out of that folder and press 'Install' "
                      "again."_s;
    QStringList others = names;
    others.removeOne(runMap);
    return text + u"The otfinst scripts wrote "_s + runMap + u": move "_s + inWords(others) +
           u" out of that folder and press 'Install' again."_s;
}

} // namespace

OtfinstInstall::OtfinstInstall(Input input, Hooks hooks)
    : m_in(std::move(input)), m_hooks(std::move(hooks))
{}

bool OtfinstInstall::run()
{
    const Platform::BusyRuns busy(u"Install"_s);
    // The names are checked before anything changes. The short name names the
    // zip, the map and a folder of the tree.
    if (!isPlainComponent(m_in.shortname)) {
        Ui::message(notPlainMessage(m_in.shortname));
        return false;
    }
    if (!m_in.vendor.isEmpty() && !isPlainComponent(m_in.vendor)) {
        Ui::message(notPlainMessage(m_in.vendor));
        return false;
    }
    // Its files go into the TDS tree and may be removed later: only a folder
    // of the family's own.
    const std::optional<FdStyFolder> fd = splitFdStyFolder(m_in.fdField);
    if (!fd) {
        Ui::message(fdStyFolderRule(m_in.fdField));
        return false;
    }
    log(u"Dumping results of last updmap"_s);
    // Only updmap's own folders, found where they are named inside TEXMFVAR.
    if (!Module1::texmfvar.isEmpty())
        Tds::removeUpdmapOutput(Module1::texmfvar);
    m_hooks.status(u"Running install"_s);
    m_fd = *fd;
    m_fdFolder = Module1::texmfhome + u'/' + m_fd.relative();
    if (!settleVendor())
        return false;
    m_hooks.status({});
    checkStyFiles();
    checkFdFiles();
    if (!buildTree())
        return false;
    // After the last message of the gathering: the tree is finished, checked
    // and packed in the work folder as it is now, and unpacked from it, as
    // root too, only while it is still that folder.
    const QString work = m_work.checkedPath();
    if (work.isEmpty() || !finishTree(work) || !pack(work) || !transfer())
        return false;
    if (m_in.method == 1 || m_in.method == 2)
        emptyPersonalFdFolder();
    Ui::message(u"A TDS zip file "_s + m_in.shortname +
                u".zip including all font support files has been constructed in the temporary "
                "folder \n"_s +
                m_work.shownPath());
    m_hooks.status(u"Ready to run 'updmap'"_s);
    return true;
}

bool OtfinstInstall::settleVendor()
{
    m_fonts = Module1::texmfvar + u"/fonts"_s;
    const QString maps = m_fonts + u"/map/dvips"_s;
    if (Module1::texmfvar.isEmpty() || !isFolder(maps)) {
        Ui::message(u"Bailing out---cannot locate "_s + maps);
        return false;
    }
    m_vendor = m_in.vendor;
    if (!m_vendor.isEmpty() && QFileInfo::exists(maps + u'/' + m_vendor))
        return true;

    // The scripts wrote under another vendor: their one map file names it.
    const QStringList found = Platform::nameQuery({maps}, u"*.map"_s).paths;
    if (found.isEmpty()) {
        Ui::message(u"Bailing out---no map file found in "_s + maps);
        return false;
    }
    if (found.size() > 1) {
        Ui::message(u"Bailing out---more than one map file in "_s + maps);
        return false;
    }
    const QString runVendor = QFileInfo(found.first()).completeBaseName();
    if (!isPlainComponent(runVendor) || !isFolder(maps + u'/' + runVendor)) {
        Ui::message(u"Bailing out---no folder named "_s + maps + u'/' + runVendor);
        return false;
    }
    // A blank Vendor field keeps the scripts' own name.
    if (m_vendor.isEmpty()) {
        m_vendor = runVendor;
        return true;
    }
    return renameRunFolders(runVendor);
}

bool OtfinstInstall::renameRunFolders(const QString& runVendor)
{
    QStringList failed;
    for (const QString& kind : vendorKinds()) {
        const QString from = m_fonts + u'/' + kind + u'/' + runVendor;
        // A kind the scripts did not write is no failure.
        if (QFileInfo::exists(from) &&
            !QDir().rename(from, m_fonts + u'/' + kind + u'/' + m_vendor))
            failed << from;
    }
    const QString maps = m_fonts + u"/map/dvips/"_s + m_vendor + u'/';
    if (!QFile::rename(maps + runVendor + u".map"_s, maps + m_vendor + u".map"_s))
        failed << maps + runVendor + u".map"_s;
    if (!failed.isEmpty())
        Ui::message(u"These could not be renamed after the vendor "_s + m_vendor + u":\n"_s +
                    failed.join(u'\n'));
    return true;
}

void OtfinstInstall::checkStyFiles()
{
    log(u"Looking for .sty files related to the current font"_s);
    const QString expected = m_in.shortname + u".sty"_s;
    QStringList names;
    for (const QString& name :
         QDir(m_fdFolder)
             .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDir::Name)) {
        if (name.endsWith(u".sty"_s, Qt::CaseInsensitive))
            names << name;
    }
    if (names.isEmpty())
        return;
    if (!names.contains(expected, Qt::CaseInsensitive)) {
        logAndShow(u"Expected sty file not found: "_s + expected);
        logAndShow(u"There are sty files with unexpected names:\n"_s + names.join(u'\n'));
        return;
    }
    log(u"Looking for other copies of "_s + expected + u". Command line:"_s);
    QStringList copies;
    for (const QString& tree : {Module1::texmflocal, Module1::texmfhome}) {
        const Platform::NameQueryResult query =
            Platform::nameQuery({tree}, Platform::literalPattern(expected));
        log(query.command.isEmpty() ? tree + u": no such folder"_s : query.command);
        copies << query.paths;
    }
    if (copies.size() > 1) {
        log(u"Existing copies of "_s + expected + u':');
        log(copies.join(u'\n'));
        logAndShow(u"One or more copies of "_s + expected +
                   u" were found in areas searched by LaTeX. See log."_s);
    }
    // Opened again by its name only in the folder "Prepare" made: the log
    // open now goes on otherwise.
    if (!m_in.scriptFolder.isNull() && m_in.scriptFolder.replaced().isEmpty()) {
        Module1::endjoblog();
        Module1::makelogfile(m_in.scriptFolder);
    }
}

void OtfinstInstall::checkFdFiles()
{
    log(u"Looking for .fd files related to the current font"_s);
    // OT1, T1, TS1 and LY1 all end in "1".
    const QString pattern = u"*1"_s + Platform::literalPattern(m_in.berry) + u"*.fd"_s;
    for (const QString& tree : {Module1::texmflocal, Module1::texmfhome}) {
        log(u"Command line:"_s);
        const Platform::NameQueryResult query = Platform::nameQuery({tree}, pattern);
        QStringList older;
        for (const QString& path : query.paths) {
            // The new files in the fd/sty folder are the family's own.
            if (!Module1::pathIsUnder(path, m_fdFolder))
                older << path;
        }
        log(query.command.isEmpty() ? tree + u": no such folder"_s : query.command);
        log(u"Results:"_s);
        log(older.join(u'\n'));
        if (!older.isEmpty())
            Ui::message(u"In the folder "_s + tree + u", there are existing .fd files for "_s +
                        m_in.berry + u". See logfile.txt."_s);
    }
}

bool OtfinstInstall::buildTree()
{
    m_work = Platform::makeJobFolder(m_in.documents, u"Could not create a temporary folder in "_s +
                                                         m_in.documents.shownPath());
    if (m_work.isNull())
        return false;
    const QString work = m_work.checkedPath();
    if (work.isEmpty())
        return false;
    const QString parent = work + u'/' + m_fd.parent;
    QString output;
    QString failed;
    if (!Module1::makeFolders({parent}, true))
        return false;
    failed = copyFolder(m_fdFolder, parent, &output);
    log(output);
    if (!failed.isEmpty()) {
        // Without its fd and sty files the tree would install a family LaTeX cannot load.
        Ui::message(u"Error executing command line: "_s + failed);
        return false;
    }
    log(u"About to move files from "_s + Module1::texmfvar + u" to permanent location:"_s);
    if (!isFolder(m_fonts)) {
        Ui::message(u"Otfinst did not produce a font folder. Must abort."_s);
        return false;
    }
    QStringList folders;
    for (const QString& kind : vendorKinds())
        folders << work + u"/fonts/"_s + kind + u'/' + m_vendor;
    return Module1::makeFolders(folders, true) && copyFontFolders();
}

bool OtfinstInstall::finishTree(const QString& work)
{
    if (!copyEncodings(work) || !copyMap(work))
        return false;
    // The tree is unpacked into TEXMFLOCAL as root: no link may travel with it.
    if (const QString unsafe = Tds::firstUnsafeEntry(work); !unsafe.isEmpty()) {
        Ui::message(u"The TDS tree in "_s + work +
                    u" holds a link or a special file and is not installed: "_s + unsafe);
        return false;
    }
    return true;
}

bool OtfinstInstall::copyFontFolders()
{
    for (const QString& kind : {u"tfm"_s, u"vf"_s, u"type1"_s}) {
        const QString folder = m_fonts + u'/' + kind;
        if (!isFolder(folder))
            continue;
        if (!isFolder(folder + u'/' + m_vendor)) {
            logAndShow(u"Folder fonts/"_s + kind + u" has no subfolder named "_s + m_vendor +
                       u". Nothing to copy."_s);
            continue;
        }
        // Another folder could have taken the work folder's place while a
        // message above was read.
        const QString fonts = m_work.checkedFilePath(u"fonts"_s);
        if (fonts.isEmpty())
            return false;
        // Every vendor in it travels, as the scripts may have used several.
        if (const QString failed = copyFolder(folder, fonts); !failed.isEmpty()) {
            Ui::message(u"Error executing command line: "_s + failed);
            return false;
        }
    }
    return true;
}

bool OtfinstInstall::copyEncodings(const QString& work)
{
    const QString source = m_fonts + u"/enc/dvips/"_s + m_vendor;
    if (!isFolder(source))
        return true;
    const QString target = work + u"/fonts/enc/dvips/"_s + m_vendor + u'/' + m_in.shortname;
    if (!Module1::makeFolders({target}, true))
        return false;
    for (const QFileInfo& file : QDir(source).entryInfoList(QDir::Files | QDir::NoSymLinks)) {
        if (!QFile::copy(file.filePath(), target + u'/' + file.fileName())) {
            Ui::message(u"Could not copy "_s + file.filePath() + u" to "_s + target);
            return false;
        }
    }
    return true;
}

bool OtfinstInstall::copyMap(const QString& work)
{
    if (!isFolder(m_fonts + u"/map"_s))
        return true;
    const QString source = m_fonts + u"/map/dvips/"_s + m_vendor;
    const QFileInfoList maps = QDir(source).entryInfoList({u"*.map"_s}, QDir::Files);
    // dvips copies each PostScript name of the map into its output as a
    // literal name; otftotfm took them from the fonts.
    if (maps.size() == 1) {
        const QString text = Module1::readLines(maps.first().filePath()).join(u'\n');
        if (const std::optional<QString> name = refusedPostScriptName(text)) {
            Ui::message(Platform::postScriptNameRefusal(*name, maps.first().filePath()));
            return false;
        }
    }
    // One map only: it becomes the family's, whatever its own name.
    const QString problem = u"Problem copying "_s + m_in.shortname + u".map to temporary folder"_s;
    if (maps.size() > 1) {
        QStringList names;
        for (const QFileInfo& map : maps)
            names << map.fileName();
        Ui::message(problem + u"\n"_s + mapsMeet(source, names, m_vendor + u".map"_s));
        return false;
    }
    if (maps.size() != 1 ||
        !QFile::copy(maps.first().filePath(), work + u"/fonts/map/dvips/"_s + m_vendor + u'/' +
                                                  m_in.shortname + u".map"_s)) {
        Ui::message(problem);
        return false;
    }
    return true;
}

bool OtfinstInstall::pack(const QString& work)
{
    const QString stem = m_in.shortname;
    if (Tds::packTree(work, stem) != 0) {
        Ui::message(u"Error trying to make "_s + stem + u".zip"_s);
        return false;
    }
    log(u"Zip file contents:"_s);
    const Platform::ProcessResult listing =
        Platform::runProgram(Platform::kOptionsClearingProgram,
                             Platform::optionsCleared(u"unzip"_s, {u"-l"_s, archiveName()}), work);
    log(QString::fromLocal8Bit(listing.output).trimmed());
    return true;
}

bool OtfinstInstall::transfer()
{
    const Tds::TreeInstall install(
        Tds::installTarget(m_in.method != 0 ? Tds::Tree::System : Tds::Tree::Personal),
        {m_hooks.status, {}, {}}, u"the family "_s + m_in.shortname);
    const QString& target = install.target().path;
    log(u"Moving font files to "_s + target);
    const Tds::StatusMessage unzipFailed{
        u"Error unzipping "_s + m_in.shortname + u".zip. Errorcode="_s, {}};
    const QString noTree = u"There is no tree to unpack "_s +
                           QDir(m_work.shownPath()).filePath(archiveName()) + u" into."_s;
    if (!install.target().privileged) {
        const QString archive = m_work.checkedFilePath(archiveName());
        return !archive.isEmpty() && install.unpack(archive, {unzipFailed, {}, noTree});
    }
    if (target.isEmpty()) {
        Ui::message(noTree);
        return false;
    }
    // The unzip into the local tree and its mktexlsr go to the terminal in one
    // hand-over, whatever the preference "sudo" says: the user sees them and
    // is asked once; a failed unzip stops mktexlsr.
    log(u"Running sudo mktexlsr"_s);
    const Platform::Chain steps = install.unpackSteps(m_work, archiveName());
    return !steps.isEmpty() &&
           Module1::runPrivilegedChain(steps, Module1::HandOverWay::Terminal, install.installs());
}

QString OtfinstInstall::archiveName() const
{
    return m_in.shortname + u".zip"_s;
}

void OtfinstInstall::emptyPersonalFdFolder()
{
    // Its files now lie in the local tree, where the personal copies would hide them.
    if (!mayEmptyFdFolder(m_fdFolder, Module1::texmfhome) || !removePlainFiles(m_fdFolder))
        Ui::message(u"Could not remove every file in "_s + m_fdFolder);
}

} // namespace Otfinst
