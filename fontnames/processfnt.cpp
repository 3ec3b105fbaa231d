#include "fontnames/processfnt.h"

#include "fontnames/afmconversion.h"
#include "fontnames/afmmetrics.h"
#include "platform/ui.h"
#include "platform/workfolder.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// Measures the file at path in folder: copied in, turned into AFM text and
// that text read, each step only while folder is still the one made.
bool measureIn(const Platform::WorkFolder& folder, const QString& extension, const QString& path,
               int& xHeight, int& capHeight)
{
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    QString refusal;
    if (!Platform::copyJobFile(path, folder, name, &refusal)) {
        Ui::message(refusal);
        return false;
    }
    const QString work = folder.checkedPath();
    if (work.isEmpty())
        return false;
    const QString afm = convertCopy(name, extension, work);
    if (afm.isEmpty())
        return false;
    QFile file;
    if (!Platform::openJobFile(folder, afm, Platform::JobFile::Read, &file))
        return false;
    xHeight = 0;
    capHeight = 0;
    afmHeights(QString::fromLatin1(file.readAll()), xHeight, capHeight);
    return true;
}

} // namespace

bool measureFontFile(const QString& extension, const QString& path, int& xHeight, int& capHeight)
{
    const Platform::WorkFolder folder =
        Platform::makeDocumentsJobFolder(u"No work folder could be made in %1."_s);
    if (folder.isNull())
        return false;
    const bool measured = measureIn(folder, extension, path, xHeight, capHeight);
    folder.remove();
    return measured;
}

QString heightsLabel(int xHeight, int capHeight)
{
    // A traced glyph that could not be measured gives -1.
    const auto shown = [](int height) {
        return height < 0 ? u"unknown"_s : QString::number(height);
    };
    return u"x-height="_s + shown(xHeight) + u", Capheight="_s + shown(capHeight);
}

QString processfnt(const QString& extension, const QString& path)
{
    int xHeight = 0;
    int capHeight = 0;
    if (!measureFontFile(extension, path, xHeight, capHeight))
        return {};
    return heightsLabel(xHeight, capHeight);
}

} // namespace Module1
