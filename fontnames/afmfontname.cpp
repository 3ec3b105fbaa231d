#include "fontnames/afmfontname.h"

#include "fontnames/fontheaders.h"
#include "platform/texname.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Module1 {

QString afmFontNameRefusal(const QString& afmFile, const QString& fontFile)
{
    const QString afm = QFileInfo(afmFile).fileName();
    const QString name = readAFMhead(afmFile).value(0);
    if (name.isEmpty())
        return u"Unable to find a FontName entry in "_s + afm;
    if (!Platform::isPostScriptName(name))
        return Platform::postScriptNameRefusal(name, afm);
    if (fontFile.isEmpty())
        return {};
    const QString declared = readhead(fontFile);
    if (declared.isEmpty() || declared == name)
        return {};
    const QString font = QFileInfo(fontFile).fileName();
    return u"The FontName \""_s + name + u"\" in "_s + afm + u" differs from the FontName \""_s +
           declared + u"\" in "_s + font + u": the font map would ask for a font that "_s + font +
           u" does not hold. The font is not installed."_s;
}

} // namespace Module1
