/*
 * Builds a TDS tree from the dropped items in a new work folder. run first tries the drop as a
 * finished TDS through stageTds; only when that answers NotTds does stageLooseFiles sort the files
 * into a fresh skeleton. m_made holds the work folder, and the steps that read or fill it ask for
 * its checked path again. m_unsafeEntry carries a link or special file found while copying or
 * unpacking to acceptTree, and m_maps carries the map files to the two checks at the end.
 */
#include "tds/maketds.h"

#include "core/joblog.h"
#include "core/module1.h"
#include "core/namesearch.h"
#include "core/shell.h"
#include "platform/treecopy.h"
#include "platform/ui.h"
#include "platform/workfolder.h"
#include "tds/stagedtree.h"
#include "tds/staging.h"
#include "tds/tdsarchive.h"
#include "tds/tdslayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString unsafeEntryText(const QString& entry)
{
    return u"The TDS was refused: '"_s + entry + u"' is a symbolic link or a special file."_s;
}

// Says which bound the entries passed: the disk blocks the limit has, or
// what the archive's members may make.
QString tooManyText(const QString& archive, const Tds::Entries& entries, qint64 limit)
{
    const QString made = u"The TDS was refused: "_s + archive + u" would make "_s +
                         QString::number(entries.count) + u" files and folders"_s;
    // A count above the disk bound is reported against it, even if it passes the members' bound
    // too; any other count is reported against the members' bound.
    const qint64 byBlocks = Tds::mostMembers(limit);
    if (entries.count > byBlocks)
        return made + u", and it may make at most "_s + QString::number(byBlocks) + u"."_s;
    return made + u" from "_s + QString::number(entries.members) +
           u" members, and it may make at most "_s +
           QString::number(Tds::mostEntries(entries.members)) + u" ("_s +
           QString::number(Tds::kEntriesPerMember) + u" for each member, and never fewer than "_s +
           QString::number(Tds::kFewestEntries) + u")."_s;
}

// Says why an archive was not unpacked: the failed program's status and
// words, or why no program was run to unpack it.
QString failureText(Tds::ArchiveKind kind, const QString& archive, const Tds::UnpackResult& result)
{
    if (!result.fromProgram)
        return u"Nothing of "_s + archive + u" was unpacked: "_s + result.message;
    return (kind == Tds::ArchiveKind::Zip ? u"Error unzipping: "_s : u"Error expanding .tgz: "_s) +
           QString::number(result.status) + u": "_s + archive + u": "_s + result.message;
}

} // namespace

MakeTds::MakeTds(Input input, Check check) : m_input(std::move(input)), m_check(std::move(check)) {}

bool MakeTds::run()
{
    m_notFontTDS = false;
    m_maps.clear();
    m_unsafeEntry.clear();
    m_made = {};
    Module1::tmpfolder.clear();
    const Staged staged = stageTds();
    // Only NotTds goes on to the loose files, so a refused archive is never sorted as a plain
    // file.
    if (staged == Staged::Failed || (staged == Staged::NotTds && !stageLooseFiles()))
        return false;
    // The TDS check waits for the user, who may change the tree: it is read
    // on only while its folder is still the one made here.
    const QString made = m_made.checkedPath();
    if (made.isEmpty())
        return false;
    // Loose files listed their maps as they were sorted.
    if (staged == Staged::Done)
        m_maps = Module1::findByName({made}, u"*.map"_s);
    checkFontMaterial(made);
    reportDuplicateMaps();
    return true;
}

bool MakeTds::makeWorkFolder()
{
    m_made = Platform::makeJobFolder(m_input.documents, u"Could not create a work folder in "_s +
                                                            m_input.documents.shownPath());
    if (m_made.isNull())
        return false;
    const QString made = m_made.checkedPath();
    if (made.isEmpty())
        return false;
    m_name = QFileInfo(made).fileName();
    Module1::tmpfolder = made;
    return true;
}

// Only a single dropped item can be a finished TDS; two folders dropped together are sorted as
// loose files. The work folder is made after the item's kind is settled, so a NotTds answer leaves
// none behind.
MakeTds::Staged MakeTds::stageTds()
{
    if (m_input.dropped.size() != 1)
        return Staged::NotTds;
    const QString item = m_input.dropped.first();
    const QFileInfo info(item);
    bool staged = false;
    if (info.isDir()) {
        if (!Module1::appearsLikeTDS(item) &&
            !Ui::question(u"Is this really a TDS?---I have some doubts."_s))
            return Staged::NotTds;
        staged = makeWorkFolder() && copyTdsFolder(item);
    } else if (Tds::archiveKind(info.fileName()) != Tds::ArchiveKind::None) {
        staged = makeWorkFolder() && unpack(item);
    } else {
        return Staged::NotTds;
    }
    // The order matters: a tree that was not fully staged goes no further, and one with a link or
    // special file is refused before m_check sees it.
    if (!staged || !acceptTree() || !m_check(m_name))
        return Staged::Failed;
    return Staged::Done;
}

bool MakeTds::copyTdsFolder(const QString& folder)
{
    // One pass copies the tree and finds its links and special files.
    const QString made = m_made.checkedPath();
    if (made.isEmpty())
        return false;
    const Platform::TreeCopy copy = Platform::copyTreeContents(folder, made);
    if (!copy.copied) {
        Ui::message(u"Error copying folder contents: "_s + QString::number(copy.errorCode) +
                    u"\n"_s + copy.error);
        return false;
    }
    // The first item left out is enough to have acceptTree refuse the tree, which would otherwise
    // be installed without it.
    m_unsafeEntry = copy.notCopied.isEmpty() ? QString() : copy.notCopied.first();
    return true;
}

bool MakeTds::unpack(const QString& archive)
{
    const QString made = m_made.checkedPath();
    if (made.isEmpty())
        return false;
    const Tds::ArchiveKind kind = Tds::archiveKind(archive);
    const qint64 free = QStorageInfo(made).bytesAvailable();
    const qint64 most = m_input.mostUnpacked;
    // bytesAvailable is negative when the volume is not valid, and then mostUnpacked alone is the
    // limit. With 1 GiB free and a most of 4 GiB the limit is 1 GiB; with 10 GiB free it stays 4
    // GiB.
    const qint64 limit = free < 0 ? most : std::min(free, most);
    const Tds::UnpackResult result = Tds::unpackArchive(kind, archive, made, limit);
    // The refusals with a reason of their own come before the general test of the status, so that
    // the user reads that reason. Each goes through refuse, so a partly unpacked tree does not
    // stay behind.
    if (!result.escapingMember.isEmpty()) {
        refuse(u"The TDS was refused: '"_s + result.escapingMember +
               u"' would be written outside the work folder."_s);
        return false;
    }
    if (!result.linkMember.isEmpty()) {
        refuse(unsafeEntryText(result.linkMember));
        return false;
    }
    if (result.tooMany) {
        refuse(tooManyText(archive, result.entries, limit));
        return false;
    }
    if (result.tooDeep) {
        refuse(u"The TDS was refused: "_s + archive + u" would make files and folders "_s +
               QString::number(result.entries.depth) +
               u" levels deep, and it may make them at most "_s +
               QString::number(Tds::kDeepestName) + u" deep."_s);
        return false;
    }
    if (result.tooLarge) {
        refuse(u"The TDS was refused: "_s + archive +
               (result.size < 0 ? u" does not tell its unpacked size"_s
                                : u" unpacks to "_s + QString::number(result.size) + u" bytes"_s) +
               u", and it may take at most "_s + QString::number(limit) +
               u" bytes (the free space in "_s + m_input.documents.shownPath() +
               u", and never more than "_s + QString::number(most) + u")."_s);
        return false;
    }
    if (result.status != 0) {
        refuse(failureText(kind, archive, result));
        return false;
    }
    // The listing was checked; what was unpacked is looked at all the same.
    m_unsafeEntry = result.unsafeEntry;
    return true;
}

bool MakeTds::acceptTree()
{
    if (m_unsafeEntry.isEmpty())
        return true;
    refuse(unsafeEntryText(m_unsafeEntry));
    return false;
}

void MakeTds::refuse(const QString& why)
{
    // tmpfolder is cleared along with the folder, so that no later step takes up a path that is
    // gone; m_made is still asked for its shown path, for the message.
    m_made.remove();
    Module1::tmpfolder.clear();
    // why may be a program's words, which need not end a sentence.
    const QString sentence = why.endsWith(u'.') ? why : why + u'.';
    Ui::message(sentence + u" The work folder "_s + m_made.shownPath() + u" has been removed."_s);
}

bool MakeTds::stageLooseFiles()
{
    // The tests below are made on the names as foundryName and familyName return them, not on what
    // was typed, because these are the ones that go into the folder paths.
    const QString foundry = Tds::foundryName(m_input.foundry);
    const QString family = Tds::familyName(m_input.family);
    if (foundry.isEmpty() || family.isEmpty()) {
        Ui::message(u"You may not leave foundry or family names unspecified"_s);
        return false;
    }
    if (!Tds::isPlainFolderName(foundry) || !Tds::isPlainFolderName(family)) {
        Ui::message(u"Foundry and family names become folder names: they may not "
                    "hold \"/\" or be \".\" or \"..\"."_s);
        return false;
    }
    // The work folder is made only once the names allow its layout.
    if (!makeWorkFolder())
        return false;
    const QString suffix = Tds::familySuffix(foundry, family);
    const QString made = m_made.checkedPath();
    if (made.isEmpty())
        return false;
    for (const QString& folder : Tds::skeletonFolders(suffix)) {
        if (!QDir(made).mkpath(folder)) {
            Ui::message(u"Error creating TDS in "_s + made);
            return false;
        }
    }

    // listFile fills flist and fitem side by side: entry i of one is the listed name of path i in
    // the other. Both are emptied together, as a leftover in either would shift the pairs in the
    // loop below.
    Module1::flist.clear();
    Module1::fitem.clear();
    for (const QString& item : std::as_const(m_input.dropped)) {
        if (QFileInfo(item).isDir())
            Module1::Xfolder(item);
        else
            Module1::listFile(item);
    }
    for (qsizetype i = 0; i < Module1::fitem.size(); ++i) {
        if (!copyLooseFile(Module1::fitem.at(i), Module1::flist.at(i), suffix))
            return false;
    }
    return true;
}

bool MakeTds::copyLooseFile(const QString& path, const QString& listed, const QString& suffix)
{
    // The place is worked out from the file's name, not from the folder it came from, so two
    // dropped files a/x.tfm and b/x.tfm get the same target.
    const Tds::Placement place = Tds::placeFile(QFileInfo(path).fileName(), suffix);
    if (place.isMap)
        m_maps << listed;
    // A later file of the same name replaces an earlier one.
    const QString target = m_made.checkedFilePath(place.folder + u'/' + place.name);
    if (target.isEmpty())
        return false;
    // QFile::copy does not overwrite, so without this removal the second of two files with one
    // target would fail. Removing a target that is not there does no harm.
    QFile::remove(target);
    QFile file(path);
    if (file.copy(target))
        return true;
    Ui::message(u"Error copying file "_s + path + u'\n' + u"ErrorCode="_s +
                QString::number(file.error()));
    Module1::ShowInFinder(m_made.shownPath());
    return false;
}

void MakeTds::checkFontMaterial(const QString& made)
{
    // One map file settles it without a search. m_maps must therefore be filled before this call,
    // for a dropped TDS as well as for loose files.
    m_notFontTDS = m_maps.isEmpty() && !Module1::searchfolder(made, u"tfm\tfd\tpfb\tvf\tsty"_s);
}

void MakeTds::reportDuplicateMaps() const
{
    for (const QString& map : m_maps) {
        const QString name = QFileInfo(map).fileName();
        QStringList installed;
        // The keys are compared one by one because an exact lookup would miss a difference in
        // case: Foo.map must match an installed foo.map. Every match is gathered first, so the
        // user sees one message for a staged map, however many installed files it matches.
        for (auto it = Module1::mapdict.cbegin(); it != Module1::mapdict.cend(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                installed << it.value();
        }
        if (installed.isEmpty())
            continue;
        Ui::message(u"There are map files in your texmf trees that are the same as "
                    "one you are installing, perhaps with different case. See "
                    "log."_s);
        Module1::logs = u"Matches to "_s + map;
        Module1::addtolog();
        Module1::logs = installed.join(u'\n');
        Module1::addtolog();
    }
}
