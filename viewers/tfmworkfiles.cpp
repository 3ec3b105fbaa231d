/*
 * Turns a font name into readable property lists by copying the font's files into a work folder
 * and running TeX tools there. The functions share no state except the files in that folder, so
 * the order of calls matters: makePl reads a name.tfm that an earlier fetch or makeVpl must have
 * put there, while makeVpl does its own fetching.
 */
#include "viewers/tfmworkfiles.h"

#include "core/kpsewhich.h"
#include "platform/paths.h"
#include "platform/plainname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TfmWorkFiles {

namespace {

// "./" keeps a name that begins with "-" from being read as an option.
QString local(const QString& name, const char* extension)
{
    return QStringLiteral("./") + name + QLatin1String(extension);
}

} // namespace

bool fetch(const QString& folder, const QString& name, const QString& extension)
{
    if (folder.isEmpty() || !Platform::isPlainName(name))
        return false;
    const QString found = Module1::kpsewhichFile(name + extension);
    if (found.isEmpty())
        return false;
    const QString copy = QDir(folder).filePath(name + extension);
    // Must come before the remove below, which would otherwise delete the only source. A copy that
    // doesn't exist yet has an empty canonical path, so it never matches.
    if (QFileInfo(found).canonicalFilePath() == QFileInfo(copy).canonicalFilePath())
        return true; // kpsewhich found the copy itself
    // QFile::copy refuses to overwrite an existing file.
    QFile::remove(copy);
    return QFile::copy(found, copy);
}

QStringList vftovpArguments(const QString& name)
{
    // Inputs first, output last: "cmr10" gives ./cmr10.vf ./cmr10.tfm ./cmr10.vpl, which resolve
    // only with the work folder as current directory.
    return {local(name, ".vf"), local(name, ".tfm"), local(name, ".vpl")};
}

QStringList tftoplArguments(const QString& name)
{
    return {local(name, ".tfm"), local(name, ".pl")};
}

QString makeVpl(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || !Platform::isPlainName(name))
        return {};
    const QString vpl = QDir(folder).filePath(name + QStringLiteral(".vpl"));
    QFile::remove(vpl);
    fetch(folder, name, QStringLiteral(".tfm"));
    fetch(folder, name, QStringLiteral(".vf"));
    Platform::runProgram(Platform::texProgram(QStringLiteral("vftovp")), vftovpArguments(name),
                         folder);
    // Neither the fetches nor the exit code are checked; since the old file was removed, its
    // presence now is the test.
    return QFileInfo(vpl).isFile() ? vpl : QString();
}

Platform::ProcessResult makePl(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || !Platform::isPlainName(name))
        return {1, "no work folder or no plain name", false, {}};
    QFile::remove(QDir(folder).filePath(name + QStringLiteral(".pl")));
    return Platform::runProgram(Platform::texProgram(QStringLiteral("tftopl")),
                                tftoplArguments(name), folder);
}

QByteArray fontTableDocument(const QString& name)
{
    const QStringList lines = {
        QStringLiteral("\\documentclass{article}"),
        QStringLiteral("\\usepackage{lmodern}"),
        QStringLiteral("\\usepackage{fonttable}"),
        QStringLiteral("\\pagestyle{empty}"),
        QStringLiteral("\\parindent0pt"),
        QStringLiteral("\\begin{document}"),
        QStringLiteral("Font table for: ") + name + QStringLiteral(".tfm"),
        QStringLiteral("\\fonttable{") + name + u'}',
        QStringLiteral("\\end{document}"),
    };
    return (lines.join(u'\n') + u'\n').toUtf8();
}

} // namespace TfmWorkFiles
