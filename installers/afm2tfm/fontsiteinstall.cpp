#include "installers/afm2tfm/fontsiteinstall.h"

#include "core/joblog.h"
#include "core/maintenance.h"
#include "core/module1.h"
#include "core/pdftexmapline.h"
#include "platform/atomicfile.h"
#include "platform/texname.h"
#include "platform/ui.h"
#include "platform/workfolder.h"
#include "tds/tdslayout.h"
#include "tds/tdstransfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The folders of the family's tree in the work folder, below "fonts/" and
// "tex/": every one is made, whether it receives files or not.
QString mapFolder()
{
    return u"fonts/map/dvips/fontsite"_s;
}
QString encFolder()
{
    return u"fonts/enc/dvips/fontsite"_s;
}
QString familyFolder(const char* kind, const QString& shortName)
{
    return QLatin1String(kind) + u"/fontsite/"_s + shortName;
}

// The files of from whose names match pattern (any case; names beginning
// with "." left out).
QStringList matching(const QString& from, const QString& pattern)
{
    return QDir(from).entryList({pattern}, QDir::Files, QDir::Name);
}

// Copies the files matching pattern in from into the folder to, under their
// names or in lower case. A copy that fails, or a pattern that matches
// nothing, is added to problems; the installation goes on with what was
// copied.
void copyMatching(const QString& from, const QString& pattern, const QString& to, bool lowerCase,
                  QStringList& problems)
{
    const QStringList names = matching(from, pattern);
    QStringList failed;
    for (const QString& name : names) {
        const QString target = to + u'/' + (lowerCase ? name.toLower() : name);
        QFile::remove(target);
        if (!QFile::copy(from + u'/' + name, target))
            failed << name;
    }
    if (names.isEmpty())
        problems << u"No files "_s + from + u'/' + pattern + u" to copy."_s;
    else if (!failed.isEmpty())
        problems << u"Could not copy "_s + failed.join(u", "_s) + u" from "_s + from + u" into "_s +
                        to + u'.';
}

} // namespace

FontSiteInstall::FontSiteInstall(Input input, Module1::UpdmapHooks hooks)
    : m_in(std::move(input)), m_hooks(std::move(hooks))
{}

QStringList FontSiteInstall::familyMapLines(const QStringList& mapLines, const QString& berry)
{
    const QString key = u'5' + berry;
    QStringList lines;
    for (const QString& line : mapLines) {
        if (line.left(3).compare(key, Qt::CaseInsensitive) == 0)
            lines << line;
    }
    return lines;
}

int FontSiteInstall::mapMethod(Tds::Tree tree)
{
    return Module1::updmapArgumentMethod(tree == Tds::Tree::System ? 1 : 0);
}

FontSiteInstall::Outcome FontSiteInstall::run()
{
    m_names = FontSite::installNames(m_in.family);
    if (!namesArePlain())
        return Outcome::Refused;
    if (!hasFontFiles())
        return Outcome::Stopped;
    if (m_in.tree == Tds::Tree::Impermanent && !emptyTexmfvar())
        return Outcome::Declined;
    if (!makeWorkFolder() || !copyFiles())
        return Outcome::Stopped;
    if (!QFileInfo(m_in.support + u"/dvips/config/fs500tex.map"_s).isFile()) {
        Ui::message(u"Unable to find fs500tex.map in the TeX support folder. Must bail out."_s);
        return Outcome::NoMap;
    }
    const Tds::TreeInstall install(Tds::installTarget(m_in.tree),
                                   {m_hooks.status, {}, m_hooks.refresh},
                                   u"the family "_s + m_names.shortName);
    const QString stem = QFileInfo(m_work.shownPath()).fileName();
    // Packed, and then unpacked or handed to root, only from the folder made.
    if (!writeMap() || !pack(install, stem))
        return Outcome::Stopped;
    const QStringList maps{m_names.shortName + u".map"_s};
    const int method = mapMethod(m_in.tree);
    // The unzip, mktexlsr and a system method's map enabling go over in one
    // hand-over: the user is asked once.
    if (install.target().privileged && !install.target().path.isEmpty()) {
        const Platform::Chain unpack = install.unpackSteps(m_work, stem + u".zip"_s);
        return !unpack.isEmpty() &&
                       install.enableMaps(maps, Module1::kPostScriptWithMap, method, unpack)
                   ? Outcome::Installed
                   : Outcome::Stopped;
    }
    const QString archive = m_work.checkedFilePath(stem + u".zip"_s);
    if (archive.isEmpty() || !unpack(install, archive))
        return Outcome::Stopped;
    // TEXMFVAR's maps are updmap's own: none is enabled there.
    if (m_in.tree != Tds::Tree::Impermanent)
        install.enableMaps(maps, Module1::kPostScriptWithMap, method);
    return Outcome::Installed;
}

bool FontSiteInstall::namesArePlain() const
{
    // The CD folder of a fix-up is ours; every other name comes from the info
    // files and must stay one folder (or one part of a name) where it goes.
    // The short name also names the map, which updmap and dvips are handed.
    const FontSite::Family& f = m_in.family;
    QString refused;
    for (const QString& name : {m_names.cdFolder, m_names.shortName, f.shortName, f.berry}) {
        if (!Tds::isPlainFolderName(name)) {
            refused = name;
            break;
        }
    }
    if (refused.isEmpty() && !Module1::isPlainMapName(m_names.shortName + u".map"_s))
        refused = m_names.shortName;
    if (refused.isEmpty())
        return true;
    Ui::message(u"The family "_s + f.name + u" cannot be installed: \""_s + refused +
                u"\" in its description in the support files cannot name a folder."_s);
    return false;
}

QStringList FontSiteInstall::fontFolders() const
{
    QStringList folders{m_in.typeOne + u'/' + m_names.cdFolder};
    if (m_names.cdFolder == "OCR B"_L1)
        folders << m_in.typeOne + u"/OCR A"_s;
    return folders;
}

bool FontSiteInstall::hasFontFiles() const
{
    const QStringList folders = fontFolders();
    for (const QString& folder : folders) {
        if (!matching(folder, u"*.pfb"_s).isEmpty())
            return true;
    }
    Ui::message(u"There are no font files (*.pfb) of the family "_s + m_in.family.name + u" in "_s +
                folders.join(u" or "_s) + u": nothing was installed."_s);
    return false;
}

bool FontSiteInstall::emptyTexmfvar() const
{
    return Module1::deleteTexmfvar(
        true, u"Installing into texmf-var first deletes every file in it, fonts and maps that "
              "other tools made there included."_s);
}

bool FontSiteInstall::makeWorkFolder()
{
    m_work = Platform::makeDocumentsJobFolder(u"Could not make a work folder in %1"_s);
    const QString work = m_work.checkedPath();
    if (work.isEmpty())
        return false;
    const QString& f = m_names.shortName;
    for (const QString& folder :
         {mapFolder(), encFolder(), familyFolder("fonts/type1", f), familyFolder("fonts/tfm", f),
          familyFolder("fonts/vf", f), familyFolder("tex/latex", f)})
        QDir(work).mkpath(folder);
    return true;
}

bool FontSiteInstall::copyFiles() const
{
    const QString checked = m_work.checkedPath();
    if (checked.isEmpty())
        return false;
    const QString& s = m_in.support;
    const QString& f = m_names.shortName;
    const QString& berry = m_in.family.berry;
    const QString work = checked + u'/';
    QStringList problems;
    copyMatching(s + u"/dvips"_s, u"*.enc"_s, work + encFolder(), false, problems);
    copyMatching(s + u"/fonts/tfm/fontsite/"_s + f, u"*.tfm"_s, work + familyFolder("fonts/tfm", f),
                 false, problems);
    if (!m_in.family.pi) {
        copyMatching(s + u"/fonts/vf/fontsite/"_s + f, u"*.vf"_s,
                     work + familyFolder("fonts/vf", f), false, problems);
        copyMatching(s + u"/tex/latex/fontsite"_s, m_in.family.shortName + u".sty"_s,
                     work + familyFolder("tex/latex", f), false, problems);
    }
    copyMatching(s + u"/tex/latex/fontsite"_s, u"*5"_s + berry + u"*.fd"_s,
                 work + familyFolder("tex/latex", f), false, problems);
    // The map lines name the font files in lower case.
    const QString type1 = work + familyFolder("fonts/type1", f);
    for (const QString& folder : fontFolders())
        copyMatching(folder, u"*.pfb"_s, type1, true, problems);
    // One message for all of them.
    if (!problems.isEmpty())
        Ui::message(problems.join(u'\n'));
    return true;
}

bool FontSiteInstall::writeMap() const
{
    const QStringList lines = familyMapLines(
        Module1::readLines(m_in.support + u"/dvips/config/fs500tex.map"_s), m_in.family.berry);
    // An empty map would be enabled and name no font.
    if (lines.isEmpty()) {
        Ui::message(u"fs500tex.map has no lines for the family "_s + m_in.family.name +
                    u": nothing was installed and no map is enabled."_s);
        return false;
    }
    // dvips copies each PostScript name into its output as a literal name.
    if (const std::optional<QString> name = refusedPostScriptName(lines.join(u'\n'))) {
        Ui::message(Platform::postScriptNameRefusal(*name, u"fs500tex.map"_s));
        return false;
    }
    QByteArray text;
    for (const QString& line : lines)
        text += (line + u'\n').toUtf8();
    const QString path = m_work.checkedFilePath(mapFolder() + u'/' + m_names.shortName + u".map"_s);
    if (path.isEmpty())
        return false;
    if (Platform::writeFileAtomically(path, text))
        return true;
    Ui::message(u"Could not write "_s + path);
    return false;
}

bool FontSiteInstall::pack(const Tds::TreeInstall& install, const QString& stem) const
{
    const QString work = m_work.checkedPath();
    return !work.isEmpty() &&
           install.pack(work, stem, {u"Error zipping "_s + work + u". Errorcode="_s, {}});
}

bool FontSiteInstall::unpack(const Tds::TreeInstall& install, const QString& archive) const
{
    return install.unpack(archive,
                          {{u"Error unzipping "_s + QFileInfo(m_work.shownPath()).fileName() +
                                u" into "_s + install.target().path + u". Errorcode="_s,
                            u"; no map is enabled."_s},
                           {},
                           u"There is no TeX tree to install into; no map is enabled."_s});
}
