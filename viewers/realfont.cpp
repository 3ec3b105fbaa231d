/*
 * Turns the map lines found for a base font into one listing row, with question marks wherever the
 * map gives no answer.
 */
#include "viewers/realfont.h"

#include "core/pdftexmapline.h"

using namespace Qt::StringLiterals;

RealFont RealFont::fromMapLines(const QString& tfm, const QStringList& mapLines)
{
    // Goes back unchanged, still unresolved, when there is no first line or it cannot be parsed.
    RealFont font{tfm, QString::fromLatin1(kUnknown), QString::fromLatin1(kUnknown), true};
    const std::optional<PdftexMapLine> line =
        mapLines.isEmpty() ? std::nullopt : PdftexMapLine::parse(mapLines.first());
    if (!line)
        return font;
    font.postScriptName = line->psName;
    font.fontFile = line->fontFile;
    // Encoding files alone name no font to embed.
    font.unresolved = line->fontFile.isEmpty() && !line->encodingFiles.isEmpty();
    if (font.unresolved)
        font.fontFile = QString::fromLatin1(kUnknown);
    return font;
}
