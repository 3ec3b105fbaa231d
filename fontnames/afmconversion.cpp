/*
 * Chooses a converter by file extension and runs it in a work folder. makeAfmText copies the font
 * there and passes the bare name to convertCopy, which runs the tool and reports which file to
 * read; makeAfmText then turns that name into a full path.
 */
#include "fontnames/afmconversion.h"

#include "core/toolrun.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {
const char* const kAfmText = "tmp.afm";
}

QString afmTool(const QString& nameOrExtension)
{
    const auto endsWith = [&](const char* end) {
        return nameOrExtension.endsWith(QLatin1String(end), Qt::CaseInsensitive);
    };
    if (endsWith(".pfb") || endsWith(".pfa"))
        return u"t1rawafm"_s;
    if (endsWith(".ttf"))
        return u"ttf2afm"_s;
    return {};
}

QStringList afmToolArguments(const QString& fileName)
{
    return {u"-o"_s, QLatin1String(kAfmText), u"./"_s + fileName};
}

QString convertCopy(const QString& fileName, const QString& extension, const QString& folder)
{
    const QString tool = afmTool(extension);
    if (tool.isEmpty())
        return fileName;
    // A failed conversion is shown; what it wrote all the same is read.
    toolRun(Platform::texProgram(tool), afmToolArguments(fileName), folder, true);
    // The result depends on whether the file is there, not on the exit status of the tool.
    const QString afm = QLatin1String(kAfmText);
    return QFileInfo::exists(QDir(folder).filePath(afm)) ? afm : QString();
}

QString makeAfmText(const QString& path, const QString& extension, const QString& folder)
{
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole path as the name.
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    // "--" ends the options of cp, so a path that begins with "-" is still taken as a file.
    if (!toolRun(u"/bin/cp"_s, {u"--"_s, path, QDir(folder).filePath(name)}, {}, true).ok())
        return {};
    const QString afm = convertCopy(name, extension, folder);
    return afm.isEmpty() ? QString() : QDir(folder).filePath(afm);
}

} // namespace Module1
