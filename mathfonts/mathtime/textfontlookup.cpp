/*
 * Picks a family's font definition files out of a search result and reads three shapes from them.
 * pickFdFiles sorts the paths by encoding and suffix, and readTextFonts goes through the chosen
 * files until each shape has a name. The two message functions divide the shapes still without a
 * name between them: those with no declaration found, and those declared through macros. The
 * arrays in TextFonts and kShapes share one index, so their order must stay the same.
 */
#include "mathfonts/mathtime/textfontlookup.h"

#include "catalogue/fdparser.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace MathTime {

namespace {

struct Encoding {
    QString prefix;  // the first two characters of the file name
    int suffixStart; // where the suffix begins after the encoding and family
};

// The order is the order of preference. The start counts the encoding and a family of three
// characters: in "t1pplx" the suffix begins at 5, in "ot1pplx" at 6.
const std::array<Encoding, 3> kEncodings = {{{u"t1"_s, 5}, {u"ly"_s, 6}, {u"ot"_s, 6}}};

// The slot of a suffix: "x" 0, none 1, "j" 2; -1 for any other.
int slotOfSuffix(const QString& suffix)
{
    if (suffix.isEmpty())
        return 1;
    if (suffix.compare(u"x"_s, Qt::CaseInsensitive) == 0)
        return 0;
    if (suffix.compare(u"j"_s, Qt::CaseInsensitive) == 0)
        return 2;
    return -1;
}

struct Shape {
    QString series;
    QString shape;
    QString shown; // how the messages name it
};

// Italic, roman, bold roman: the index into TextFonts::names and TextFonts::unknown.
const std::array<Shape, 3> kShapes = {{{u"m"_s, u"it"_s, u"m/i"_s},
                                       {u"m"_s, u"n"_s, u"m/n"_s},
                                       {u"b"_s, u"n"_s, u"b/n, sb/n or bx/n"_s}}};

} // namespace

FdSlots pickFdFiles(const QString& searchResult)
{
    QString result = searchResult;
    if (result.endsWith(u'\n'))
        result.chop(1);
    const QStringList paths = result.split(u'\n', Qt::SkipEmptyParts);
    for (const Encoding& encoding : kEncodings) {
        FdSlots fdFiles;
        bool filled = false;
        for (const QString& path : paths) {
            const QString base = QFileInfo(path).fileName().section(u'.', 0, 0);
            if (!base.startsWith(encoding.prefix, Qt::CaseInsensitive))
                continue;
            // For a name that ends with the family, such as "t1ppl", mid gives an empty string,
            // which is the slot without suffix.
            const int slot = slotOfSuffix(base.mid(encoding.suffixStart));
            // Other suffixes, and families with longer names, end here.
            if (slot < 0)
                continue;
            fdFiles[slot] = path;
            filled = true;
        }
        if (filled)
            return fdFiles;
    }
    return {};
}

TextFonts readTextFonts(const FdSlots& fdFiles)
{
    TextFonts fonts;
    for (const QString& fd : fdFiles) {
        if (fd.isEmpty())
            continue;
        for (std::size_t i = 0; i < kShapes.size(); ++i) {
            // A name from an earlier slot stands; later files are asked just for the shapes still
            // open.
            if (fonts.found(int(i)))
                continue;
            const QList<FdShapeDeclaration> declarations =
                Module1::fontDeclarations(fd, kShapes[i].series, kShapes[i].shape);
            QStringList names;
            for (const FdShapeDeclaration& declaration : declarations) {
                if (declaration.fontNameUnknown()) {
                    // This entry stays even when a later file gives the name, so the messages must
                    // test found() before they use it.
                    if (!fonts.unknown[i])
                        fonts.unknown[i] = UnknownFont{declaration.declaredFont(), fd};
                } else {
                    names << declaration.fontName();
                }
            }
            // The shape stays open for the next file, also when this one declares it through
            // macros.
            if (names.isEmpty())
                continue;
            fonts.names[i] = names.first();
            // Counts the known names within one file; the same shape in two files does not set it,
            // and once set it stays set.
            fonts.several = fonts.several || names.size() > 1;
        }
        if (fonts.found(0) && fonts.found(1) && fonts.found(2))
            break;
    }
    return fonts;
}

QString missingShapesMessage(const TextFonts& fonts)
{
    QString missing;
    for (std::size_t i = 0; i < kShapes.size(); ++i) {
        // A shape declared through macros is left to unknownNamesMessage, so no shape appears in
        // both messages.
        if (!fonts.found(int(i)) && !fonts.unknown[i])
            missing += kShapes[i].shown + u' ';
    }
    return missing.isEmpty() ? QString() : u"No fd entry found for "_s + missing;
}

QString unknownNamesMessage(const TextFonts& fonts)
{
    QStringList lines;
    for (std::size_t i = 0; i < kShapes.size(); ++i) {
        if (fonts.found(int(i)) || !fonts.unknown[i])
            continue;
        const UnknownFont& font = *fonts.unknown[i];
        lines << u"The font of "_s + kShapes[i].shown + u" in "_s +
                     QFileInfo(font.fdFile).fileName() + u" is built from package macros ("_s +
                     font.declared + u"), so its tfm name is unknown."_s;
    }
    if (lines.isEmpty())
        return {};
    return lines.join(u'\n') + u"\nYou may type the tfm name(s) in the list."_s;
}

} // namespace MathTime
