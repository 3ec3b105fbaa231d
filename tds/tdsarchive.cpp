#include "tds/tdsarchive.h"

#include "platform/optionvariables.h"
#include "platform/process.h"
#include "platform/textbytes.h"
#include "tds/stagedtree.h"
#include "tds/zipnames.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Tds {

namespace {

// The status when nothing was unpacked though no program failed.
constexpr int kNotUnpacked = 1;
// The locale unzip lists and writes names in: a UTF-8 one, where it takes the
// name of a Unicode Path field as it stands (listMembersCall).
const QStringList kUnzipLocale = {u"LC_ALL=C.UTF-8"_s};
// The least a member takes on disk.
constexpr qint64 kMemberBlock = 4096;
// Joins a name's components for sorting: no name holds it, and it sorts first.
constexpr char kJoint = '\0';

// A name's components as bytes, empty ones kept: split at each slash and,
// when asked, at each backslash.
QList<QByteArrayView> components(QByteArrayView name, bool backslashSeparates)
{
    QList<QByteArrayView> parts;
    qsizetype start = 0;
    for (qsizetype at = 0; at <= name.size(); ++at) {
        if (at == name.size() || name.at(at) == '/' ||
            (backslashSeparates && name.at(at) == '\\')) {
            parts << name.sliced(start, at - start);
            start = at + 1;
        }
    }
    return parts;
}

// program (unzip, zipinfo as "unzip -Z", or tar) with arguments, its option
// variables unset.
ProgramCall archiveProgram(const QString& program, const QStringList& arguments,
                           const QStringList& environment = {})
{
    return {Platform::kOptionsClearingProgram, Platform::optionsCleared(program, arguments),
            environment};
}

ProgramCall unzip(const QStringList& arguments, const QStringList& environment = {})
{
    return archiveProgram(u"unzip"_s, arguments, environment);
}

ProgramCall tar(const QStringList& arguments)
{
    return archiveProgram(u"tar"_s, arguments);
}

// The path a member's name is written to, its components joined by kJoint:
// empty and "." components make nothing, but for a zip's last "." of a file,
// which unzip writes as "_".
QByteArray writtenPath(ArchiveKind kind, QByteArrayView member)
{
    QByteArray path;
    const QList<QByteArrayView> parts = components(member, false);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QByteArrayView part = parts.at(i);
        if (kind == ArchiveKind::Zip && i == parts.size() - 1 && part == ".")
            part = "_";
        if (part.isEmpty() || part == ".")
            continue;
        if (!path.isEmpty())
            path += kJoint;
        path += part;
    }
    return path;
}

Platform::ProcessResult run(const ProgramCall& call)
{
    return Platform::runProgram(call.program, call.arguments, {}, Platform::kByRunKind,
                                Platform::ErrorChannel::Apart, call.environment);
}

UnpackResult failed(const Platform::ProcessResult& result)
{
    return {result.exitCode, QString::fromLocal8Bit(result.errors + result.output).trimmed(), {}};
}

// Nothing was unpacked, for the reason why, though no program failed.
UnpackResult notUnpacked(const QString& why)
{
    UnpackResult result{kNotUnpacked, why, {}};
    result.fromProgram = false;
    return result;
}

// The members of an archive: their names as listed and as the archive holds
// them, the paths they are written to, as bytes, and whether unzip takes
// backslashes in them for slashes.
struct MemberPaths {
    QByteArrayList listed;
    QByteArrayList names; // one for each listed name, as the archive holds it
    QByteArrayList paths; // one for each listed name
    bool backslashesSeparate = false;
    QString error = {}; // why a zip's names cannot be judged; "" when they can
    // For a zip, whether unzip makes a folder of each member (unzipMakesFolder).
    QList<bool> folders = {};
    // For a zip, each member's file name, which its Unicode Path (its name
    // then) may give another.
    QByteArrayList fileNames = {};
};

// Why unzip would not write a zip's members as their paths are judged: a
// file member whose path leaves no name for the file (unzip fails on it),
// a file where a folder member or a name below it makes a folder (unzip
// fails on the one that comes second), or two file members written to one
// path (unzip would stop to ask whether the second replaces the first). ""
// when each is written as judged.
QString unwrittenMember(const MemberPaths& members)
{
    // Each by its own bytes: unzip's listing shows names alike that its code
    // page maps to one character, or that differ in a control byte. Unicode
    // Paths alike tell their members apart by the file names beside them.
    const auto quoted = [](const QByteArray& bytes) {
        return u"'"_s + Platform::bytesShownApart(bytes) + u"'"_s;
    };
    const auto name = [&](qsizetype i) {
        const QByteArray& fileName = members.fileNames.at(i);
        return quoted(members.names.at(i)) + (fileName == members.names.at(i)
                                                  ? QString()
                                                  : u" (stored as "_s + quoted(fileName) + u')');
    };
    // Each folder made, by the first member that makes it.
    QHash<QByteArray, qsizetype> folders;
    const auto makes = [&folders](const QByteArray& folder, qsizetype i) {
        if (!folders.contains(folder))
            folders.insert(folder, i);
    };
    for (qsizetype i = 0; i < members.paths.size(); ++i) {
        const QByteArray path = writtenPath(ArchiveKind::Zip, members.paths.at(i));
        for (qsizetype at = path.indexOf(kJoint); at >= 0; at = path.indexOf(kJoint, at + 1))
            makes(path.first(at), i);
        if (members.folders.at(i) && !path.isEmpty())
            makes(path, i);
    }
    QHash<QByteArray, qsizetype> files;
    for (qsizetype i = 0; i < members.paths.size(); ++i) {
        if (members.folders.at(i))
            continue;
        const QByteArray& bytes = members.paths.at(i);
        if (bytes.isEmpty() || bytes.endsWith('/'))
            return u"unzip would make no file of the member "_s + name(i) +
                   u", whose name ends in bytes that it drops"_s;
        const QByteArray path = writtenPath(ArchiveKind::Zip, bytes);
        if (const auto folder = folders.constFind(path); folder != folders.cend())
            return u"the member "_s + name(i) + u" would make a file where "_s + name(*folder) +
                   u" makes a folder"_s;
        if (const auto first = files.constFind(path); first != files.cend())
            return u"two members, "_s + name(*first) + u" and "_s + name(i) +
                   u", would make one file"_s;
        files.insert(path, i);
    }
    return {};
}

// The paths of the members of archive, whose names listMembersCall listed.
MemberPaths memberPaths(ArchiveKind kind, const QString& archive, const QByteArray& listing)
{
    // A tar's names as the listing's bytes: decoded as UTF-8, names in
    // another encoding would lose their bytes to replacement characters, and
    // many names would count as one. A name holding a line feed is checked
    // piece by piece, which can only refuse more.
    if (kind != ArchiveKind::Zip) {
        const QByteArrayList names = listing.split('\n');
        return {names, names, names};
    }
    // unzip lists a control byte as a name may hold "^A" as it stands, and
    // drops it when it writes the name: the names are read as bytes, and must
    // be the ones unzip lists, or what it makes would not be what is judged.
    const ZipMembers read = readZipMembers(archive);
    if (!read.error.isEmpty())
        return {{}, {}, {}, false, read.error};
    MemberPaths members{listing.split('\n'), {}, {}};
    members.listed.removeLast(); // what follows the last line end
    for (qsizetype i = 0; i < read.members.size() && i < members.listed.size(); ++i) {
        const ZipMember& member = read.members.at(i);
        if (!unzipLists(member, members.listed.at(i)))
            break;
        members.names << storedName(member);
        members.fileNames << member.name;
        members.paths << unzipPath(member);
        members.folders << unzipMakesFolder(member);
        members.backslashesSeparate |= unzipSplitsAtBackslashes(member);
    }
    if (members.paths.size() != read.members.size() ||
        members.paths.size() != members.listed.size())
        return {{},
                {},
                {},
                false,
                u"unzip lists other member names than the archive's central directory holds"_s};
    return members;
}

UnpackResult unpackNamed(ArchiveKind kind, const QString& archive, const QString& workFolder,
                         qint64 limit)
{
    const Platform::BusyRuns busy(u"Unpacking the archive"_s);
    const Platform::ProcessResult listed = run(listMembersCall(kind, archive));
    if (listed.exitCode != 0)
        return failed(listed);
    const MemberPaths members = memberPaths(kind, archive, listed.output);
    if (!members.error.isEmpty())
        return notUnpacked(members.error);
    for (qsizetype i = 0; i < members.paths.size(); ++i) {
        if (leavesFolder(members.paths.at(i)))
            return {0, {}, QString::fromUtf8(members.listed.at(i))};
    }
    if (kind == ArchiveKind::Zip) {
        if (const QString unwritten = unwrittenMember(members); !unwritten.isEmpty())
            return notUnpacked(unwritten);
    }
    UnpackResult result;
    // Every member and every folder its name implies takes a block on disk,
    // whatever bytes it states: a few deep names make many folders.
    result.entries = entriesMade(kind, members.paths);
    if (result.entries.count > std::min(mostMembers(limit), mostEntries(result.entries.members))) {
        result.tooMany = true;
        return result;
    }
    if (result.entries.depth > kDeepestName) {
        result.tooDeep = true;
        return result;
    }
    const Platform::ProcessResult sizes = run(sizeListingCall(kind, archive));
    if (sizes.exitCode != 0)
        return failed(sizes);
    const QString listing = QString::fromUtf8(sizes.output);
    // A link would lead the members after it, or a later copy, out of the folder.
    result.linkMember = firstLinkMember(kind, listing);
    if (!result.linkMember.isEmpty())
        return result;
    result.size = unpackedSize(kind, listing);
    if (result.size < 0 || result.size > limit) {
        result.tooLarge = true;
        return result;
    }
    const auto succeeded = [fromWindows = members.backslashesSeparate](int status) {
        return status == 0 || (fromWindows && status == 1);
    };
    // The stated sizes may lie: what the members really unpack to is counted,
    // and the count stops past the limit.
    const ProgramCall contents = contentsCall(kind, archive);
    const Platform::OutputCount counted =
        Platform::countOutput(contents.program, contents.arguments, limit);
    if (counted.overLimit) {
        result.size = counted.bytes;
        result.tooLarge = true;
        return result;
    }
    if (!succeeded(counted.exitCode))
        return {counted.exitCode, QString::fromLocal8Bit(counted.errors).trimmed(), {}};
    result.size = counted.bytes;
    const Platform::ProcessResult unpacked = run(unpackCall(kind, archive, workFolder));
    if (!succeeded(unpacked.exitCode))
        return failed(unpacked);
    // The listing does not show every link as one (a zip member's mode as
    // made on another system): what was unpacked tells.
    result.unsafeEntry = firstUnsafeEntry(workFolder);
    return result;
}

} // namespace

Entries entriesMade(ArchiveKind kind, const QByteArrayList& members)
{
    // Each name as its components joined by a byte no name holds, so that
    // sorted, the names below a folder follow it without a gap; then each
    // name makes the components it does not share with the one before.
    QByteArrayList names;
    names.reserve(members.size());
    for (const QByteArray& member : members) {
        if (QByteArray name = writtenPath(kind, member); !name.isEmpty())
            names << name;
    }
    std::sort(names.begin(), names.end());
    const auto endsComponent = [](const QByteArray& text, qsizetype at) {
        return at == text.size() || text.at(at) == kJoint;
    };
    Entries entries;
    QByteArray previous;
    for (const QByteArray& name : std::as_const(names)) {
        const qint64 levels = name.count(kJoint) + 1;
        entries.depth = std::max(entries.depth, levels);
        if (name == previous)
            continue;
        ++entries.members;
        const qsizetype shortest = std::min(name.size(), previous.size());
        qsizetype at = 0;
        qint64 shared = 0;
        for (; at < shortest && name.at(at) == previous.at(at); ++at) {
            if (name.at(at) == kJoint)
                ++shared;
        }
        if (!previous.isEmpty() && endsComponent(name, at) && endsComponent(previous, at))
            ++shared;
        entries.count += levels - shared;
        previous = name;
    }
    return entries;
}

qint64 mostMembers(qint64 limit)
{
    return std::max(limit / kMemberBlock, kFewestEntries);
}

qint64 mostEntries(qint64 members)
{
    return std::max(members * kEntriesPerMember, kFewestEntries);
}

ArchiveKind archiveKind(const QString& fileName)
{
    if (fileName.endsWith(".zip"_L1, Qt::CaseInsensitive))
        return ArchiveKind::Zip;
    if (fileName.endsWith(".tgz"_L1, Qt::CaseInsensitive))
        return ArchiveKind::Tgz;
    return ArchiveKind::None;
}

ProgramCall listMembersCall(ArchiveKind kind, const QString& archive)
{
    if (kind == ArchiveKind::Zip)
        return unzip({u"-Z1"_s, archive}, kUnzipLocale);
    // tar escapes line feeds and backslashes in the names it lists.
    return tar({u"-tf"_s, archive});
}

ProgramCall unpackCall(ArchiveKind kind, const QString& archive, const QString& workFolder)
{
    if (kind == ArchiveKind::Zip)
        return unzip({u"-q"_s, archive, u"-d"_s, workFolder}, kUnzipLocale);
    return tar({u"-xf"_s, archive, u"-C"_s, workFolder, u"--no-same-owner"_s});
}

ProgramCall sizeListingCall(ArchiveKind kind, const QString& archive)
{
    // zipinfo's listing: one line per member, then the totals.
    if (kind == ArchiveKind::Zip)
        return unzip({u"-Z"_s, archive});
    return tar({u"-tvf"_s, archive});
}

ProgramCall contentsCall(ArchiveKind kind, const QString& archive)
{
    if (kind == ArchiveKind::Zip)
        return unzip({u"-p"_s, archive});
    return tar({u"-xOf"_s, archive});
}

qint64 unpackedSize(ArchiveKind kind, const QString& listing)
{
    if (kind == ArchiveKind::Zip) {
        // "2 files, 2001 bytes uncompressed, 1980 bytes compressed:  1.0%"
        static const QRegularExpression total(u"^\\d+ files?, (\\d+) bytes uncompressed"_s,
                                              QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = total.match(listing);
        bool ok = false;
        const qint64 size = match.hasMatch() ? match.captured(1).toLongLong(&ok) : -1;
        return ok ? size : -1;
    }
    // "-rw-r--r-- user/group 2000 2024-01-01 12:00 name": the third field;
    // devices ("8,1") and empty lines take nothing.
    qint64 size = 0;
    for (const QString& line : listing.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.simplified().split(u' ');
        bool ok = false;
        const qint64 bytes = fields.size() > 2 ? fields.at(2).toLongLong(&ok) : 0;
        if (ok)
            size += bytes;
    }
    return size;
}

QString firstLinkMember(ArchiveKind kind, const QString& listing)
{
    // A member's line starts with its mode, its kind first: "lrwxrwxrwx".
    // zipinfo: mode, version, system, size, flags, method, date, time, name;
    // tar: mode, owner, size, date, time, name (" -> target" for a link).
    static const QRegularExpression special(u"^[lhcbps][-rwxsStT]{9}\\s"_s);
    const int fieldsBeforeName = kind == ArchiveKind::Zip ? 8 : 5;
    for (const QString& line : listing.split(u'\n')) {
        if (!special.match(line).hasMatch())
            continue;
        // The name is what follows the fields, its own blanks kept.
        static const QRegularExpression field(u"\\S+\\s+"_s);
        qsizetype at = 0;
        for (int i = 0; i < fieldsBeforeName; ++i) {
            const QRegularExpressionMatch m =
                field.match(line, at, QRegularExpression::NormalMatch,
                            QRegularExpression::AnchorAtOffsetMatchOption);
            if (!m.hasMatch())
                return line; // a short line still names a link
            at = m.capturedEnd();
        }
        const QString name = line.mid(at);
        const qsizetype arrow = name.indexOf(u" -> "_s);
        return arrow < 0 ? name : name.left(arrow);
    }
    return {};
}

bool leavesFolder(QByteArrayView member)
{
    if (member.startsWith('/') || member.startsWith('\\'))
        return true;
    return components(member, true).contains("..");
}

UnpackResult unpackArchive(ArchiveKind kind, const QString& archive, const QString& workFolder,
                           qint64 limit)
{
    if (kind != ArchiveKind::Zip)
        return unpackNamed(kind, archive, workFolder, limit);
    // unzip reads wild cards in the archive's name ("*", "?", "[...]") and
    // would open every archive they match; a link with a plain name in a
    // private folder stands in for it.
    QTemporaryDir linkFolder;
    const QString link = linkFolder.filePath(u"archive.zip"_s);
    if (!linkFolder.isValid() || !QFile::link(QFileInfo(archive).absoluteFilePath(), link))
        return notUnpacked(u"no stand-in link to the archive could be made"_s);
    UnpackResult result = unpackNamed(kind, link, workFolder, limit);
    result.message.replace(link, QFileInfo(archive).fileName());
    return result;
}

} // namespace Tds
