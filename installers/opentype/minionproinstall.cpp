/*
 * Builds an installable TeX tree for MinionPro in a work folder and copies it into the user's or
 * the system's tree. run() takes the lock on the user trees, makes the work folder and its log,
 * puts the questions to the user, then hands over to install(). The steps there pass their results
 * on through members: the converted fonts decide the metric archives, and the script l and the
 * font version decide the encoding archive. A step that fails returns false and ends the chain, so
 * the map is enabled only after every earlier step has succeeded. A stop is remembered apart from
 * a failure, because only a stop discards the work folder.
 */
#include "installers/opentype/minionproinstall.h"

#include "catalogue/treesearch.h"
#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "core/pdftexmapline.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "core/toolrun.h"
#include "core/usertreeslock.h"
#include "fontnames/httpdownload.h"
#include "installers/opentype/fontintake.h"
#include "installers/opentype/minionproplan.h"
#include "platform/busywait.h"
#include "platform/namequery.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/texname.h"
#include "platform/treewalk.h"
#include "platform/ui.h"
#include "platform/workfolder.h"
#include "tds/tdsarchive.h"
#include "tds/treeinstall.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// More than any of the archives unpacks to.
constexpr qint64 kUnpackLimit = qint64(256) * 1024 * 1024;

// The run's log and its tree, in the work folder.
const QString kLogName = u"logfile.txt"_s;
const QString kTds = u"TDS"_s;

// The stored preference, or its built-in default when the key is absent. The test is for the key,
// not for an empty text, so a key that is present is never replaced by the default.
QString prefText(const PrefKey::Text& key)
{
    return BPrefs::HasKey(key.name) ? BPrefs::textValue(key.name)
                                    : QString::fromUtf8(key.byDefault);
}

// Gives 0 for a missing path and for a folder as well as for an empty file, so convert() can use
// one test for "the tool left nothing usable".
qint64 fileSize(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

} // namespace

MinionProInstall::MinionProInstall(Module1::UpdmapHooks hooks) : m_hooks(std::move(hooks)) {}

// The lock and the busy marker are locals, so both last until this function returns, whichever way
// it ends. The order matters: the lock comes before anything is made, and the work folder before
// the first question, since the answers are logged in it.
bool MinionProInstall::run()
{
    // Held from the start to the map steps: a run that another job keeps
    // waiting fetches and makes nothing.
    const Module1::UserTreesLock lock(Tds::writesUserTrees(targetTree(), mapMethod()),
                                      m_hooks.status);
    if (!lock.held())
        return false;
    const Platform::BusyRuns busy(u"Install"_s);
    // A refusal here leaves the work folder in place, because the message just shown sends the
    // user to the log inside it.
    if (!makeWorkFolder() || !acceptInstalledFiles())
        return false;
    if (!chooseFolder()) {
        discardWorkFolder();
        return false;
    }
    if (install())
        return true;
    // Only a stop clears up. After any other failure the work folder stays, with the log that says
    // what went wrong.
    if (stopped()) {
        m_hooks.status(u"Stopped: Install MinionPro"_s);
        discardWorkFolder();
    }
    return false;
}

// The order of the steps is fixed by the files they need. probeScriptL() reads the Type 1 italic
// that convertFonts() made, and chooseEncoding() reads the OpenType regular, so both must run
// before moveType1Fonts() moves the first and deletes the second. chooseEncoding() also makes the
// TDS folders that the later steps fill.
bool MinionProInstall::install()
{
    // The work folder is used again after each wait (the dialog, a download,
    // a message): only while it is still the one this run made, as the tree
    // in it is installed, as root too.
    const QString work = m_work.checkedPath();
    if (work.isEmpty() || !copyFonts(work) || !convertFonts(work))
        return false;
    probeScriptL(work);
    // A stopped probe finds no script l, which would choose the archive.
    if (stopped() || !chooseEncoding(work) || !fetchEncoding() || !moveType1Fonts() ||
        !fetchMetrics())
        return false;
    const QString tds = m_work.checkedFilePath(kTds);
    if (tds.isEmpty())
        return false;
    // Whatever is in the TDS folder gets copied, so the zip files must be gone before
    // installTree().
    removeArchives(tds);
    return checkMapLines(tds) && installTree(tds);
}

// Two sources are needed: the platform's flag covers the programs of the run, while fetch() sets
// the member for a download, which runs no program.
bool MinionProInstall::stopped() const
{
    return m_downloadStopped || Platform::jobStopped();
}

// Waits for an asynchronous fetch as if it were a plain call. The handler is connected before the
// start, so that an early finish is not missed, and it only sets the two flags that the wait and
// the result read.
MinionProInstall::Download MinionProInstall::download(const QUrl& url, const QString& target)
{
    HttpDownload fetch(url, target);
    bool done = false;
    bool ok = false;
    QObject::connect(&fetch, &HttpDownload::finished, &fetch, [&](bool success) {
        ok = success;
        done = true;
    });
    fetch.start();
    // A stop drops the fetch unfinished, its temporary file with it.
    const bool stopped = Platform::waitUntil(
                             u"Downloading "_s + url.fileName(), [&] { return done; }, nullptr,
                             Platform::StopOffer::Offered) == Platform::WaitEnd::Stopped;
    // A stop yields an empty error, so a caller must look at stopped before it takes an empty
    // error for success.
    return {ok || stopped ? QString() : fetch.error(), stopped};
}

void MinionProInstall::log(const QString& text)
{
    m_log.write((text + u'\n').toUtf8());
    // Flushed after each line, so the log is complete on disk when a message sends the user to it
    // or the run ends early.
    m_log.flush();
}

// The constant false lets a step report and leave in one statement, as in "return fail(...)".
bool MinionProInstall::fail(const QString& text)
{
    if (stopped())
        return false;
    Ui::message(text);
    log(text);
    return false;
}

bool MinionProInstall::makeWorkFolder()
{
    // The Documents folder is made when missing; a cancelled run takes it back.
    const QString missing =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath();
    // Looked up before the job folder is made, since afterwards the Documents folder would exist
    // in either case and the run could not tell whether it had made it.
    if (!QFileInfo(missing).isDir())
        m_madeDocuments = missing;
    m_work = Platform::makeDocumentsJobFolder(u"Could not make a work folder in %1"_s);
    // The log is opened in the folder made, never through a link at its name.
    return !m_work.isNull() &&
           Platform::openJobFile(m_work, kLogName, Platform::JobFile::New, &m_log);
}

void MinionProInstall::discardWorkFolder()
{
    // Closed first, so that no open file remains in the folder being removed.
    m_log.close();
    m_work.remove();
    // rmdir removes only an empty folder, so a Documents folder that has gained other files
    // meanwhile survives without a check here.
    if (!m_madeDocuments.isEmpty())
        QDir().rmdir(m_madeDocuments);
}

bool MinionProInstall::acceptInstalledFiles()
{
    QString found = Module1::kpsewhichx(u"*minionpro*"_s);
    log(u"Search for existing MinionPro files in texmf trees..."_s);
    // Without its final line end, the search result is empty exactly when nothing was found, and
    // log() adds its own line end.
    if (found.endsWith(u'\n'))
        found.chop(1);
    if (found.isEmpty()) {
        log(u"Nothing found"_s);
        return true;
    }
    log(found);
    if (Ui::riskyQuestion(u"There appear to be files installed already for at least parts of "
                          "MinionPro. Continue?"_s))
        return true;
    Ui::message(u"The list of files is in "_s + QDir(m_work.shownPath()).filePath(kLogName));
    return false;
}

bool MinionProInstall::chooseFolder()
{
    const Platform::NameQueryResult found = Platform::nameQuery({}, MinionPro::kRegular);
    const QString start = MinionPro::dialogStart(found.paths, Platform::documentsFolder());
    m_fontFolder = Ui::chooseFolder(u"Select folder containing your MinionPro otf fonts"_s, start);
    if (m_fontFolder.isEmpty()) {
        log(u"No folder selected. Installation abandoned"_s);
        return false;
    }
    log(u"Selected folder "_s + m_fontFolder);
    return true;
}

// The regular font is required before anything is copied, by its exact name, because
// chooseEncoding() later runs otfinfo on that name. QFile::copy does not overwrite, so a name
// already present in the work folder counts as a failure.
bool MinionProInstall::copyFonts(const QString& work)
{
    const QDir folder(m_fontFolder);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The version of the regular font chooses the encoding archive.
    if (!names.contains(MinionPro::kRegular))
        return fail(MinionPro::noRegularFont(m_fontFolder));
    for (const QString& name : names) {
        if (!MinionPro::isFamilyFont(name))
            continue;
        if (!QFile::copy(folder.filePath(name), work + u'/' + name))
            return fail(u"Could not copy "_s + folder.filePath(name) + u" into "_s + work);
    }
    return true;
}

bool MinionProInstall::convertFonts(const QString& work)
{
    const QStringList names = QDir(work).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        // The suffix has four characters, so "MinionPro-It.otf" is kept as "MinionPro-It". The log
        // file in the same folder is passed over by this test.
        if (name.endsWith(u".otf"_s, Qt::CaseInsensitive))
            m_fonts << name.chopped(4);
    }
    for (const QString& font : std::as_const(m_fonts)) {
        const Conversion conversion = convert(work, font);
        if (!conversion.ok)
            return fail(conversion.failure);
        if (!conversion.note.isEmpty())
            log(conversion.note);
    }
    return true;
}

// Both tools must exit well and leave a file that is not empty. A failed t1dotlessj is not yet a
// failed conversion: its output is first searched for the case of a font with its own dotless j,
// and only then is the failure shown.
MinionProInstall::Conversion MinionProInstall::convert(const QString& work, const QString& name)
{
    const QString type1 = name + u".pfb"_s;
    if (!Module1::runTool(Platform::texProgram(u"cfftot1"_s), {name + u".otf"_s, type1}, work,
                          true) ||
        fileSize(work + u'/' + type1) == 0)
        return {false, {}, u"cfftot1 could not convert "_s + name + u".otf to Type 1."_s};

    const QString dotless = MinionPro::dotlessJName(name);
    const QStringList arguments{type1, dotless};
    const QString program = Platform::texProgram(u"t1dotlessj"_s);
    const Module1::Shell run = Module1::toolRun(program, arguments, work, false);
    if (run.ok() && fileSize(work + u'/' + dotless) > 0)
        return {true, {}, {}};
    if (MinionPro::hasDotlessJ(run.result)) {
        // The font needs no companion; t1dotlessj leaves an empty file.
        QFile::remove(work + u'/' + dotless);
        return {true, type1 + u" has a dotless j already: no "_s + dotless + u" is made."_s, {}};
    }
    Module1::showFailure(Module1::toolCommandText(program, arguments), run);
    return {false, {}, u"t1dotlessj could not make "_s + dotless + u"."_s};
}

// m_scriptL stays false when the italic is missing or t1rawafm fails. Neither ends the run; the
// encoding is then chosen as for fonts without a script l.
void MinionProInstall::probeScriptL(const QString& work)
{
    const QString italic = MinionPro::kItalic + u".pfb"_s;
    // Without an italic there is no script l to look for.
    if (!QFileInfo::exists(work + u'/' + italic))
        return;
    const Module1::Shell run =
        Module1::toolRun(Platform::texProgram(u"t1rawafm"_s), {italic}, work, true);
    if (run.ok())
        m_scriptL = MinionPro::hasScriptL(run.result);
}

bool MinionProInstall::chooseEncoding(const QString& work)
{
    if (!Module1::makeFolders(MinionPro::tdsFolders(work + u'/' + kTds), true)) {
        log(u"Error making TDS framework"_s);
        return false;
    }
    const Module1::Shell run = Module1::toolRun(Platform::texProgram(u"otfinfo"_s),
                                                {u"-v"_s, MinionPro::kRegular}, work, true);
    // Without a version there is no basis for choosing an archive, so this ends the run, unlike a
    // failed probe for the script l.
    if (!run.ok()) {
        log(u"Error running otfinfo"_s);
        return false;
    }
    m_encoding =
        MinionPro::encodingArchive(MinionPro::versionNumber(run.result.trimmed()), m_scriptL);
    return true;
}

// Keeps a failed download apart from a failed unpacking, since in the second case the archive lies
// in the folder and has to be recorded. The specific refusals are tested before the general
// status, so that the user gets the most exact reason.
MinionProInstall::Fetch MinionProInstall::fetchArchive(const QString& base, const QString& archive,
                                                       const QString& folder)
{
    const QString target = folder + u'/' + archive;
    const Download fetched = download(MinionPro::archiveUrl(base, archive), target);
    if (fetched.stopped)
        return {.stopped = true};
    if (!fetched.error.isEmpty())
        return {u"Failure downloading "_s + archive + u": "_s + fetched.error, {}};

    const Tds::UnpackResult unpacked =
        Tds::unpackArchive(Tds::ArchiveKind::Zip, target, folder, kUnpackLimit);
    if (!unpacked.escapingMember.isEmpty())
        return {{},
                u"The archive "_s + archive +
                    u" holds a member that would be written outside "
                    "the TDS folder: "_s +
                    unpacked.escapingMember + u". Nothing of it was unpacked."_s};
    if (!unpacked.linkMember.isEmpty())
        return {{},
                u"The archive "_s + archive + u" holds a link or a special file: "_s +
                    unpacked.linkMember + u". Nothing of it was unpacked."_s};
    // Two limits apply, one from the unpacked size allowed and one from the number of members, and
    // the message names the smaller, which is the one that binds.
    if (unpacked.tooMany)
        return {{},
                u"The archive "_s + archive + u" would make "_s +
                    QString::number(unpacked.entries.count) +
                    u" files and folders, more than it may ("_s +
                    QString::number(std::min(Tds::mostMembers(kUnpackLimit),
                                             Tds::mostEntries(unpacked.entries.members))) +
                    u"). Nothing of it was unpacked."_s};
    if (unpacked.tooDeep)
        return {{},
                u"The archive "_s + archive + u" would make files and folders "_s +
                    QString::number(unpacked.entries.depth) + u" levels deep, more than "_s +
                    QString::number(Tds::kDeepestName) + u". Nothing of it was unpacked."_s};
    if (unpacked.tooLarge)
        return {{},
                u"The archive "_s + archive + u" unpacks to more than "_s +
                    QString::number(kUnpackLimit / (1024 * 1024)) +
                    u" MB. Nothing of it was unpacked."_s};
    if (unpacked.status != 0)
        return {{}, u"The archive "_s + archive + u" could not be unpacked: "_s + unpacked.message};
    // A link that its listing did not show as one is found in the folder.
    if (!unpacked.unsafeEntry.isEmpty())
        return {{},
                u"The archive "_s + archive +
                    u" left a link or a special file in the TDS folder: "_s + unpacked.unsafeEntry +
                    u". Nothing is installed."_s};
    return {};
}

// The script l decides both the archive and the address it comes from: with one, the attachment
// preference is the base, otherwise the archive preference that the metrics use too.
bool MinionProInstall::fetchEncoding()
{
    return fetch(m_scriptL ? prefText(PrefKey::MinionProAttachment)
                           : prefText(PrefKey::MinionProArchive),
                 m_encoding);
}

bool MinionProInstall::fetch(const QString& base, const QString& archive)
{
    // After the message or the download before it.
    const QString tds = m_work.checkedFilePath(kTds);
    if (tds.isEmpty())
        return false;
    const Fetch fetched = fetchArchive(base, archive, tds);
    if (fetched.stopped) {
        // Remembered here because the caller sees only false; stopped() then keeps later failures
        // silent and makes run() discard the work folder.
        m_downloadStopped = true;
        return false;
    }
    if (!fetched.downloadError.isEmpty())
        return fail(fetched.downloadError);
    // Recorded before the unpacking is judged, because the zip file is in the TDS folder from this
    // point on.
    m_fetched << archive;
    if (fetched.unpackProblem.isEmpty())
        return true;
    log(u"Zip file failure"_s);
    return fail(fetched.unpackProblem);
}

bool MinionProInstall::moveType1Fonts()
{
    // After the encoding's download.
    const QString checked = m_work.checkedPath();
    if (checked.isEmpty())
        return false;
    const QString folder = MinionPro::type1Folder(checked + u'/' + kTds);
    const QDir work(checked);
    for (const QString& name : work.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString path = work.filePath(name);
        if (name.endsWith(u".otf"_s, Qt::CaseInsensitive)) {
            QFile::remove(path);
        } else if (name.endsWith(u".pfb"_s, Qt::CaseInsensitive)) {
            // QFile::rename does not replace an existing file, so a font of the same name that an
            // archive brought is removed first and the user's converted one takes its place.
            QFile::remove(folder + u'/' + name);
            if (!QFile::rename(path, folder + u'/' + name))
                return fail(u"Could not move "_s + path + u" into "_s + folder);
        }
    }
    log(u"Created pfb files, removed otf files."_s);
    return true;
}

bool MinionProInstall::fetchMetrics()
{
    Ui::message(u"The program will begin downloading the appropriate metrics files from CTAN. "
                "This may take some time."_s);
    // The level comes from the base names that convertFonts() collected, so it still works
    // although the OpenType copies are gone by now.
    const QStringList archives = MinionPro::metricArchives(MinionPro::extentLevel(m_fonts));
    for (const QString& archive : archives) {
        if (archive != archives.first())
            log(u"Preparing to download "_s + archive);
        if (!fetch(prefText(PrefKey::MinionProArchive), archive))
            return false;
    }
    return true;
}

void MinionProInstall::removeArchives(const QString& tds)
{
    for (const QString& archive : std::as_const(m_fetched))
        QFile::remove(tds + u'/' + archive);
    log(u"Removing zip file downloads"_s);
}

// Runs on the unpacked tree before it is copied, so a refused name keeps the whole package out of
// the TeX tree. The ".map" test is case-sensitive, and the first refused name ends the check.
bool MinionProInstall::checkMapLines(const QString& tds)
{
    const Platform::WalkResult maps =
        Platform::walkTrees({tds}, {.wanted = [](const Platform::WalkEntry& entry) {
                                return !entry.isFolder && entry.name.endsWith(".map");
                            }});
    for (const QString& map : maps.paths) {
        const QString text = Module1::readLines(map).join(u'\n');
        if (const std::optional<QString> name = refusedPostScriptName(text))
            return fail(Platform::postScriptNameRefusal(*name, map));
    }
    return true;
}

Tds::Tree MinionProInstall::targetTree()
{
    return BPrefs::intValue(PrefKey::useadmin.name) == 1 ? Tds::Tree::System : Tds::Tree::Personal;
}

// Any positive method preference becomes 1 for the system tree, and the personal tree gets 0
// whatever the preference says. With a preference of 2, for instance, 1 is passed on for the
// system tree and 0 for the personal one. run() uses the same value to decide about the lock, so
// the two cannot differ in how they derive it.
int MinionProInstall::mapMethod()
{
    // updmap-sys, run as root, cannot see a personal tree.
    return Module1::updmapArgumentMethod(
        targetTree() == Tds::Tree::System && BPrefs::intValue(PrefKey::method.name) > 0 ? 1 : 0);
}

bool MinionProInstall::installTree(const QString& tds)
{
    const bool system = targetTree() == Tds::Tree::System;
    const Tds::TreeInstall install(Tds::installTarget(targetTree()),
                                   {m_hooks.status, {}, m_hooks.refresh}, u"MinionPro"_s);
    const QString& target = install.target().path;
    if (target.isEmpty())
        return fail(u"There is no TeX tree to install MinionPro into."_s);
    const int method = mapMethod();
    const QStringList maps{u"MinionPro.map"_s};
    const QString notCopied = u"The MinionPro files could not be copied into "_s + target +
                              u"; MinionPro.map is not enabled."_s;
    const QString copied = u"Copied "_s + tds + u" into "_s + target;
    if (system) {
        // The copy, mktexlsr and a system method's map enabling go over in one
        // hand-over: the user is asked once, and told of its failure.
        const Platform::Chain copy = install.copySteps(m_work, kTds);
        // An empty chain means the copy could not be prepared. It must not reach enableMaps(),
        // which would then have no copy to carry out before the map is enabled.
        if (copy.isEmpty())
            return fail(notCopied);
        const bool installed = install.enableMaps(maps, Module1::kPostScriptWithMap, method, copy);
        log(installed ? copied : notCopied);
        return installed;
    }
    // The personal tree needs no hand-over, so the copy runs directly and its result is known
    // before the map is touched.
    if (!install.copy(tds))
        return fail(notCopied);
    log(copied);
    install.enableMaps(maps, Module1::kPostScriptWithMap, method);
    return true;
}

namespace Module1 {

// The result is dropped because run() has already told the user how it ended; the temporary object
// closes the log when it goes.
void InstallMinionPro(const UpdmapHooks& hooks)
{
    MinionProInstall(hooks).run();
}

} // namespace Module1
