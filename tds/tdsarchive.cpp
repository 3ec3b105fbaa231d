#include "tds/tdsarchive.h"

#include "platform/process.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace Tds {

namespace {

// The status when the stand-in link could not be made: unzip never ran.
constexpr int kNoLink = 1;

UnpackResult unpackNamed(ArchiveKind kind, const QString& archive, const QString& workFolder)
{
    const ProgramCall list = listMembersCall(kind, archive);
    const Platform::ProcessResult listed =
        Platform::runProgram(list.program, list.arguments, {}, Platform::kDefaultTimeoutMs,
                             Platform::ErrorChannel::Apart);
    if (listed.exitCode != 0)
        return {listed.exitCode, {}};
    // A name holding a line feed is checked piece by piece, which can only
    // refuse more.
    for (const QString& member : QString::fromUtf8(listed.output).split(u'\n')) {
        if (leavesFolder(member))
            return {0, member};
    }
    const ProgramCall unpack = unpackCall(kind, archive, workFolder);
    return {Platform::runProgram(unpack.program, unpack.arguments).exitCode, {}};
}

} // namespace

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
        return {u"unzip"_s, {u"-Z1"_s, archive}};
    // tar escapes line feeds and backslashes in the names it lists.
    return {u"tar"_s, {u"-tf"_s, archive}};
}

ProgramCall unpackCall(ArchiveKind kind, const QString& archive, const QString& workFolder)
{
    if (kind == ArchiveKind::Zip)
        return {u"unzip"_s, {u"-q"_s, archive, u"-d"_s, workFolder}};
    return {u"tar"_s, {u"-xf"_s, archive, u"-C"_s, workFolder, u"--no-same-owner"_s}};
}

ProgramCall copyIntoCall(const QString& item, const QString& workFolder)
{
    return {u"cp"_s, {u"-R"_s, u"--"_s, item, workFolder}};
}

bool leavesFolder(const QString& member)
{
    if (member.startsWith(u'/'))
        return true;
    const QStringList parts = member.split(u'/');
    return parts.contains(".."_L1);
}

UnpackResult unpackArchive(ArchiveKind kind, const QString& archive, const QString& workFolder)
{
    if (kind != ArchiveKind::Zip)
        return unpackNamed(kind, archive, workFolder);
    // unzip reads wild cards in the archive's name ("*", "?", "[...]") and
    // would open every archive they match; a link with a plain name in a
    // private folder stands in for it.
    QTemporaryDir linkFolder;
    const QString link = linkFolder.filePath(u"archive.zip"_s);
    if (!linkFolder.isValid() || !QFile::link(QFileInfo(archive).absoluteFilePath(), link))
        return {kNoLink, {}};
    return unpackNamed(kind, link, workFolder);
}

} // namespace Tds
