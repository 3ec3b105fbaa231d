/*
 * Decides whether the name in an AFM file can go into a font map, and returns the reason when it
 * cannot. The checks run from the AFM alone to the comparison with the font file, and the first
 * that fails supplies the message, so the later ones can count on a single, well-formed name.
 */
#include "fontnames/afmfontname.h"

#include "platform/texname.h"
#include "platform/textbytes.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Module1 {

QString afmFontNameRefusal(const QString& afmFile, AfmReader reader, const QString& fontFile)
{
    const QString afm = QFileInfo(afmFile).fileName();
    QList<QByteArray> distinct;
    for (const QByteArray& name : afmFontNames(afmFile, reader)) {
        // Compared as raw bytes, before decoding. A FontName line repeated with the same name is
        // no conflict.
        if (!distinct.contains(name))
            distinct << name;
    }
    QStringList names; // as the file holds them, in file order
    for (const QByteArray& name : std::as_const(distinct))
        names << Platform::textOfBytes(name);
    // The tools take the last line, whichever font the metrics describe.
    if (names.size() > 1)
        return u"The FontName lines of "_s + afm + u" name more than one font: \""_s +
               names.join(u"\", \""_s) +
               u"\". The font map would take the last of them, "
               "whichever font the metrics describe. The font is not installed."_s;
    // value(0) gives an empty string for an empty list, so a missing entry and an empty one share
    // the refusal below.
    const QString name = names.value(0);
    if (name.isEmpty())
        return u"Unable to find a FontName entry in "_s + afm;
    if (!Platform::isPostScriptName(name))
        return Platform::postScriptNameRefusal(name, afm);
    if (fontFile.isEmpty())
        return {};
    // Both names pass through textOfBytes, so they are compared in the same decoding. A font that
    // declares no name is accepted.
    const QString declared = Platform::textOfBytes(readhead(fontFile).toLatin1());
    if (declared.isEmpty() || declared == name)
        return {};
    const QString font = QFileInfo(fontFile).fileName();
    return u"The FontName \""_s + name + u"\" in "_s + afm + u" differs from the FontName \""_s +
           declared + u"\" in "_s + font + u": the font map would ask for a font that "_s + font +
           u" does not hold. The font is not installed."_s;
}

} // namespace Module1
