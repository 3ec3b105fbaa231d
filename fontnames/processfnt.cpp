#include "fontnames/processfnt.h"

#include "fontnames/afmconversion.h"
#include "fontnames/afmmetrics.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "platform/workfolder.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace Module1 {

bool measureFontFile(const QString& extension, const QString& path, int& xHeight, int& capHeight)
{
    const QString folder = Platform::makeWorkFolder(Platform::documentsFolder());
    if (folder.isEmpty()) {
        Ui::message(u"No work folder could be made in "_s + Platform::documentsFolder() + u"."_s);
        return false;
    }
    const QString afm = makeAfmText(path, extension, folder);
    if (!afm.isEmpty()) {
        xHeight = 0;
        capHeight = 0;
        readAFM(afm, xHeight, capHeight);
    }
    // The folder is ours alone: made new by the call above.
    QDir(folder).removeRecursively();
    return !afm.isEmpty();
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
