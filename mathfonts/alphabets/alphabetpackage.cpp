/*
 * Finishes a build in the work folder: makePackage writes the package, then rewrites the fd file
 * if there is one, then copies the results into the TDS tree. The order matters, because the
 * copies must be of the finished package and the patched fd file. Each step reports by a message
 * string that is empty on success, and the first message ends the run. writeNewestWorkFolder
 * stands apart and is called by none of these steps.
 */
#include "mathfonts/alphabets/alphabetpackage.h"

#include "catalogue/fdparser.h"
#include "core/fdscale.h"
#include "mathfonts/alphabets/alphabetkinds.h"
#include "platform/plainname.h"
#include "platform/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Alphabets {

namespace {

// Patches the fd file in work when fontinst made one; "" when it is patched
// or there is none, else the message.
QString patchFdFile(const Platform::WorkFolder& work, const QString& fdName, const PackageJob& job)
{
    const std::optional<QStringList> fd = work.checkedEntries({fdName});
    // No message here: a job without an fd file is valid, and makeTdsTree checks the folder again
    // before it copies anything.
    if (!fd || fd->isEmpty())
        return {};
    QFile file;
    QString problem;
    if (!Platform::openJobFile(work, fdName, Platform::JobFile::Read, &file, &problem))
        return problem;
    const PatchedFd patched = patchFd(file.readAll(), job.styName);
    if (patched.families == 0)
        return u"No \\DeclareFontFamily found in "_s + fdName;
    if (patched.families > 1)
        return u"More than one \\DeclareFontFamily in "_s + fdName;
    // The patched file must still load the new font in its shape.
    const QList<FdShapeDeclaration> shapes =
        Module1::fdShapeDeclarations(QString::fromUtf8(patched.text));
    // Tested on the patched text before it is written, so when the font is not found the file on
    // disk stays as it was.
    if (std::none_of(shapes.begin(), shapes.end(), [&job](const FdShapeDeclaration& shape) {
            return shape.fontName() == job.fontName;
        }))
        return u"No shape of "_s + fdName + u" loads "_s + job.fontName;
    Platform::writeJobFile(work, fdName, patched.text, &problem);
    return problem;
}

// Copies work's files into the TDS folders; "" on success, else the message.
QString makeTdsTree(const PackageJob& job, const QString& fdName)
{
    const QString workPath = job.workFolder.checkedPath();
    if (workPath.isEmpty())
        return job.workFolder.replaced();
    const QDir work(workPath);
    // Vendor and family become parts of paths, so a name that is not plain ends the job before the
    // first mkpath.
    if (!Platform::isPlainName(job.vendor) || !Platform::isPlainName(job.family))
        return u"The folders of the base tfm cannot name TDS folders: "_s + job.vendor + u'/' +
               job.family;
    const QString sub = u'/' + job.vendor + u'/' + job.family;
    const QString latex = u"TDS/tex/latex"_s + sub;
    QList<std::pair<QString, QString>> copies = {
        {job.fontName + u".tfm"_s, u"TDS/fonts/tfm"_s + sub},
        {job.fontName + u".vf"_s, u"TDS/fonts/vf"_s + sub},
        {job.styName + u".sty"_s, latex},
    };
    // Only the fd file may be absent; if one of the other three is missing, its copy fails and
    // ends the job.
    if (QFileInfo(work.filePath(fdName)).isFile())
        copies.append({fdName, latex});
    for (const auto& [file, folder] : std::as_const(copies)) {
        if (!work.mkpath(folder))
            return u"Error creating TDS folder structure in "_s +
                   QDir::toNativeSeparators(job.workFolder.shownPath());
        const QString target = work.filePath(folder + u'/' + file);
        // QFile::copy refuses an existing target, so a copy left by an earlier run has to go
        // first.
        QFile::remove(target);
        if (!QFile::copy(work.filePath(file), target))
            return u"Unable to copy "_s + file + u" to "_s + QDir::toNativeSeparators(target);
    }
    return {};
}

} // namespace

QString scaleStem(const QString& styName)
{
    QString letters = styName;
    // Leaves the digits for letterForm: "my-cal_2" is "mycal2" at this point.
    letters.remove(u'-').remove(u'_').remove(u'=');
    return FdScale::letterForm(letters);
}

QByteArray packageText(const QString& styName, const QString& fontName, int kind, const QDate& date)
{
    const QString p = styName;
    // The scale macro is defined through \csname because p may hold digits or hyphens, which a
    // plainly written TeX command name cannot. \ExecuteOptionsX sets the default 1.0 before
    // \ProcessOptionsX reads the user's value, so the macro exists even without the option.
    const QStringList lines = {
        u"\\NeedsTeXFormat{LaTeX2e}"_s,
        u"\\ProvidesPackage{"_s + p + u"}["_s + date.toString(u"yyyy/MM/dd"_s) + u" v1 U/"_s +
            fontName + u']',
        u"\\RequirePackage{xkeyval}%"_s,
        u"\\define@key{"_s + p + u".sty}{scaled}[1.0]{%"_s,
        u"\\expandafter\\def\\csname "_s + p + u"@scale\\endcsname {#1}}%"_s,
        u"\\ExecuteOptionsX<"_s + p + u".sty>{scaled}%"_s,
        u"\\ProcessOptionsX<"_s + p + u".sty>\\relax%"_s,
        u"\\DeclareMathAlphabet{\\"_s + mathCommand(kind) + u"}{U}{"_s + fontName + u"}{m}{n}"_s,
        u"\\endinput"_s,
    };
    return (lines.join(u'\n') + u'\n').toUtf8();
}

QString fdFileName(const QString& fontName)
{
    return u'u' + fontName.toLower() + u".fd"_s;
}

PatchedFd patchFd(const QByteArray& fd, const QString& styName)
{
    static const QByteArray family = "\\DeclareFontFamily";
    // Lower-casing the bytes keeps their number, so an offset found in lower also fits fd.
    const QByteArray lower = fd.toLower();
    const QByteArray lowerFamily = family.toLower();
    PatchedFd patched;
    qsizetype at = -1;
    for (qsizetype from = 0; (from = lower.indexOf(lowerFamily, from)) >= 0;
         from += family.size()) {
        if (patched.families++ == 0)
            at = from;
    }
    // The text is still empty here, so a caller must look at families before using it.
    if (patched.families != 1)
        return patched;
    const QString stem = scaleStem(styName);
    const QByteArray macro = "\\" + stem.toUtf8() + "@@scale";
    // Splitting at ">" puts what follows a size range at the head of a piece: for "<-> ucal" that
    // is " ucal". Piece 0 lies before the first ">" and gets no macro.
    QList<QByteArray> pieces = fd.mid(at + family.size()).split('>');
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        // A "/" marks a substituted shape, as in "<->ssub * cmr/m/n", which names no font file to
        // scale.
        if (!pieces[i].contains('/'))
            pieces[i].prepend(" " + macro + " ");
    }
    patched.text = fd.left(at) + '\n' + FdScale::scaleDefinition(styName, stem).toUtf8() + family +
                   pieces.join('>') + '\n';
    return patched;
}

QString writeNewestWorkFolder(const Platform::WorkFolder& documents,
                              const Platform::WorkFolder& workFolder)
{
    QString problem;
    // Only the folder's name, as a text: whoever reads it holds the folder
    // it then names as it is then (newestWorkFolder).
    Platform::writeJobFile(documents, u"newesttmp.txt"_s,
                           QFileInfo(workFolder.shownPath()).fileName().toUtf8() + '\n', &problem);
    return problem;
}

QString makePackage(const PackageJob& job)
{
    if (QString problem; !Platform::writeJobFile(
            job.workFolder, job.styName + u".sty"_s,
            packageText(job.styName, job.fontName, job.kind, job.date), &problem))
        return problem;
    // The fd file is patched and the tree made below the folder made, and
    // only while it is that one: the outcome tells why not.
    if (const QString replaced = job.workFolder.replaced(); !replaced.isEmpty())
        return replaced;
    const QString fdName = fdFileName(job.fontName);
    if (const QString problem = patchFdFile(job.workFolder, fdName, job); !problem.isEmpty())
        return problem;
    return makeTdsTree(job, fdName);
}

} // namespace Alphabets
