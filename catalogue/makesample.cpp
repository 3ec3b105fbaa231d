/*
 * Makes a sample document for one font family. The family's .fd files are searched for and handed
 * to the sheet, the main one among them is read for its declarations, and the finished text goes
 * into a new work folder to be typeset. A bad encoding or an empty search ends the job before a
 * folder is made.
 */
#include "catalogue/makesample.h"

#include "catalogue/samplesheet.h"
#include "catalogue/testdocument.h"
#include "catalogue/treesearch.h"
#include "platform/ui.h"
#include "platform/workfolder.h"
#include "tracer/samplerequest.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// The declarations of the main .fd file; none when it cannot be read.
std::optional<QList<FdShapeDeclaration>> mainDeclarations(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fdShapeDeclarations(QString::fromLatin1(file.readAll()));
}

} // namespace

void makesample(const QString& berry, const QString& package, const QString& mapfile, int enc)
{
    // Checked here because the SampleSheet constructor turns an unknown encoding into 0 without a
    // word.
    if (!SampleSheet::isEncoding(enc)) {
        Ui::message(u"Unknown encoding: "_s + QString::number(enc));
        return;
    }
    SampleSheet sheet(berry, package, mapfile, enc);
    const QString found = kpsewhichx(sheet.pattern());
    if (found.trimmed().isEmpty()) {
        Ui::message(u"No .fd files installed for "_s + berry);
        return;
    }
    sheet.setFound(found.split(u'\n', Qt::SkipEmptyParts));

    const std::optional<QList<FdShapeDeclaration>> declarations =
        mainDeclarations(sheet.mainFdPath());
    // The job goes on after this message: text() accepts missing declarations and writes a shorter
    // sheet.
    if (!declarations)
        Ui::message(u"Error trying to locate "_s + sheet.mainFdName());

    const Platform::WorkFolder folder =
        Platform::makeDocumentsJobFolder(u"Cannot make a work folder in %1"_s);
    if (!folder.isNull() &&
        Platform::writeJobFile(folder, u"test.tex"_s, sheet.text(declarations).toUtf8()))
        TestDocument::typesetAndOpen(folder, u"test"_s);
}

void makesampleFor(const SampleRequest::Request& request)
{
    makesample(request.berryCode, request.package, request.mapFile, request.encoding);
}

} // namespace Module1
