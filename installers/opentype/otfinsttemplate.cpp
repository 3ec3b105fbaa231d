#include "installers/opentype/otfinsttemplate.h"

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
        if (at < 0 || rest.indexOf(marker, at + 1, Qt::CaseInsensitive) >= 0) {
            if (error)
                *error = u"Error locating unique "_s + marker + u" in otfinst.py"_s;
            return std::nullopt;
        }
        tpl.pieces << rest.left(at);
        rest = rest.mid(at + marker.size());
    }
    tpl.pieces << rest;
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

QString pyEscape(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'\'')
            escaped += u'\\' + QString(c);
        else if (c == u'\n')
            escaped += u"\\n"_s;
        else if (c == u'\r')
            escaped += u"\\r"_s;
        else
            escaped += c;
    }
    return escaped;
}

QString scaleLiteral(const QString& factor)
{
    static const QRegularExpression decimal(
        QRegularExpression::anchoredPattern(u"(\\d+\\.?\\d*|\\.\\d+)"_s));
    return decimal.match(factor).hasMatch() ? factor : u"1.0"_s;
}

QString encodingBlock(const QString& encoding, const QString& otftotfmPath)
{
    return markers().at(0) + u"\nencoding = '"_s + pyEscape(encoding) + u"'\notftotfmpath = '"_s +
           pyEscape(otftotfmPath) + u"'\n"_s + markers().at(1);
}

QString folderBlock(const QString& folder)
{
    return markers().at(2) + u"\nlocalfontsdir = '"_s + pyEscape(folder) + u"'\n"_s +
           markers().at(3);
}

QString berryBlock(const QList<TableRow>& rows, const QString& vendor)
{
    QString block = markers().at(4) + u"\nberryname = { "_s;
    const QString separator = u",\n"_s + QString(10, u' ');
    for (const TableRow& row : rows)
        block +=
            u'\'' + pyEscape(row.family) + u"' : '"_s + pyEscape(row.value) + u'\'' + separator;
    block += u"}\n"_s;
    if (!vendor.isEmpty())
        block += u"thevendor = '"_s + pyEscape(vendor) + u"'\n"_s;
    return block + markers().at(5);
}

QString scaleBlock(const QString& family, const QString& factor)
{
    return markers().at(6) + u"\nscaled = { '"_s + pyEscape(family) + u"' : "_s +
           scaleLiteral(factor) + u",\n"_s + QString(7, u' ') + u"}\n"_s + markers().at(7);
}

QString composeCopy(const Template& tpl, const QString& encoding, const CopyValues& values)
{
    return tpl.pieces.at(0) + encodingBlock(encoding, values.otftotfmPath) + tpl.pieces.at(2) +
           folderBlock(values.folder) + tpl.pieces.at(4) +
           berryBlock(values.berryRows, values.vendor) + tpl.pieces.at(6) +
           scaleBlock(values.family, values.factor) + tpl.pieces.at(8);
}

} // namespace Otfinst
