#include "fontnames/afmconversion.h"

#include "core/toolrun.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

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
        return QStringLiteral("t1rawafm");
    if (endsWith(".ttf"))
        return QStringLiteral("ttf2afm");
    return {};
}

QStringList afmToolArguments(const QString& fileName)
{
    return {QStringLiteral("-o"), QLatin1String(kAfmText), QStringLiteral("./") + fileName};
}

QString makeAfmText(const QString& path, const QString& extension, const QString& folder)
{
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const QString copy = QDir(folder).filePath(name);
    if (!runTool(QStringLiteral("/bin/cp"), {QStringLiteral("--"), path, copy}, {}, true))
        return {};
    const QString tool = afmTool(extension);
    if (tool.isEmpty())
        return copy;
    // A failed conversion is shown; what it wrote all the same is read.
    runTool(Platform::texProgram(tool), afmToolArguments(name), folder, true);
    const QString afm = QDir(folder).filePath(QLatin1String(kAfmText));
    return QFileInfo::exists(afm) ? afm : QString();
}

} // namespace Module1
