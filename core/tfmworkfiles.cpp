/*
 * Gathers a font's files in a work folder and runs the TeX property list programs on them there.
 * makeVpls does the whole path itself: one kpsewhich lookup for all names, the copies, then a
 * vftovp run for each name. makePl copies nothing, so name.tfm must already lie in the folder, for
 * instance through fetch. Old output is removed before each run, so a leftover list cannot pass
 * for a new one.
 */
#include "core/tfmworkfiles.h"

#include "core/kpsewhich.h"
#include "platform/paths.h"
#include "platform/plainname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace TfmWorkFiles {

namespace {

// "./" keeps a name that begins with "-" from being read as an option.
QString local(const QString& name, const char* extension)
{
    return u"./"_s + name + QLatin1String(extension);
}

// Copies found (kpsewhich's answer for fileName; "" for none) into folder as
// fileName.
bool copyFound(const QString& folder, const QString& fileName, const QString& found)
{
    if (found.isEmpty())
        return false;
    const QString copy = QDir(folder).filePath(fileName);
    // Without this test the removal below would delete the very file that is to be copied. A copy
    // that does not exist yet resolves to "" and so differs from an existing source.
    if (QFileInfo(found).canonicalFilePath() == QFileInfo(copy).canonicalFilePath())
        return true; // kpsewhich found the copy itself
    // QFile::copy refuses to overwrite, so the earlier copy has to go first.
    QFile::remove(copy);
    return QFile::copy(found, copy);
}

} // namespace

bool fetch(const QString& folder, const QString& name, const QString& extension)
{
    if (folder.isEmpty() || !Platform::isPlainName(name))
        return false;
    return copyFound(folder, name + extension, Module1::kpsewhichPath(name + extension));
}

QStringList vftovpArguments(const QString& name, const char* output)
{
    return {local(name, ".vf"), local(name, ".tfm"), local(name, output)};
}

QStringList tftoplArguments(const QString& name)
{
    return {local(name, ".tfm"), local(name, ".pl")};
}

QStringList vptovfArguments(const QString& name)
{
    return {local(name, ".vpl"), local(name, ".vf"), local(name, ".tfm")};
}

QHash<QString, QString> makeVpls(const QString& folder, const QStringList& names)
{
    QStringList plain;
    QStringList files;
    for (const QString& name : names) {
        if (folder.isEmpty() || !Platform::isPlainName(name))
            continue;
        // The VPL's presence after the run is the only sign of success, so one from an earlier run
        // must not survive.
        QFile::remove(QDir(folder).filePath(name + u".vpl"_s));
        plain << name;
        files << name + u".tfm"_s << name + u".vf"_s;
    }
    QHash<QString, QString> vpls;
    if (plain.isEmpty())
        return vpls;
    const QHash<QString, QString> found = Module1::kpsewhichPaths(files);
    for (const QString& name : std::as_const(plain)) {
        // The outcome of the copies is not looked at here; a name without a VPL after the run is
        // simply absent from the result.
        for (const QString& file : {name + u".tfm"_s, name + u".vf"_s})
            copyFound(folder, file, found.value(file));
        Platform::runProgram(Platform::texProgram(u"vftovp"_s), vftovpArguments(name), folder);
        const QString vpl = QDir(folder).filePath(name + u".vpl"_s);
        if (QFileInfo(vpl).isFile())
            vpls.insert(name, vpl);
    }
    return vpls;
}

Platform::ProcessResult makePl(const QString& folder, const QString& name)
{
    // A refusal takes the shape of a failed run, exit code 1 with a message as output, so callers
    // handle both alike.
    if (folder.isEmpty() || !Platform::isPlainName(name))
        return {1, "no work folder or no plain name", false, {}};
    QFile::remove(QDir(folder).filePath(name + u".pl"_s));
    return Platform::runProgram(Platform::texProgram(u"tftopl"_s), tftoplArguments(name), folder);
}

QByteArray fontTableDocument(const QString& name)
{
    const QStringList lines = {
        u"\\documentclass{article}"_s,
        u"\\usepackage{lmodern}"_s,
        u"\\usepackage{fonttable}"_s,
        u"\\pagestyle{empty}"_s,
        u"\\parindent0pt"_s,
        u"\\begin{document}"_s,
        u"Font table for: "_s + name + u".tfm"_s,
        u"\\fonttable{"_s + name + u'}',
        u"\\end{document}"_s,
    };
    return (lines.join(u'\n') + u'\n').toUtf8();
}

} // namespace TfmWorkFiles
