/*
 * Collects the rows of a map folder in m_data, using the FontnameMap parsers for single lines.
 * read() loads the code tables before the font lists, because addFontList() looks up a list's
 * supplier letter among the suppliers already read. A file that cannot be read ends the run with
 * m_error set, while odd lines and duplicate lists only add to m_notices.
 */
#include "fontnamefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Map files in the folder that are not font lists.
const QStringList kNotFontLists = {"supplier.map", "typeface.map", "variant.map", "weight.map",
                                   "width.map",    "special.map",  "texfonts.map"};

// Appends the rows that parse finds; lines it answers with nothing are dropped without a notice,
// unlike those of the font lists.
template <typename Row, typename Parse>
void collect(const QStringList& lines, Parse parse, QList<Row>& rows)
{
    for (const QString& line : lines) {
        if (const auto row = parse(line))
            rows << *row;
    }
}

} // namespace

FontnameFolder::FontnameFolder(const QString& folder) : m_folder(folder) {}

bool FontnameFolder::read()
{
    // Starting from empty results lets read() be called again without doubling the rows.
    m_data = {};
    m_error.clear();
    m_notices.clear();
    return readCodeTables() && readFontLists();
}

bool FontnameFolder::readLines(const QString& fileName, QStringList& lines)
{
    QFile file(QDir(m_folder).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_error = u"cannot read %1: %2"_s.arg(file.fileName(), file.errorString());
        return false;
    }
    const QString text = QString::fromUtf8(file.readAll());
    // readAll() has no failure result of its own, so a read that broke off shows only in error().
    if (file.error() != QFileDevice::NoError) {
        m_error = u"cannot read %1: %2"_s.arg(file.fileName(), file.errorString());
        return false;
    }
    // Callers pass the same list for several files, so the lines of the previous one must go
    // first.
    lines.clear();
    for (const QString& line : text.split(u'\n')) {
        if (FontnameMap::isDataLine(line))
            lines << line.trimmed();
    }
    return true;
}

bool FontnameFolder::readCodeTables()
{
    QStringList lines;
    if (!readLines(u"supplier.map"_s, lines))
        return false;
    collect(lines, FontnameMap::parseSupplier, m_data.suppliers);
    if (!readLines(u"typeface.map"_s, lines))
        return false;
    collect(lines, FontnameMap::parseTypeface, m_data.typefaces);
    if (!readLines(u"variant.map"_s, lines))
        return false;
    collect(lines, FontnameMap::parseVariant, m_data.variants);
    return true;
}

bool FontnameFolder::readFontLists()
{
    // Sorting by name settles which of two equal lists is kept: the first in name order.
    const QStringList names = QDir(m_folder).entryList({u"*.map"_s}, QDir::Files, QDir::Name);
    QList<QPair<QString, QStringList>> listsRead; // name, data lines
    for (const QString& name : names) {
        if (kNotFontLists.contains(name))
            continue;
        QStringList lines;
        if (!readLines(name, lines))
            return false;
        // Some lists are kept under two names; read each once.
        const auto copy = std::find_if(listsRead.cbegin(), listsRead.cend(),
                                       [&](const auto& read) { return read.second == lines; });
        // Equal means the same trimmed data lines in the same order; differences in comments or
        // blank lines do not count.
        if (copy != listsRead.cend()) {
            m_notices << u"%1: the same fonts as %2, skipped"_s.arg(name, copy->first);
            continue;
        }
        addFontList(name, lines);
        listsRead.append({name, lines});
    }
    return true;
}

void FontnameFolder::addFontList(const QString& fileName, const QStringList& lines)
{
    // "adobe.map" gives "adobe", whose row in supplier.map holds the letter "p". If no supplier
    // matches, each font goes by its own name: "ptmr8a" gives "p".
    const QString supplier = supplierOfList(QFileInfo(fileName).completeBaseName());
    for (const QString& line : lines) {
        const auto font = FontnameMap::parseFontFile(line);
        if (!font) {
            m_notices << u"%1: line not understood, skipped: %2"_s.arg(fileName, line);
            continue;
        }
        // The font itself is still kept below; only the stray words are lost.
        if (!font->ignored.isEmpty()) {
            m_notices << u"%1: stray words \"%2\" left out: %3"_s.arg(
                fileName, font->ignored.join(u' '), line);
        }
        // Lists named after no supplier (yandy, linotype-cd, ...) take the
        // letter that begins the Berry name.
        m_data.fonts << FontRow{*font, supplier.isEmpty() ? font->berryName.left(1) : supplier};
    }
}

QString FontnameFolder::supplierOfList(const QString& listName) const
{
    for (const FontnameMap::Supplier& s : m_data.suppliers) {
        // An id of "-" is no letter, so such a supplier counts as not found and the caller falls
        // back to the Berry names.
        if (s.shortName == listName && s.id != "-"_L1)
            return s.id;
    }
    return {};
}
