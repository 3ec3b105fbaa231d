#include "fontnames/glyphtrace.h"

#include "core/pdftexmapline.h"
#include "core/toolrun.h"
#include "fontnames/afmconversion.h"
#include "fontnames/afmmetrics.h"
#include "fontnames/encodingvector.h"
#include "fontnames/fonttools.h"
#include "fontnames/vplfonts.h"
#include "maps/mapsearch.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The height of character in the virtual font whose VF and TFM files were
// found: that of the glyph its entry sets, scaled by the font that sets it.
int traceVirtualFont(const QString& vf, const QString& tfm, const QString& character,
                     double& factor, const QString& folder, const QStringList& path)
{
    // Each level writes its own property list; no font name becomes a path.
    const QString vpl = u"level%1.vpl"_s.arg(path.size());
    if (!toolRun(Platform::texProgram(u"vftovp"_s), {vf, tfm, vpl}, folder, true).ok())
        return -1;
    const QString text = readText(QDir(folder).filePath(vpl));
    const std::optional<QString> entry = vplCharacterEntry(text, character.at(0));
    if (!entry)
        return -1;
    // The glyph the character sets may be another one (a small capital's x
    // is the X of a smaller font).
    const std::optional<SetGlyph> glyph = vplFirstSetChar(*entry);
    if (!glyph)
        return -1;
    for (const MappedFont& font : vplMappedFonts(text)) {
        if (font.number != glyph->font)
            continue;
        if (font.name.isEmpty())
            return -1;
        factor *= font.at;
        return tracetfm(font.name, QString(glyph->character), factor, folder, path);
    }
    return -1; // no MAPFONT block of that number
}

// The vector of an encoding file found in the TeX trees; nullopt when it is
// not found or holds none.
std::optional<QStringList> encodingVectorFile(const QString& encodingFile)
{
    const QString path = texFilePath(encodingFile);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return encodingVector(file.readAll());
}

} // namespace

int getdimen(const QString& fontFile, const QString& character, const QString& folder,
             const QString& encodingFile)
{
    if (character.isEmpty() || afmTool(fontFile).isEmpty())
        return -1;
    const int code = character.at(0).unicode();
    // The glyph of the slot in the map line's encoding, which may be another
    // than the font's own ("x.sc" in the slot of x for small capitals).
    QString glyph;
    if (!encodingFile.isEmpty()) {
        const std::optional<QStringList> vector = encodingVectorFile(encodingFile);
        if (!vector || code >= vector->size())
            return -1;
        glyph = vector->at(code);
        // An empty slot: the font would show its .notdef box there.
        if (glyph == ".notdef"_L1)
            return -1;
    }
    const QString path = texFilePath(fontFile);
    if (path.isEmpty())
        return -1;
    const QString afm = makeAfmText(path, fontFile, folder);
    if (afm.isEmpty())
        return -1;
    const QString afmText = readText(afm);
    return encodingFile.isEmpty() ? afmBoxTopOfCode(afmText, code)
                                  : afmBoxTopOfGlyph(afmText, glyph);
}

int tracetfm(const QString& fontName, const QString& character, double& factor,
             const QString& folder, const QStringList& path)
{
    if (character.isEmpty())
        return -1;
    // Both files in one lookup.
    const QString tfmName = fontName + u".tfm"_s;
    const QString vfName = fontName + u".vf"_s;
    const QHash<QString, QString> found = texFilePaths({tfmName, vfName});
    // A lookup the user stopped found nothing: the trace ends quietly.
    if (Platform::jobStopped())
        return -1;
    const QString tfm = found.value(tfmName);
    const QString vf = found.value(vfName);
    if (tfm.isEmpty() && vf.isEmpty()) {
        Ui::message(u"No tfm or vf found for "_s + fontName);
        return -1;
    }
    if (tfm.isEmpty()) {
        Ui::message(u"Found "_s + fontName + u".vf but no corresponding tfm"_s);
        return -1;
    }
    if (!vf.isEmpty()) {
        // A virtual font that leads back to one on the way would never end.
        if (path.contains(fontName) || path.size() >= kMaxVirtualFontLevels)
            return -1;
        return traceVirtualFont(vf, tfm, character, factor, folder, path + QStringList{fontName});
    }
    const QStringList mapLines = searchpdftexmap(fontName);
    if (mapLines.isEmpty())
        return -1; // a METAFONT font, or one pdfTeX does not map
    const std::optional<PdftexMapLine> line = PdftexMapLine::parse(mapLines.first());
    if (!line || line->fontFile.isEmpty())
        return -1;
    return getdimen(line->fontFile, character, folder, line->encodingFiles.value(0));
}

int traceht(const QString& character, const QString& fontName)
{
    // After a stop nothing more is looked up.
    if (Platform::jobStopped())
        return -1;
    QString name = fontName;
    name.remove(u'\\');
    const QTemporaryDir folder(Platform::temporaryFolder() + u"/tmpXXXXXXX"_s);
    if (!folder.isValid())
        return -1;
    double factor = 1.0;
    const int height = tracetfm(name, character, factor, folder.path());
    return height == -1 ? -1 : int(std::lround(height * factor));
}

} // namespace Module1
