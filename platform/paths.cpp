#include "platform/paths.h"

#include "platform/treefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

// The user's alone when the program makes it, whatever the umask: work and
// script folders are made in it, and another user who could rename them
// could put what the program then runs or installs in their place.
constexpr mode_t kMadeFolderMode = 0700;

// The writable standard location, made when missing; always absolute.
QString standardFolder(QStandardPaths::StandardLocation location)
{
    const QString path = QDir(QStandardPaths::writableLocation(location)).absolutePath();
    if (!QFileInfo::exists(path) && makeTreeFolder(path))
        ::chmod(QFile::encodeName(path).constData(), kMadeFolderMode);
    return path;
}

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

QString texbin()
{
    const QString overridden = qEnvironmentVariable("KERNWICK_TEXBIN");
    if (!overridden.isEmpty())
        return withoutTrailingSlash(overridden);
    const QString macStyle = u"/usr/texbin"_s;
    if (QFileInfo(macStyle).isDir())
        return macStyle;
    const QString kpsewhich = QStandardPaths::findExecutable(u"kpsewhich"_s);
    if (kpsewhich.isEmpty())
        return {};
    return QFileInfo(kpsewhich).absolutePath();
}

QString texProgram(const QString& program)
{
    return texbin() + u'/' + program;
}

QString homeFolder()
{
    return QDir::homePath();
}

QString documentsFolder()
{
    return standardFolder(QStandardPaths::DocumentsLocation);
}

QString preferencesFolder()
{
    return standardFolder(QStandardPaths::GenericConfigLocation);
}

QString temporaryFolder()
{
    return QDir::tempPath();
}

QString appFolder()
{
    const QString overridden = qEnvironmentVariable("KERNWICK_APPDIR");
    if (!overridden.isEmpty())
        return withoutTrailingSlash(overridden);
    const QString installed =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../share/kernwick"_s);
    if (QFileInfo(installed).isDir())
        return installed;
    return QStringLiteral(KERNWICK_STAGED_APPDIR);
}

} // namespace Platform
