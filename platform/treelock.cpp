#include "platform/treelock.h"

#include "platform/shq.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

QString systemVarTree;
QString userVarTree;

QString knownFolder(const QString& path)
{
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

} // namespace

void setVariableTrees(const QString& systemVar, const QString& userVar)
{
    systemVarTree = knownFolder(systemVar);
    userVarTree = knownFolder(userVar);
}

QString treeLockFile(TreeWriter writer)
{
    const QString& folder = writer == TreeWriter::System ? systemVarTree : userVarTree;
    return folder.isEmpty() ? QString() : folder + u'/' + kTreeLockName;
}

QString lockTakingText(const ChainLock& lock)
{
    const QString folder = shq(QFileInfo(lock.file).path());
    const QString file = shq(lock.file);
    // The file is made owner-only before it is opened, and checked to be
    // the taker's own plain file after: nobody else can open it, and a
    // read-only descriptor could take the lock as well as any.
    const QString take =
        u"kw_lock=1\n"
        "if (umask 022 && /bin/mkdir -p %1) 2>/dev/null &&\n"
        "   [ -z \"$(/usr/bin/find -H %1 -maxdepth 0 -perm -0002 2>/dev/null)\" ] &&\n"
        "   [ ! -h %2 ] && (umask 077 && : >> %2) 2>/dev/null &&\n"
        "   { command exec 9>> %2; } 2>/dev/null &&\n"
        "   [ -f %2 ] && [ ! -h %2 ] && [ -O %2 ] && /bin/chmod 600 %2 2>/dev/null; then\n"
        "    /usr/bin/flock -n -E %3 9; kw_lock=$?\n"
        "fi\n"_s.arg(folder, file, QString::number(kLockHeld));
    if (lock.rights.isEmpty())
        return take;
    // The holder runs with the rights and ends at once; the lock stays with
    // a process of its own, which nothing else ends, until the chain ($1 to
    // the holder) has ended.
    const QString holder = take + u"[ \"$kw_lock\" -eq 0 ] || exit \"$kw_lock\"\n"
                                  "/usr/bin/setsid /bin/sh -c 'trap \"\" HUP INT TERM\n"
                                  "while kill -0 \"$1\" 2>/dev/null; do sleep 0.2; done' sh \"$1\" "
                                  "</dev/null >/dev/null 2>&1 &\n"_s;
    return shq(lock.rights) + u" /bin/sh -c "_s + shq(holder) + u" sh \"$$\"; kw_lock=$?\n"_s;
}

QString lockRefusalNote(const QString& path)
{
    if (path.isEmpty())
        return u":\n"_s;
    return u"if [ \"$kw_lock\" -eq %1 ]; then echo held > %2; else echo unmade > %2; fi\n"_s.arg(
        QString::number(kLockHeld), shq(path));
}

std::optional<LockRefusal> readLockRefusal(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll().trimmed() == "held" ? LockRefusal::Held : LockRefusal::Unmade;
}

} // namespace Platform
