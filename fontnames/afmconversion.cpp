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

QString makeAfmText(const QString& path, const QString& extension, const QString& folder)
{
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const QString copy = QDir(folder).filePath(name);
    if (!toolRun(u"/bin/cp"_s, {u"--"_s, path, copy}, {}, true).ok())
        return {};
    const QString tool = afmTool(extension);
    if (tool.isEmpty())
        return copy;
    // A failed conversion is shown; what it wrote all the same is read.
    toolRun(Platform::texProgram(tool), afmToolArguments(name), folder, true);
    const QString afm = QDir(folder).filePath(QLatin1String(kAfmText));
    return QFileInfo::exists(afm) ? afm : QString();
}

} // namespace Module1
