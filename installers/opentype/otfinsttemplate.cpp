/*
 * Cuts a Python script's text at its marker lines and builds copies in which four of the pieces
 * are rewritten. parseTemplate yields the pieces, with two of them read into rows that findRow can
 * search. composeCopy joins the untouched pieces with new blocks, whose text values go through
 * pyEscape and whose scale factor goes through scaleLiteral. A failure gives an empty optional,
 * not a partial text.
 */
#include "installers/opentype/otfinsttemplate.h"

#include "platform/plainname.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Otfinst {

namespace {

// The text without its first and last character (the quotes of a value).
QString unquoted(const QString& text)
{
    return text.size() < 2 ? QString() : text.mid(1, text.size() - 2);
}

} // namespace

// Positions matter: 0 and 1 enclose the encoding, 2 and 3 the folder, 4 and 5 the Berry names, 6
// and 7 the scale factors. parseTemplate and the block functions rely on these numbers.
const QStringList& markers()
{
    static const QStringList kMarkers = {
        u"###encodingmarker"_s,         u"###endencodingmarker"_s, u"###localfontsdirmarker"_s,
        u"###endlocalfontsdirmarker"_s, u"###berrynamemarker"_s,   u"###endberrynamemarker"_s,
        u"###scaledmarker"_s,           u"###endscaledmarker"_s};
    return kMarkers;
}

std::optional<Template> parseTemplate(const QString& text, QString* error)
{
    Template tpl;
    QString rest = text;
    for (const QString& marker : markers()) {
        const qsizetype at = rest.indexOf(marker, 0, Qt::CaseInsensitive);
        // The search covers only what follows the previous marker, so a marker that stands too
        // early counts as missing.
        if (at < 0 || rest.indexOf(marker, at + 1, Qt::CaseInsensitive) >= 0) {
            if (error)
                *error = u"Error locating unique "_s + marker + u" in otfinst.py"_s;
            return std::nullopt;
        }
        tpl.pieces << rest.left(at);
        rest = rest.mid(at + marker.size());
    }
    tpl.pieces << rest;
    // Piece n ends at marker n, so the text between markers 4 and 5 is piece 5. Scale factors are
    // bare numbers, so their values are not stripped.
    tpl.berryTable = readTable(tpl.pieces.at(5), true);
    tpl.scaleTable = readTable(tpl.pieces.at(7), false);
    return tpl;
}

QList<TableRow> readTable(const QString& piece, bool stripValue)
{
    QList<TableRow> rows;
    const qsizetype open = piece.indexOf(u'{');
    const qsizetype close = piece.indexOf(u'}');
    // A dictionary without both braces in order holds no rows.
    if (open < 0 || close < open)
        return rows;
    QString inside = piece.mid(open + 1, close - open - 1);
    inside.remove(u'\n');
    for (const QString& entry : inside.split(u',')) {
        const QStringList fields = entry.split(u':');
        // A comma after the last entry leaves an empty string here, which splits into one field
        // and is passed over.
        if (fields.size() < 2)
            continue;
        const QString value = fields.at(1).trimmed();
        rows << TableRow{unquoted(fields.at(0).trimmed()), stripValue ? unquoted(value) : value};
    }
    return rows;
}

int findRow(const QList<TableRow>& table, const QString& family)
{
    for (int i = 0; i < table.size(); ++i) {
        if (table.at(i).family.compare(family, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> pyEscape(const QString& text)
{
    if (Platform::hasControlCharacter(text))
        return std::nullopt;
    QString escaped;
    for (const QChar c : text) {
        // A backslash at the end of the text would otherwise escape the closing apostrophe. O'Neil
        // becomes O\'Neil.
        if (c == u'\\' || c == u'\'')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

QString scaleLiteral(const QString& factor)
{
    // The factor enters the script without quotes, so other text would be read as Python code.
    // 0.95 and .9 pass; 1e3 and an empty text become 1.0.
    static const QRegularExpression decimal(
        QRegularExpression::anchoredPattern(u"(\\d+\\.?\\d*|\\.\\d+)"_s));
    return decimal.match(factor).hasMatch() ? factor : u"1.0"_s;
}

std::optional<QString> encodingBlock(const QString& encoding, const QString& otftotfmPath)
{
    const std::optional<QString> name = pyEscape(encoding);
    const std::optional<QString> path = pyEscape(otftotfmPath);
    if (!name || !path)
        return std::nullopt;
    return markers().at(0) + u"\nencoding = '"_s + *name + u"'\notftotfmpath = '"_s + *path +
           u"'\n"_s + markers().at(1);
}

std::optional<QString> folderBlock(const QString& folder)
{
    const std::optional<QString> value = pyEscape(folder);
    if (!value)
        return std::nullopt;
    return markers().at(2) + u"\nlocalfontsdir = '"_s + *value + u"'\n"_s + markers().at(3);
}

std::optional<QString> berryBlock(const QList<TableRow>& rows, const QString& vendor)
{
    QString block = markers().at(4) + u"\nberryname = { "_s;
    // This follows the last row too; Python accepts a trailing comma in a dictionary, so no row
    // needs special treatment.
    const QString separator = u",\n"_s + QString(10, u' ');
    for (const TableRow& row : rows) {
        const std::optional<QString> family = pyEscape(row.family);
        const std::optional<QString> value = pyEscape(row.value);
        if (!family || !value)
            return std::nullopt;
        block += u'\'' + *family + u"' : '"_s + *value + u'\'' + separator;
    }
    block += u"}\n"_s;
    if (!vendor.isEmpty()) {
        const std::optional<QString> value = pyEscape(vendor);
        if (!value)
            return std::nullopt;
        block += u"thevendor = '"_s + *value + u"'\n"_s;
    }
    return block + markers().at(5);
}

std::optional<QString> scaleBlock(const QString& family, const QString& factor)
{
    const std::optional<QString> name = pyEscape(family);
    if (!name)
        return std::nullopt;
    // Only this family is written; the template's other scale rows do not reach the copy.
    return markers().at(6) + u"\nscaled = { '"_s + *name + u"' : "_s + scaleLiteral(factor) +
           u",\n"_s + QString(7, u' ') + u"}\n"_s + markers().at(7);
}

std::optional<QString> composeCopy(const Template& tpl, const QString& encoding,
                                   const CopyValues& values)
{
    const std::optional<QString> encodingPart = encodingBlock(encoding, values.otftotfmPath);
    const std::optional<QString> folderPart = folderBlock(values.folder);
    const std::optional<QString> berryPart = berryBlock(values.berryRows, values.vendor);
    const std::optional<QString> scalePart = scaleBlock(values.family, values.factor);
    if (!encodingPart || !folderPart || !berryPart || !scalePart)
        return std::nullopt;
    // Pieces 1, 3, 5 and 7 are left out because the blocks replace them. No line feed is added
    // after a block, since the next piece starts with whatever followed the closing marker in the
    // template. The indexes need the nine pieces that parseTemplate delivers.
    return tpl.pieces.at(0) + *encodingPart + tpl.pieces.at(2) + *folderPart + tpl.pieces.at(4) +
           *berryPart + tpl.pieces.at(6) + *scalePart + tpl.pieces.at(8);
}

} // namespace Otfinst
