/*
 * Keeps one finished copy of updmap-sys's two output folders for each state of the TeX
 * installation. The constructor hashes that state into the template's folder name; fill() then
 * works under a lock file beside that folder. It either copies an existing template into the
 * sandbox, or runs updmap in the sandbox and copies the result back out. That the folder exists is
 * the only sign that a template is complete, so it comes into being by a rename alone.
 */
#include "tests/kit/maptemplate.h"

#include "platform/paths.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace {

const QString kVar = QStringLiteral("/texmf-var");
const QString kConfig = QStringLiteral("/texmf-config");

QStringList kpsewhichLines(const QStringList& args)
{
    return QString::fromLocal8Bit(
               Platform::runProgram(Platform::texProgram(QStringLiteral("kpsewhich")), args).output)
        .split(u'\n', Qt::SkipEmptyParts);
}

// The added slash keeps /tmp/box2 from counting as inside /tmp/box. The test is on text alone, so
// both paths must be spelled the same way.
bool isInside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

// A file's place, size and time: enough to see it change.
QByteArray stamp(const QString& path)
{
    // A missing file has an empty canonical path but still adds a line, so the key also changes
    // when the file appears later.
    const QFileInfo info(path);
    return (info.canonicalFilePath() + u' ' + QString::number(info.size()) + u' ' +
            QString::number(info.lastModified().toMSecsSinceEpoch()) + u'\n')
        .toUtf8();
}

// What updmap-sys reads outside the sandbox, as one hash.
QString installationKey(const QString& sandboxRoot)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(stamp(Platform::texProgram(QStringLiteral("updmap-sys"))));
    for (const QString& cfg :
         kpsewhichLines({QStringLiteral("-all"), QStringLiteral("updmap.cfg")})) {
        // Sandbox paths differ from run to run; hashed, they would give each sandbox a key of its
        // own and no template would be shared.
        if (isInside(cfg, sandboxRoot))
            continue;
        QFile file(cfg);
        hash.addData(cfg.toUtf8());
        if (file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
    }
    const QStringList trees =
        kpsewhichLines({QStringLiteral("-expand-braces=$TEXMFDBS")}).join(u':').split(u':');
    for (QString tree : trees) {
        // In a kpathsea path "!!" marks a tree searched through its ls-R only. It is no part of
        // the folder name: "!!/opt/texmf" has to become "/opt/texmf/ls-R".
        tree.remove(QStringLiteral("!!"));
        if (!tree.isEmpty() && !isInside(tree, sandboxRoot))
            hash.addData(stamp(tree + QStringLiteral("/ls-R")));
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Copies what lies below from into to: files as new files, links as links
// (updmap-sys links pdftex.map to the variant it chose).
bool copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const Platform::ProcessResult r =
        Platform::runProgram(QStringLiteral("cp"), {QStringLiteral("-R"), QStringLiteral("--"),
                                                    from + QStringLiteral("/."), to});
    if (r.exitCode != 0)
        ADD_FAILURE() << "cannot copy " << from.toStdString() << ": " << r.output.toStdString();
    return r.exitCode == 0;
}

} // namespace

MapTemplate::MapTemplate(const QString& cacheFolder, const QString& sandboxRoot)
    : m_folder(cacheFolder + QStringLiteral("/updmap-") + installationKey(sandboxRoot))
{}

bool MapTemplate::fill(const QString& texmfsysvar, const QString& texmfsysconfig,
                       const std::function<bool()>& runUpdmap) const
{
    // The lock file lies in the cache folder, which must exist before the lock can be taken.
    QDir().mkpath(QFileInfo(m_folder).path());
    QLockFile lock(m_folder + QStringLiteral(".lock"));
    lock.setStaleLockTime(0); // stale only when its process has gone
    if (!lock.lock()) {
        ADD_FAILURE() << "cannot lock the template " << m_folder.toStdString();
        return false;
    }
    // Looked at only under the lock, so a process that waited here finds the template its
    // predecessor made.
    if (QFileInfo(m_folder).isDir()) {
        lock.unlock(); // a template never changes once made
        return copyTree(m_folder + kVar, texmfsysvar) &&
               copyTree(m_folder + kConfig, texmfsysconfig);
    }
    if (!runUpdmap())
        return false;
    // Made whole beside its place, then renamed: no process sees half of it.
    const QString part = m_folder + QStringLiteral(".part");
    // Leftovers of a process that died while copying would otherwise be merged into the new
    // template, as cp adds to a folder that is already there.
    QDir(part).removeRecursively();
    if (!copyTree(texmfsysvar, part + kVar) || !copyTree(texmfsysconfig, part + kConfig) ||
        !QDir().rename(part, m_folder)) {
        ADD_FAILURE() << "cannot make the template " << m_folder.toStdString();
        return false;
    }
    return true;
}
